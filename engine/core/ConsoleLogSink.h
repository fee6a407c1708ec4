/*
 * A log sink for a C stream, stdout by default, which it never closes.
 */
#pragma once

#include <cstdio>

#include "engine/core/LogSink.h"

namespace lw {

class ConsoleLogSink : public LogSink {
public:
    explicit ConsoleLogSink(std::FILE* out = stdout) : out_(out) {}
    void write(const LogEntry& e) override;

private:
    std::FILE* out_;
};

}  // namespace lw
