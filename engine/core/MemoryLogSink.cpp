/*
 * Answers queries by scanning the stored entries from oldest to newest; messages match only when
 * the whole text is equal, and the lists returned are copies.
 */
#include "engine/core/MemoryLogSink.h"

namespace lw {

std::vector<std::string> MemoryLogSink::messages() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& e : entries_) out.push_back(e.message);
    return out;
}

std::vector<std::string> MemoryLogSink::messages(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.level == level) out.push_back(e.message);
    return out;
}

bool MemoryLogSink::contains(const std::string& message) const { return indexOf(message) >= 0; }

int MemoryLogSink::count(const std::string& message) const {
    int n = 0;
    for (auto& e : entries_) n += e.message == message;
    return n;
}

int MemoryLogSink::indexOf(const std::string& message, int from) const {
    // A negative start counts as 0 and a start past the end finds nothing, so passing the last hit
    // plus one steps through repeats.
    for (int i = from < 0 ? 0 : from; i < static_cast<int>(entries_.size()); ++i)
        if (entries_[i].message == message) return i;
    return -1;
}

}  // namespace lw
