#pragma once

#include <cstdio>
#include <string>

#include "engine/core/LogSink.h"

namespace lw {

class FileLogSink : public LogSink {
public:
    // Opens (truncates) the file; ok() tells whether that worked.
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    bool ok() const { return file_ != nullptr; }
    void write(const LogEntry& e) override;

private:
    std::FILE* file_ = nullptr;
};

}  // namespace lw
