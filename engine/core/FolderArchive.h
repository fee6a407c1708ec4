#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ContentArchive.h"

namespace lw {

// A content archive that is a folder on the disk: the desktop's, and every test's. Files are
// read by name whether the index lists them or not; the index (index.txt at the root,
// written by scripts/content-index) is what the folder lists.
class FolderArchive final : public ContentArchive {
  public:
    // Opens the folder and reads its index, if it has one. Throws ContentError when the
    // folder is not there, or its index cannot be read or names a file outside it.
    explicit FolderArchive(std::filesystem::path root);

    Result read(const std::string& name, size_t limit) const override;
    std::vector<std::string> list(const std::string& folder) const override;
    bool indexed() const override { return indexed_; }
    std::string where() const override { return root_.string(); }

    const std::filesystem::path& root() const { return root_; }

  private:
    // Whether the file at `path`, its links followed, is still inside the folder.
    bool inside(const std::filesystem::path& path) const;

    std::filesystem::path root_;
    std::string canonicalRoot_;  // with its links followed, ending in '/'
    std::vector<std::string> index_;
    bool indexed_ = false;
};

}  // namespace lw
