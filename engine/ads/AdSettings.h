#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace lw {

// How the simulated ad network behaves, from the "ads" section of settings.json, each key
// overridable for one run (`--ads key=value`), so every path a real network can take (no
// fill, slow loads, a show that fails, a user who closes early) can be played and tested.
struct AdSettings {
    bool fill = true;                             // loads bring an ad; false: they fail
    std::string loadError = "No fill.";           // the failed load's text
    double latency = 0.5;                         // seconds from a load (or start-up) to its answer
    bool showFailure = false;                     // shows fail at once instead of opening
    std::string showError = "The ad could not be shown.";
    bool rewardWithheld = false;                  // the viewer closes the rewarded ad early
    bool rewardBeforeClose = true;                // "rewardOrder": "beforeClose" or "afterClose"
    double interstitialSeconds = 5.0;             // how long a card stays up, headless or scripted
    double rewardedSeconds = 5.0;
    // Ad-unit identifiers, in the network's "pw-app-<publisher>/<unit>" form.
    std::string bannerUnit = "pw-app-0000000000000000/1000000001";
    std::string interstitialUnit = "pw-app-0000000000000000/1000000002";
    std::string rewardedReviveUnit = "pw-app-0000000000000000/1000000003";
    std::string rewardedAmmoUnit = "pw-app-0000000000000000/1000000004";

    // Sets one key; an empty result, or what is wrong with the key or the value (the key is
    // named, the value quoted). Nothing changes on an error.
    std::string set(const std::string& key, const nlohmann::json& value);
    // "key=value" as the command line gives it: a number, true/false or text.
    std::string setFromText(const std::string& assignment);
    // Every key of an "ads" object; the errors, one a line, each prefixed by `where`.
    std::string setAll(const nlohmann::json& section, const std::string& where);

    static bool validUnitId(const std::string& id);
};

}  // namespace lw
