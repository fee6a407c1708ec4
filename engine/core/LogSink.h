#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lw {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    int64_t frame = 0;
    double time = 0.0;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& e) = 0;

    static std::string_view levelName(LogLevel l);
    // "f=<frame> t=<game time> <level> <message>", one line: a message's own line breaks
    // are written as \n so every entry stays one line.
    static std::string formatLine(const LogEntry& e);
};

}  // namespace lw
