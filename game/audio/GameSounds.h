#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lw {

class AudioClip;
class ContentLibrary;

// Every sound the game uses, made by code (nothing is read from or cached on disk) and put
// into the content library under the names content refers to.
class GameSounds {
public:
    // The names, in the order they are made.
    static const std::vector<std::string>& names();
    // One clip by name, made now (null for a name that is not ours); the same samples
    // every time.
    static std::shared_ptr<AudioClip> make(const std::string& name);
    static std::vector<std::shared_ptr<AudioClip>> makeAll();
    // The clips, added to the library as assets, in the order of names(). Each is made
    // the first time its samples are asked for, once per process, and shared by every
    // world (clips never change once made); their lengths are known before.
    static const std::vector<std::shared_ptr<AudioClip>>& install(ContentLibrary& library);
};

}  // namespace lw
