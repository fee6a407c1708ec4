#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lw {

// Where the game's shipped files come from: a folder on a desktop, the packaged assets on a
// phone. Files are read by their name in the archive ("scenes/MainMenu.json"), never by a
// path of the machine; what a folder of it holds comes from the archive's index, because
// packaged assets cannot be walked like a folder, and a walk finds whatever else was left in
// one. Every read keeps the file reader's checks: regular files only, up to a size.
class ContentArchive {
  public:
    // The index's name at the archive's root: one file name a line; blank lines and lines
    // starting with '#' are skipped.
    static constexpr const char* kIndexName = "index.txt";

    struct Result {
        enum class Status {
            Ok,
            Missing,  // no file of that name
            Outside,  // the name, or a link in the folder, leads out of the archive
            Failed,   // there, but not a file that can be read: `reason` says why
        };
        Status status = Status::Ok;
        std::string text;    // the whole file, when ok
        std::string reason;  // why not, to follow the file's name: "does not exist"
        bool ok() const { return status == Status::Ok; }
    };

    virtual ~ContentArchive() = default;

    // The file of that name, at most `limit` bytes (FileReader's limits).
    virtual Result read(const std::string& name, size_t limit) const = 0;
    // The names the index lists under `folder` ("templates"), at any depth, sorted.
    virtual std::vector<std::string> list(const std::string& folder) const = 0;
    // Whether there is an index: an archive without one lists nothing.
    virtual bool indexed() const = 0;
    // Where the archive is, for messages: a folder's path.
    virtual std::string where() const = 0;

    // Whether `name` names a file inside an archive: relative, '/' between its parts, no
    // empty, "." or ".." part, no backslash or NUL.
    static bool safeName(const std::string& name);
    // The names an index's text lists, sorted the way paths are, each once. Throws
    // ContentError naming the index and the line of a name that is not safe.
    static std::vector<std::string> parseIndex(const std::string& text);
    // The names of `index` under `folder`: a shared part of every kind of archive.
    static std::vector<std::string> under(const std::vector<std::string>& index,
                                          const std::string& folder);
};

}  // namespace lw
