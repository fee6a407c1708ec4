#pragma once

#include <string>
#include <vector>

#include "engine/core/ContentArchive.h"

namespace lw {

// The content as SDL's file access reaches it: on a phone, the APK's assets (SDL_RWFromFile
// opens a relative name there), which cannot be listed, so what the archive lists is its index
// (index.txt, written by scripts/content-index and packed with the assets). `prefix` goes
// before every name: empty on a phone, a folder elsewhere.
class SdlAssetArchive final : public ContentArchive {
  public:
    // Reads the index. Throws ContentError when there is none or it cannot be read.
    explicit SdlAssetArchive(std::string prefix = "");

    Result read(const std::string& name, size_t limit) const override;
    std::vector<std::string> list(const std::string& folder) const override;
    bool indexed() const override { return true; }
    std::string where() const override { return prefix_.empty() ? "the app's assets" : prefix_; }

  private:
    std::string prefix_;
    std::vector<std::string> index_;
};

}  // namespace lw
