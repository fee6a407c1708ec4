/*
 * Writes each log entry as one line and flushes it at once.
 */
#include "engine/core/ConsoleLogSink.h"

namespace lw {

void ConsoleLogSink::write(const LogEntry& e) {
    std::string line = formatLine(e);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

}  // namespace lw
