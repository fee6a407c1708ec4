/*
 * Turns a message into an entry and fans it out to shared sinks; the per-level helpers funnel into
 * one write, which asks the clock for the stamp.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogSink.h"

namespace lw {

class Time;

class Log {
public:
    explicit Log(const Time* clock = nullptr) : clock_(clock) {}

    void info(const std::string& message) { write(LogLevel::Info, message); }
    void warning(const std::string& message) { write(LogLevel::Warning, message); }
    void error(const std::string& message) { write(LogLevel::Error, message); }
    void write(LogLevel level, const std::string& message);

    void addSink(std::shared_ptr<LogSink> sink) { sinks_.push_back(std::move(sink)); }
    void clearSinks() { sinks_.clear(); }
    void setClock(const Time* clock) { clock_ = clock; }

private:
    // Not owned, so it must outlive this log or be replaced first. While it is null, entries keep
    // frame 0 and time 0.
    const Time* clock_;
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

}  // namespace lw
