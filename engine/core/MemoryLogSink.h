#pragma once

#include <string>
#include <vector>

#include "engine/core/LogSink.h"

namespace lw {

// Keeps every entry in memory; what tests read the log through.
class MemoryLogSink : public LogSink {
public:
    void write(const LogEntry& e) override { entries_.push_back(e); }
    const std::vector<LogEntry>& entries() const { return entries_; }
    std::vector<std::string> messages() const;
    std::vector<std::string> messages(LogLevel level) const;
    bool contains(const std::string& message) const;
    int count(const std::string& message) const;
    // Index of the first entry with this exact message at or after `from`, or -1.
    int indexOf(const std::string& message, int from = 0) const;
    void clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
};

}  // namespace lw
