/*
 * Reads content files through SDL under a fixed prefix, and answers listings from an index loaded
 * once at construction, because the folder itself is never scanned.
 */
#include "engine/platform/SdlAssetArchive.h"

#include <SDL.h>

#include "engine/core/ContentError.h"
#include "engine/core/FileReader.h"

namespace lw {

SdlAssetArchive::SdlAssetArchive(std::string prefix) : prefix_(std::move(prefix)) {
    // This already goes through read(), so prefix_ has to be set first. Throwing here means no
    // archive exists without its index.
    Result index = read(kIndexName, FileReader::kContentLimit);
    if (!index.ok()) throw ContentError(kIndexName, "", "", index.reason);
    index_ = parseIndex(index.text);
}

ContentArchive::Result SdlAssetArchive::read(const std::string& name, size_t limit) const {
    Result r;
    if (!safeName(name)) {
        r.status = Result::Status::Outside;
        r.reason = "leaves the content folder";
        return r;
    }
    SDL_RWops* f = SDL_RWFromFile((prefix_ + name).c_str(), "rb");
    if (!f) {
        r.status = Result::Status::Missing;
        r.reason = "does not exist";
        return r;
    }
    const Sint64 size = SDL_RWsize(f);
    // SDL gives a negative size when it can't tell, so the loop below counts again. A file of
    // exactly `limit` bytes is accepted.
    if (size >= 0 && static_cast<uint64_t>(size) > limit) {
        SDL_RWclose(f);
        r.status = Result::Status::Failed;
        r.reason = "is larger than " + std::to_string(limit) + " bytes";
        return r;
    }
    char buf[16384];
    for (size_t n; (n = SDL_RWread(f, buf, 1, sizeof buf)) > 0;) {
        if (r.text.size() + n > limit) {
            SDL_RWclose(f);
            // Drops the part already read, so a failed result carries no truncated text.
            r.text.clear();
            r.status = Result::Status::Failed;
            r.reason = "is larger than " + std::to_string(limit) + " bytes";
            return r;
        }
        r.text.append(buf, n);
    }
    SDL_RWclose(f);
    return r;
}

std::vector<std::string> SdlAssetArchive::list(const std::string& folder) const { return under(index_, folder); }

}  // namespace lw
