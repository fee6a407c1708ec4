#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/core/Vec2.h"

namespace lw {

class Component;
class RectElement;
class SceneObject;
class World;

// The player's settings: volume, look, the on-screen controls, vibration, the frame counter
// and the graphics quality.
// Kept in a file of their own beside the preferences ("player-settings.json" in the same folder),
// through the same careful store (Prefs): saved atomically, a damaged file set aside and
// read as the defaults with a message, so resetting the progress never touches them and a
// bad settings file never costs the progress. Each change is saved and applied at once; a
// new scene gets them as it loads.
class GameSettings : public Service {
public:
    // One setting: whole numbers from `min` to `max` by `step`; a switch runs 0 to 1.
    struct Entry {
        const char* key;
        const char* label;
        int min, max, step, standard;
        bool percent;
        int page;  // the settings card shows one page at a time, so it fits a phone's height
    };
    static constexpr int kPages = 2;
    static const std::vector<Entry>& entries();
    static const Entry* entry(const std::string& key);

    static constexpr const char* kFileName = "player-settings.json";
    // The settings file beside a preferences file; empty (kept in memory) beside none.
    static std::string pathBeside(const std::string& prefsPath);

    explicit GameSettings(World& world);
    static GameSettings* of(World& world);

    // The stored value, or the standard one; always within the entry's range.
    int get(const std::string& key) const;
    // Kept within the range, saved and applied; an unknown key is refused (false).
    bool set(const std::string& key, int value);
    // One step up or down, a switch flipped.
    void nudge(const std::string& key, int direction);
    const Prefs& store() const { return store_; }
    // "100%", "On", "Off".
    std::string shown(const std::string& key) const;

    // Puts every setting into the game now (the frame counter is switched by set() and shown
    // on each scene load when on).
    void apply();
    void onSceneLoaded() override;

private:
    // An element of the on-screen controls as the scene made it: a size, an opacity and the
    // left-handed layout are worked out from this, so they never drift.
    struct Authored {
        Ref<RectElement> rect;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        bool resize;  // a control (not a HUD element that only changes sides with them)
    };
    struct AuthoredAlpha {
        Ref<Component> graphic;  // an Image or a Text
        float alpha;
    };
    // `mirrorOnly`: a HUD element beside the controls, which only changes sides with them.
    void noteControl(SceneObject& control, bool mirrorOnly);
    void applyControls();

    World& world_;
    Prefs store_;
    std::vector<Authored> authoredControls_;
    std::vector<AuthoredAlpha> authoredAlpha_;
};

}  // namespace lw
