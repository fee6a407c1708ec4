#pragma once

#include <map>
#include <string>

namespace lw {

class Log;

// The persistent integer store. Progress lives here, so it is written the careful way: a
// save goes to a temporary file that is flushed and then renamed over the old one, and a
// damaged file is set aside, never overwritten.
class Prefs {
public:
    // Reads `path` at once; an empty path keeps the store in memory only. A symbolic link
    // is followed: the file it leads to is read, set aside and saved, and the link stays.
    //  - nothing there: a first launch;
    //  - a damaged file (not JSON, not an object of 32-bit integers, larger than a
    //    preferences file can be): reported on `log`, renamed to `<file>.corrupt` and read
    //    as empty;
    //  - a file that cannot be read (permissions, an I/O error), or something that is not a
    //    file (a folder, a device, a pipe): reported, read as empty, and left as it is; this
    //    run does not save over it, so a passing fault never resets the player's progress.
    Prefs(std::string path, Log* log);

    int getInt(const std::string& key, int defaultValue = 0) const;
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void deleteKey(const std::string& key) { values_.erase(key); }
    // Writes every value; false (and an error on the log) when the file cannot be written
    // or must not be (see above).
    bool save();
    // False when this run leaves the file as it found it.
    bool savesAllowed() const { return refusal_.empty(); }

    const std::string& path() const { return path_; }

private:
    void load();
    void setAside(const std::string& reason);
    void leaveAsIs(const std::string& reason);

    std::string path_;
    std::string file_;     // path_ with its symbolic links followed
    std::string refusal_;  // why this run does not save, when it does not
    Log* log_;
    std::map<std::string, int> values_;
};

}  // namespace lw
