/*
 * Builds a world from settings, content and a captured log, and steps it by hand, so a test
 * decides when each frame happens. Scenes and templates go straight into the world's content,
 * while scene paths also collect in a list that compile() hands over as the build list. Services
 * have to be installed before content is added, and compile() comes after the last scene. The rest
 * handles scratch folders and content folders on disk.
 */
#include "tests/support/TestWorld.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/ServiceRegistry.h"

namespace lw::test {

TestWorld::TestWorld(std::string prefsPath, uint32_t seed, bool mobile, std::string dataFolder)
    : log_(std::make_shared<MemoryLogSink>()) {
    WorldConfig cfg;
    cfg.mobile = mobile;
    cfg.prefsPath = std::move(prefsPath);
    cfg.dataFolder = std::move(dataFolder);
    cfg.seed = seed;
    // The world gets the same sink that log() reads, so it has to exist before the world does.
    cfg.logSink = log_;
    world_ = std::make_unique<World>(cfg);
}

void TestWorld::installServices() { ServiceRegistry::installAll(*world_); }

void TestWorld::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) world_->step(dt);
}

void TestWorld::stepSeconds(double seconds, float dt) {
    double end = world_->time().time() + seconds;
    do {
        // The end is measured on the world's own clock, which must advance for the loop to finish.
        // The 1e-9 keeps a sum that rounds just short of the end from costing an extra frame.
        world_->step(dt);
    } while (world_->time().time() + 1e-9 < end);
}

void TestWorld::addScene(const std::string& path, const nlohmann::json& objects) {
    world_->content().addSceneJson(path, {{"objects", objects}});
    buildList_.push_back(path);
}

void TestWorld::addTemplate(const std::string& name, const nlohmann::json& node) {
    world_->content().addTemplateJson(name, node);
}

void TestWorld::compile() {
    world_->content().setSettings({{"buildList", buildList_}});
    world_->content().compileAll();
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lastwave-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    // mkdtemp writes the unique name over the X's, hence the writable, null-terminated copy.
    char* p = mkdtemp(buf.data());
    path_ = p ? p : tmpl;
}

TempDir::~TempDir() {
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<std::string> contentFiles(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        std::error_code ec;
        if (e.is_directory(ec)) continue;
        std::string name = e.path().lexically_relative(dir).generic_string();
        // Only the top-level index is left out: "sub/index.txt" would be listed.
        if (name != "index.txt") names.push_back(name);
    }
    // Directory iteration has no fixed order; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

void writeContentIndex(const std::string& dir) {
    std::string text;
    for (auto& n : contentFiles(dir)) text += n + "\n";
    writeFile(dir + "/index.txt", text);
}

void copyFonts(const std::string& dir) {
    // The recursive copy creates "fonts" but not its parent.
    std::filesystem::create_directories(dir);
    std::filesystem::copy(std::string(LW_CONTENT_DIR) + "/fonts", dir + "/fonts",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace lw::test
