// libFuzzer target: a preferences file, read by the preferences store. Beyond "no crash" it
// checks the store's promise to the player: a file that is a JSON object of 32-bit integers
// is read as it is and stays in place; anything else is set aside byte for byte and read as
// a first launch. Whatever was read survives a save and a second read.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/core/Prefs.h"
#include "fuzz/FuzzRegistrations.h"
#include "fuzz/FuzzFolder.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "prefs promise broken: %s\n", what.c_str());
    std::abort();
}

// The values a sound preferences file holds, or false when the file is damaged.
bool soundValues(const std::string& text, std::map<std::string, int64_t>& out) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return false;
            out[it.key()] = static_cast<int64_t>(v.get<uint64_t>());
        } else if (v.is_number_integer()) {
            if (v.get<int64_t>() < INT_MIN || v.get<int64_t>() > INT_MAX) return false;
            out[it.key()] = v.get<int64_t>();
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lw::fuzz::registerFuzzBuild();
    static const lw::fuzz::FuzzFolder folder;
    folder.clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = folder.file("prefs.json");
    folder.write("prefs.json", text);

    std::map<std::string, int64_t> expected;
    const bool sound = soundValues(text, expected);
    lw::Log log;
    log.addSink(std::make_shared<lw::MemoryLogSink>());
    {
        lw::Prefs prefs(path, &log);
        if (sound) {
            if (!fs::exists(path)) broken("a sound file was moved away");
            for (auto& [k, v] : expected) {
                if (!prefs.hasKey(k)) broken("key \"" + k + "\" was not read");
                // Below 1 the game may read a level as 1; above, it is the stored value.
                if (v >= 1 && prefs.getInt(k) != v) broken("key \"" + k + "\" read as " + std::to_string(prefs.getInt(k)));
            }
        } else {
            if (fs::exists(path)) broken("a damaged file was left in place");
            if (slurp(path + ".corrupt") != text) broken("the damaged file was not kept byte for byte");
            for (auto& [k, v] : expected)
                if (prefs.hasKey(k)) broken("a damaged file's key \"" + k + "\" was read");
        }
        prefs.setInt("fuzzProbe", 7);
        if (!prefs.save()) broken("could not save");
    }
    lw::Prefs again(path, &log);
    if (again.getInt("fuzzProbe") != 7) broken("a saved value was not read back");
    for (auto& [k, v] : expected)
        if (sound && k != "fuzzProbe" && v >= 1 && again.getInt(k) != v) broken("key \"" + k + "\" did not survive a save");
    return 0;
}
