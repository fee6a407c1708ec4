#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lw {

class AudioClip;
class ContentLibrary;

// Every sound the game uses, made by code when the game starts (nothing is read from or
// cached on disk) and put into the content library under the names content refers to.
class GameSounds {
public:
    // The names, in the order they are made.
    static const std::vector<std::string>& names();
    // One clip by name (null for a name that is not ours); the same samples every time.
    static std::shared_ptr<AudioClip> make(const std::string& name);
    static std::vector<std::shared_ptr<AudioClip>> makeAll();
    // The clips, added to the library as assets. They are made once per process and shared
    // by every world after the first (clips never change once made).
    static void install(ContentLibrary& library);
};

}  // namespace lw
