/*
 * Gives a fuzz target a private directory on disk and turns one fuzzer input into a tree of files
 * in it. The constructor makes the directory once, clear() empties it between inputs, and the
 * destructor deletes it. unpackContent() splits the input into named texts and hands each to
 * write(), which refuses unsafe names and reports failure by returning false.
 */
#include "fuzz/FuzzFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/ContentArchive.h"
#include "engine/core/ContentLibrary.h"

namespace fs = std::filesystem;

namespace lw::fuzz {

FuzzFolder::FuzzFolder() {
    std::error_code ec;
    std::string base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                           ? "/dev/shm"
                           : fs::temp_directory_path().string();
    // mkdtemp replaces the six X characters in place, so path_ can be taken from pattern only
    // after the call.
    std::string pattern = base + "/lastwave-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder under " + base);
    path_ = pattern;
}

FuzzFolder::~FuzzFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void FuzzFolder::clear() const {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(path_, ec)) fs::remove_all(e.path(), ec);
}

bool FuzzFolder::write(std::string_view relative, std::string_view text) const {
    std::string rel(relative);
    // Checked before any folder is made, so a refused name leaves nothing on disk.
    if (!ContentArchive::safeName(rel)) return false;
    fs::path p = fs::path(path_) / rel;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    // Something already there (a file where a folder is wanted, or the reverse) is the
    // fuzzer's own doing: skip the file.
    if (ec || fs::is_directory(p, ec)) return false;
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

void FuzzFolder::unpackContent(std::string_view packed) const {
    constexpr std::string_view kMark = "#= ";
    constexpr int kMaxFiles = 32;
    int files = 0;
    std::string name, body;
    bool open = false;
    auto finish = [&] {
        // Only a successful write counts towards the limit, so refused paths use up none of the
        // 32. Lines ahead of the first mark belong to no file and are dropped.
        if (open && files < kMaxFiles && write(name, body)) ++files;
    };
    for (size_t pos = 0; pos < packed.size();) {
        size_t newline = packed.find('\n', pos);
        size_t end = newline == std::string_view::npos ? packed.size() : newline + 1;
        std::string_view line = packed.substr(pos, end - pos);
        pos = end;
        if (!line.starts_with(kMark)) {
            if (open) body += line;
            continue;
        }
        finish();
        line.remove_prefix(kMark.size());
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        name = line;
        body.clear();
        open = true;
    }
    // The last file has no mark after it to close it. For "#= a\nx\n#= b\n", the second mark
    // writes a with "x\n", and this call writes b empty.
    finish();
}

}  // namespace lw::fuzz
