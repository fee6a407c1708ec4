#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/MemoryLogSink.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace lw::test {

// A headless world with the log captured, stepped at a fixed 1/60 s unless told otherwise.
class TestWorld {
public:
    explicit TestWorld(std::string prefsPath = "", uint32_t seed = 1, bool mobile = false,
                       std::string dataFolder = "");

    // Installs every registered engine service (physics, navigation, ...), headless. Call
    // before adding content.
    void installServices();

    World& world() { return *world_; }
    MemoryLogSink& log() { return *log_; }
    World* operator->() { return world_.get(); }
    Input& input() { return Input::of(*world_); }

    void step(int frames = 1, float dt = 1.f / 60.f);
    // Steps until `seconds` of game time have passed (at least one frame).
    void stepSeconds(double seconds, float dt = 1.f / 60.f);

    // Content built in code: settings with a build list, scenes and templates as JSON.
    void addScene(const std::string& path, const nlohmann::json& objects);
    void addTemplate(const std::string& name, const nlohmann::json& node);
    // Sets the build list from the scenes added so far and compiles everything.
    void compile();

private:
    std::shared_ptr<MemoryLogSink> log_;
    std::unique_ptr<World> world_;
    nlohmann::json buildList_ = nlohmann::json::array();
};

// A unique empty folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// The files a content folder's index.txt must list: everything in it but folders and the
// index itself, as scripts/content-index writes them.
std::vector<std::string> contentFiles(const std::string& dir);
// Writes the index of a content folder made by a test, so its templates are listed.
void writeContentIndex(const std::string& dir);
// Copies the game's fonts into a content folder made by a test that draws text.
void copyFonts(const std::string& dir);

}  // namespace lw::test
