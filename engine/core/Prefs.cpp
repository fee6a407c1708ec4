#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace lw {

Prefs::Prefs(std::string path, Log* log) : path_(std::move(path)), log_(log) { load(); }

std::string Prefs::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return (base / "lastwave" / "prefs.json").string();
}

void Prefs::load() {
    if (path_.empty()) return;
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        setAside("cannot be read");
        return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded()) {
        setAside("not valid JSON");
        return;
    }
    if (!doc.is_object()) {
        setAside("not a JSON object");
        return;
    }
    std::map<std::string, int> read;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        // The reader keeps positive numbers unsigned: read as signed, the top of their range
        // would wrap round to small negative values and pass for a level number.
        bool fits = false;
        if (v.is_number_unsigned())
            fits = v.get<uint64_t>() <= INT_MAX;
        else if (v.is_number_integer())
            fits = v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
        if (!fits) {
            setAside("the value of \"" + it.key() + "\" is not a 32-bit integer");
            return;
        }
        read[it.key()] = v.get<int>();
    }
    values_ = std::move(read);
}

void Prefs::setAside(const std::string& reason) {
    std::string target = path_ + ".corrupt";
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n) target = path_ + ".corrupt." + std::to_string(n);
    fs::rename(path_, target, ec);
    if (log_) {
        if (ec)
            log_->warning("[Prefs] " + path_ + " is damaged (" + reason +
                          "); reading defaults. It could not be moved aside: " + ec.message());
        else
            log_->warning("[Prefs] " + path_ + " is damaged (" + reason +
                          "); reading defaults. The damaged file is kept as " + target);
    }
    values_.clear();
}

int Prefs::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Prefs::setInt(const std::string& key, int value) { values_[key] = value; }

bool Prefs::save() {
    if (path_.empty()) return true;  // a store kept in memory (tests) has nothing to write
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values_) doc[k] = v;
    std::string text = doc.dump(2) + "\n";

    auto fail = [&](const std::string& what) {
        if (log_) log_->error("[Prefs] Could not save " + path_ + ": " + what);
        return false;
    };
    fs::path p(path_);
    std::error_code ec;
    if (p.has_parent_path()) {
        fs::create_directories(p.parent_path(), ec);
        if (ec) return fail(ec.message());
    }
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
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
