#include "engine/platform/SdlStorage.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/core/FolderArchive.h"
#include "engine/platform/SdlAssetArchive.h"

namespace lw {

namespace {

// SDL's path without its closing '/', or "" when SDL has none.
std::string fromSdl(char* path) {
    if (!path) return "";
    std::string s = path;
    SDL_free(path);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

std::shared_ptr<const ContentArchive> SdlStorage::openContent() const {
#if defined(__ANDROID__)
    // The content is the APK's assets.
    return std::make_shared<SdlAssetArchive>();
#endif
    const std::string programFolder = fromSdl(SDL_GetBasePath());
    // Without the program's folder, the one it was started in.
    return std::make_shared<FolderArchive>(programFolder.empty() ? "content"
                                                                 : programFolder + "/content");
}

std::string SdlStorage::dataFolder(std::string& error) const {
#ifndef __ANDROID__
    // An empty XDG_DATA_HOME means "not set"; SDL would take it for the root folder and keep
    // the data in /lastwave, away from the player's progress.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && !*xdg) ::unsetenv("XDG_DATA_HOME");
#endif
    std::string folder = fromSdl(SDL_GetPrefPath("", "lastwave"));
    if (folder.empty()) error = SDL_GetError();
    return folder;
}

}  // namespace lw
