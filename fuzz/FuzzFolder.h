#pragma once

#include <string>
#include <string_view>

namespace lw::fuzz {

// A scratch folder of one fuzzing process, emptied for every input and removed at exit.
// Kept in memory-backed /dev/shm when the machine has it: the targets write files for every
// input they try.
class FuzzFolder {
public:
    FuzzFolder();
    ~FuzzFolder();
    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Removes everything inside.
    void clear() const;
    // Writes `text` to `relative` (folders made as needed); false for a path that would leave
    // the folder.
    bool write(std::string_view relative, std::string_view text) const;
    // A content folder packed into one input, which keeps the seeds readable and lets the
    // fuzzer move whole files around: every line "#= <path>" starts the file at that path,
    // the lines up to the next such line are its text. At most 32 files; bad paths are skipped.
    void unpackContent(std::string_view packed) const;

private:
    std::string path_;
};

}  // namespace lw::fuzz
