#pragma once

#include <cstddef>
#include <string>

namespace lw {

// Reads a whole file that content, a flag or the player's data folder points at. Only a
// regular file is read, and only up to a limit: a named pipe would block the game for ever,
// a device such as /dev/zero would fill the memory, and a file far larger than anything the
// game writes or ships is a mistake, not data.
class FileReader {
  public:
    enum class Status {
        Ok,
        Missing,     // nothing at the path (or a link to nothing)
        NotRegular,  // a folder, a named pipe, a device, a socket
        TooLarge,    // larger than the limit
        Unreadable,  // there, but it cannot be read: permissions, an I/O error
    };
    struct Result {
        Status status = Status::Ok;
        std::string text;    // the whole file, when ok
        std::string reason;  // why not, to follow the file's name: "is a named pipe, not a file"
        bool ok() const { return status == Status::Ok; }
    };

    // Content files (settings, scenes, templates, graphs, clips, bindings): the largest
    // shipped one is a few tens of KB.
    static constexpr size_t kContentLimit = size_t{4} << 20;
    // The preferences hold a handful of integers.
    static constexpr size_t kPrefsLimit = size_t{1} << 20;
    // Fonts: each face the game ships is under 1 MB; one with every script in it is some
    // tens of MB, more than a phone should hold for its labels.
    static constexpr size_t kFontLimit = size_t{16} << 20;
    // An input script of hours of recorded play stays under this: a window session of three
    // hours at 60 frames a second, the clock's step and a mouse motion in every frame, is
    // about 30 MB (InputScript also bounds its lines).
    static constexpr size_t kInputScriptLimit = size_t{96} << 20;

    // Never blocks on what it is pointed at and never opens anything but a regular file.
    static Result read(const std::string& path, size_t limit);
};

}  // namespace lw
