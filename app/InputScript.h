#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace lw {

class World;

// A scripted play-through: "<frame> <command> <args>" per line, '#' starts a comment.
// The whole file is checked when it is read; each event then runs at the start of its frame,
// through the same input paths as the devices.
class InputScript {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct Event {
        int64_t frame = 0;
        int line = 0;
        std::string command;
        std::vector<std::string> args;
    };

    // Throws Error naming the file, the line and the reason.
    static InputScript parse(const std::string& text, const std::string& file);
    static InputScript load(const std::string& path);

    const std::vector<Event>& events() const { return events_; }
    const std::string& file() const { return file_; }

    // Runs this frame's events. Throws Error when an event cannot be carried out
    // (an object path or operation that does not exist).
    void apply(World& world);

private:
    void run(World& world, const Event& e);
    std::string where(const Event& e) const;

    std::string file_;
    std::vector<Event> events_;
    size_t next_ = 0;
};

}  // namespace lw
