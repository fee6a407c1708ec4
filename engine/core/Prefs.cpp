#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/FileReader.h"
#include "engine/core/Format.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace lw {

Prefs::Prefs(std::string path, Log* log) : path_(std::move(path)), log_(log) { load(); }

namespace {

// The file a path leads to once its symbolic links are followed, or an empty string with
// `error` set when the links go round in circles.
std::string followLinks(const std::string& path, std::string& error) {
    fs::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p.string();
        std::error_code ec;
        fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            error = "is a symbolic link that cannot be read: " + ec.message();
            return "";
        }
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    error = "is a symbolic link that leads round in circles";
    return "";
}

// Whether a regular file is at `path`, or nothing; anything else must not be replaced.
bool fileOrNothing(const std::string& path, std::string& what) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISREG(st.st_mode)) return true;
    what = S_ISDIR(st.st_mode) ? "a folder" : S_ISLNK(st.st_mode) ? "a symbolic link" : "not a regular file";
    return false;
}

}  // namespace

void Prefs::load() {
    if (path_.empty()) return;
    std::string error;
    file_ = followLinks(path_, error);
    if (file_.empty()) {
        leaveAsIs(error);
        return;
    }
    FileReader::Result f = FileReader::read(file_, FileReader::kPrefsLimit);
    switch (f.status) {
        case FileReader::Status::Missing:
            return;  // a first launch
        case FileReader::Status::NotRegular:
        case FileReader::Status::Unreadable:
            leaveAsIs(f.reason);
            return;
        case FileReader::Status::TooLarge:
            setAside("it " + f.reason);
            return;
        case FileReader::Status::Ok:
            break;
    }
    nlohmann::json doc;
    try {
        doc = JsonReader::parse(f.text);
    } catch (const JsonReader::Error&) {
        setAside("not valid JSON");
        return;
    }
    if (!doc.is_object()) {
        setAside("not a JSON object");
        return;
    }
    std::map<std::string, int> read;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        std::optional<int> v = JsonReader::intValue(it.value());
        if (!v) {
            setAside("the value of \"" + shortened(it.key()) + "\" is not a 32-bit integer");
            return;
        }
        read[it.key()] = *v;
    }
    values_ = std::move(read);
}

void Prefs::leaveAsIs(const std::string& reason) {
    refusal_ = "it " + reason + ", so it was left as it is";
    if (log_)
        log_->warning("[Prefs] " + path_ + " " + reason +
                      "; reading defaults. It is left as it is, and nothing is saved over it in this run.");
    values_.clear();
}

void Prefs::setAside(const std::string& reason) {
    values_.clear();
    // Only a file is moved: whatever else is at the path is not the game's to move.
    std::string what;
    if (!fileOrNothing(file_, what)) {
        leaveAsIs("is " + what);
        return;
    }
    std::string target = file_ + ".corrupt";
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) target = file_ + ".corrupt." + std::to_string(n);
    if (::rename(file_.c_str(), target.c_str()) != 0) {
        const std::string err = std::strerror(errno);
        // Saving now would overwrite the only copy of the damaged file.
        refusal_ = "the damaged file could not be moved aside";
        if (log_)
            log_->warning("[Prefs] " + path_ + " is damaged (" + reason +
                          "); reading defaults. It could not be moved aside (" + err +
                          "), so nothing is saved over it in this run.");
        return;
    }
    if (log_)
        log_->warning("[Prefs] " + path_ + " is damaged (" + reason +
                      "); reading defaults. The damaged file is kept as " + target);
}

int Prefs::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Prefs::setInt(const std::string& key, int value) { values_[key] = value; }

bool Prefs::save() {
    if (path_.empty()) return true;  // a store kept in memory (tests) has nothing to write
    auto fail = [&](const std::string& what) {
        if (log_) log_->error("[Prefs] Could not save " + path_ + ": " + what);
        return false;
    };
    if (!refusal_.empty()) return fail(refusal_);
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values_) doc[k] = v;
    std::string text = doc.dump(2) + "\n";

    // Through a link, the new file goes beside the one the link leads to, and the rename
    // replaces that one: the link keeps pointing at the saved values.
    fs::path p(file_);
    std::error_code ec;
    if (p.has_parent_path()) {
        fs::create_directories(p.parent_path(), ec);
        if (ec) return fail(ec.message());
    }
    if (std::string what; !fileOrNothing(file_, what)) return fail("it is " + what + ", not a file to replace");
    std::string tmp = file_ + ".tmp";
    // What a killed save left behind goes; a link put there must not lead the write away.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return fail(tmp + ": " + std::strerror(errno));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string err = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail(err);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string err = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(err);
    }
    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        std::string err = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(err);
    }
    // The rename itself must reach the disk for the new file to survive a power cut.
    std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace lw
