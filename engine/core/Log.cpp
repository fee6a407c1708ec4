/*
 * Stamps a message with the current frame and time, then hands the same entry to the sinks in the
 * order they were added.
 */
#include "engine/core/Log.h"

#include "engine/core/Time.h"

namespace lw {

void Log::write(LogLevel level, const std::string& message) {
    LogEntry e;
    e.level = level;
    e.message = message;
    if (clock_) {
        e.frame = clock_->frameCount();
        e.time = clock_->time();
    }
    for (auto& s : sinks_) s->write(e);
}

}  // namespace lw
