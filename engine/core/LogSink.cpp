/*
 * Renders a log entry as a single line of text that a sink can store or print.
 */
#include "engine/core/LogSink.h"

#include <cstdio>

namespace lw {

std::string_view LogSink::levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

std::string LogSink::formatLine(const LogEntry& e) {
    // snprintf cuts the head at 63 characters if a huge time would overrun it.
    char head[64];
    std::snprintf(head, sizeof head, "f=%lld t=%.3f ", static_cast<long long>(e.frame), e.time);
    std::string line = head;
    line += levelName(e.level);
    line += ' ';
    for (char c : e.message) {
        // A carriage return is dropped, so a Windows line break also becomes just \n.
        if (c == '\n') line += "\\n";
        else if (c != '\r') line += c;
    }
    return line;
}

}  // namespace lw
