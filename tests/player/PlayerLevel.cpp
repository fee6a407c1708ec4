/*
 * Builds a world from the shipped content with a single scene of its own, PlayerTest, and runs its
 * first frame. The order matters: content is loaded, settings and scene are put in, everything is
 * compiled, and only then is the scene loaded and its components looked up.
 */
#include "tests/player/PlayerLevel.h"

#include <nlohmann/json.hpp>

#include "engine/ads/AdNetwork.h"
#include "engine/core/TypeBuilder.h"

// Makes the double known by name, so the scene JSON below can ask for it as a component type.
LW_REGISTER_LOCAL_AS(lw::test::AdsDouble, AdsDouble) {}

namespace lw::test {

PlayerLevel::PlayerLevel(nlohmann::json extra, const AdSettings* realAds) {
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    // The shipped settings (layers, physics) with a build list of this test's scene only.
    auto settings = nlohmann::json::parse(readFile(std::string(LW_CONTENT_DIR) + "/settings.json"));
    settings["buildList"] = {"PlayerTest"};
    w->content().setSettings(settings);
    nlohmann::json objects = nlohmann::json::parse(R"([
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Ads", "components": [{"type": "AdsDouble"}]},
        {"name": "Player", "template": "Player", "position": [0, 0, 0], "overrides": [
            {"component": "Player", "fields": {"bloodyScreen": "LevelCanvas/BloodOverlay", "playerHealthUI": "LevelCanvas/HealthLabel",
                                               "gameOverUi": "LevelCanvas/GameOverScreen", "weaponPanelHUD": "LevelCanvas/HUD/WeaponPanel"}},
            {"component": "ScreenFader", "fields": {"fadeImage": "LevelCanvas/FadeImage"}}]},
        {"name": "SoundManager", "template": "SoundManager"},
        {"name": "LevelCanvas", "template": "LevelCanvas"}
    ])");
    if (realAds) {
        // Index 1 is the "Ads" object, so its place in the list above must not change. It keeps
        // its name, which the lookups below rely on.
        objects[1]["components"] = nlohmann::json::parse(R"([{"type": "AdManager"}])");
        AdNetwork::of(w.world())->configure(*realAds);
    }
    // Appended last, so a test's own objects never shift the index used above.
    for (auto& o : extra) objects.push_back(o);
    w->content().addSceneJson("PlayerTest", {{"objects", objects}});
    w->content().compileAll();
    w->loadFirstScene("PlayerTest");
    player = w->findActive("Player")->getComponent<Player>();
    // "Ads" carries either the double or the real manager, so which of these two pointers a test
    // may use depends on realAds.
    ads = w->findActive("Ads")->getComponent<AdsDouble>();
    adManager = w->findActive("Ads")->getComponent<AdManager>();
    w.step();
}

std::vector<std::pair<std::string, double>> PlayerLevel::playerSounds() {
    std::vector<std::pair<std::string, double>> out;
    for (auto& r : audio().records())
        if (r.sourcePath == "SoundManager/PlayerChannel") out.emplace_back(r.clip, r.gameTime);
    return out;
}

int PlayerLevel::logCount(const std::string& line) { return w.log().count(line); }

}  // namespace lw::test
