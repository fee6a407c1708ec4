#include "engine/core/FileLogSink.h"

namespace lw {

FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::write(const LogEntry& e) {
    if (!file_) return;
    std::string line = formatLine(e);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file_);
    // Flushed per entry: the log is what tells us what happened before a crash.
    std::fflush(file_);
}

}  // namespace lw
