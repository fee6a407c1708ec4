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
    // Reads `path` at once; an empty path keeps the store in memory only.
    // A missing file is a first launch; an unreadable or damaged
    // one is reported on `log`, renamed to `<path>.corrupt` and read as empty.
    Prefs(std::string path, Log* log);

    int getInt(const std::string& key, int defaultValue = 0) const;
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void deleteKey(const std::string& key) { values_.erase(key); }
    // Writes every value; false (and an error on the log) when the file cannot be written.
    bool save();

    const std::string& path() const { return path_; }
    // Where the game keeps its preferences when no --prefs is given:
    // $XDG_DATA_HOME/lastwave/prefs.json, else ~/.local/share/lastwave/prefs.json.
    static std::string defaultPath();

private:
    void load();
    void setAside(const std::string& reason);

    std::string path_;
    Log* log_;
    std::map<std::string, int> values_;
};

}  // namespace lw
