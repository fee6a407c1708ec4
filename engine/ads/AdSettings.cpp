/*
 * Checks and stores ad settings that arrive as JSON values. setFromText turns one key=value string
 * into a JSON value and setAll walks a whole JSON object; both end in set, which picks a checker
 * by key. The checkers share one contract: write the field and return an empty string, or leave
 * the field alone and return a message that begins with the key. setAll relies on that beginning
 * when it puts its prefix in front.
 */
#include "engine/ads/AdSettings.h"

#include <cctype>
#include <cstdlib>

namespace lw {

namespace {

constexpr double kMaxSeconds = 600.0;

std::string quoted(const nlohmann::json& v) { return v.dump(); }

std::string seconds(double& field, const std::string& key, const nlohmann::json& v) {
    // Written as the negation of "inside the range" so that NaN, which compares false with
    // everything, is refused as well. Both ends are allowed: 600 passes, 600.5 does not.
    if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= kMaxSeconds))
        return key + ": expected seconds from 0 to 600, got " + quoted(v);
    field = v.get<double>();
    return {};
}

std::string flag(bool& field, const std::string& key, const nlohmann::json& v) {
    if (!v.is_boolean()) return key + ": expected true or false, got " + quoted(v);
    field = v.get<bool>();
    return {};
}

std::string text(std::string& field, const std::string& key, const nlohmann::json& v) {
    if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > 200)
        return key + ": expected a text of 1 to 200 characters, got " + quoted(v);
    field = v.get<std::string>();
    return {};
}

std::string unit(std::string& field, const std::string& key, const nlohmann::json& v) {
    if (!v.is_string() || !AdSettings::validUnitId(v.get<std::string>()))
        return key + ": expected an ad-unit identifier \"pw-app-<16 digits>/<10 digits>\", got " + quoted(v);
    field = v.get<std::string>();
    return {};
}

bool allDigits(const std::string& s, size_t from, size_t n) {
    // Tested first so that the loop never reads past the end. The cast below is needed because
    // isdigit is undefined for negative char values.
    if (s.size() < from + n) return false;
    for (size_t i = from; i < from + n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

}  // namespace

bool AdSettings::validUnitId(const std::string& id) {
    const std::string head = "pw-app-";
    // The length, 7 + 16 + 1 + 10 = 34, is tested first, so the slash at index 23 and the last
    // digits at 24 to 33 exist when they are read.
    return id.size() == head.size() + 16 + 1 + 10 && id.compare(0, head.size(), head) == 0 &&
           allDigits(id, head.size(), 16) && id[head.size() + 16] == '/' && allDigits(id, head.size() + 17, 10);
}

std::string AdSettings::set(const std::string& key, const nlohmann::json& v) {
    AdSettings s = *this;
    std::string err;
    if (key == "fill") err = flag(s.fill, key, v);
    else if (key == "loadError") err = text(s.loadError, key, v);
    else if (key == "latency") err = seconds(s.latency, key, v);
    else if (key == "showFailure") err = flag(s.showFailure, key, v);
    else if (key == "showError") err = text(s.showError, key, v);
    else if (key == "rewardWithheld") err = flag(s.rewardWithheld, key, v);
    else if (key == "rewardOrder") {
        // A value that is not a string compares unequal to both words and ends in the error
        // branch.
        if (v == "beforeClose") s.rewardBeforeClose = true;
        else if (v == "afterClose") s.rewardBeforeClose = false;
        else err = key + ": expected \"beforeClose\" or \"afterClose\", got " + quoted(v);
    } else if (key == "interstitialSeconds") err = seconds(s.interstitialSeconds, key, v);
    else if (key == "rewardedSeconds") err = seconds(s.rewardedSeconds, key, v);
    else if (key == "bannerUnit") err = unit(s.bannerUnit, key, v);
    else if (key == "interstitialUnit") err = unit(s.interstitialUnit, key, v);
    else if (key == "rewardedReviveUnit") err = unit(s.rewardedReviveUnit, key, v);
    else if (key == "rewardedAmmoUnit") err = unit(s.rewardedAmmoUnit, key, v);
    else
        err = key +
              ": no such ad setting (fill, loadError, latency, showFailure, showError, rewardWithheld, rewardOrder, "
              "interstitialSeconds, rewardedSeconds, bannerUnit, interstitialUnit, rewardedReviveUnit, rewardedAmmoUnit)";
    if (err.empty()) *this = s;
    return err;
}

std::string AdSettings::setFromText(const std::string& assignment) {
    // The first '=' splits, so a value may hold more of them: "loadError=a=b" sets loadError to
    // "a=b".
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0)
        return "expected key=value, got '" + assignment + "'";
    const std::string key = assignment.substr(0, eq);
    const std::string raw = assignment.substr(eq + 1);
    nlohmann::json v;
    if (raw == "true" || raw == "false") {
        v = raw == "true";
    } else {
        char* end = nullptr;
        const double d = std::strtod(raw.c_str(), &end);
        // Only text that strtod consumes whole is a number: "0.5" becomes 0.5, while "5s" stays
        // text. strtod skips leading blanks, hence the isspace test, and the empty test comes
        // first because an empty value would also count as consumed.
        if (!raw.empty() && end == raw.c_str() + raw.size() && !std::isspace(static_cast<unsigned char>(raw[0])))
            v = d;
        else
            v = raw;
    }
    return set(key, v);
}

std::string AdSettings::setAll(const nlohmann::json& section, const std::string& where) {
    if (!section.is_object()) return where + ": expected an object of ad settings, got " + quoted(section);
    std::string errors;
    // A bad key does not stop the walk, so the good ones still take effect. With `where` as "ads",
    // a latency of 900 adds "ads.latency: expected seconds from 0 to 600, got 900".
    for (auto it = section.begin(); it != section.end(); ++it) {
        std::string e = set(it.key(), it.value());
        if (!e.empty()) errors += (errors.empty() ? "" : "\n") + where + "." + e;
    }
    return errors;
}

}  // namespace lw
