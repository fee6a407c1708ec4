/*
 * Reads the C++ sources of each library folder as text and compares three views of its components,
 * behaviours and services: what the sources define, what Registrations.cpp lists, and what the
 * registries of the running test program hold. One folder at a time is scanned into sets of
 * strings, which the first test checks against each other and then looks up live. Those strings
 * join the views, so the kind prefixes written by the scan must match the ones the lookup tests
 * for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/BehaviourRegistry.h"
#include "engine/core/Registry.h"
#include "engine/core/ServiceRegistry.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// What one library's sources define and what its list calls, by kind and name
// ("component BoxCollider", "service Physics").
struct Library {
    std::string dir;
    // Keyed by kind and name, so a second definition of the same entry replaces the file kept for
    // the first.
    std::map<std::string, std::string> defined;  // and the file that defines it
    std::set<std::string> listed;
    std::vector<std::string> local;  // load-time registrations, which a library may not use
};

Library scan(const std::string& dir) {
    // Matching goes line by line, so a macro's name and the arguments read here must share a line.
    // Components and behaviours take their name from the second argument (groups 1 and 2),
    // services from the first (groups 3 and 4).
    static const std::regex defines(
        R"(^\s*LW_REGISTER_(AS|BEHAVIOUR_AS)\s*\([^,]+,\s*(\w+)\s*\)|^\s*LW_REGISTER_(SERVICE)\s*\(\s*(\w+)\s*,)");
    static const std::regex lists(R"(LW_(COMPONENT|BEHAVIOUR|SERVICE)\s*\(\s*(\w+)\s*\))");
    static const std::regex local(R"(^\s*LW_REGISTER_LOCAL_)");
    Library lib{dir, {}, {}, {}};
    fs::path root = fs::path(LW_SOURCE_DIR) / dir;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string rel = fs::relative(e.path(), LW_SOURCE_DIR).string();
        std::string text = lw::test::readFile(e.path().string());
        std::smatch m;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (std::regex_search(line, m, defines)) {
                // Group 1 takes part only in the first alternative, so its absence means a
                // service. With "AS" in group 1 and "BoxCollider" in group 2 the key is "component
                // BoxCollider".
                if (m[1].matched) lib.defined[(m[1] == "AS" ? "component " : "behaviour ") + m[2].str()] = rel;
                else lib.defined["service " + m[4].str()] = rel;
            }
            if (std::regex_search(line, local)) lib.local.push_back(rel);
            if (e.path().filename() == "Registrations.cpp" && std::regex_search(line, m, lists)) {
                std::string kind = m[1] == "COMPONENT" ? "component " : m[1] == "BEHAVIOUR" ? "behaviour " : "service ";
                lib.listed.insert(kind + m[2].str());
            }
        }
    }
    return lib;
}

std::vector<std::string> libraryDirs() {
    std::vector<std::string> dirs;
    for (const auto& e : fs::directory_iterator(fs::path(LW_SOURCE_DIR) / "engine"))
        if (e.is_directory()) dirs.push_back("engine/" + e.path().filename().string());
    // Directory iteration has no specified order; sorting keeps failure output stable.
    std::sort(dirs.begin(), dirs.end());
    for (const char* d : {"kits", "game", "app"}) dirs.emplace_back(d);
    return dirs;
}

// Splits at the first space: "service Physics" is looked up as "Physics". An entry with neither of
// the two tested prefixes is treated as a service.
bool registered(const std::string& entry) {
    std::string name = entry.substr(entry.find(' ') + 1);
    if (entry.rfind("component ", 0) == 0) return lw::Registry::instance().find(name) != nullptr;
    if (entry.rfind("behaviour ", 0) == 0) return lw::BehaviourRegistry::instance().find(name) != nullptr;
    const auto& services = lw::ServiceRegistry::entries();
    return std::any_of(services.begin(), services.end(), [&](const auto& s) { return s.name == name; });
}

}  // namespace

// Nothing registers itself as a library loads: a component, behaviour or service left out
// of its library's list would be missing from the game (and on a phone, not even linked).
TEST(RegistrationLists, EveryRegistrationIsOnItsOwnLibrarysListAndInTheRegistry) {
    for (const std::string& dir : libraryDirs()) {
        SCOPED_TRACE(dir);
        Library lib = scan(dir);
        for (const auto& [d, file] : lib.defined) {
            EXPECT_TRUE(lib.listed.count(d)) << file << " defines " << d << " but " << dir
                                             << "/Registrations.cpp does not list it";
            EXPECT_TRUE(registered(d)) << d << " of " << dir << " is not registered at start-up";
        }
        for (const std::string& l : lib.listed)
            EXPECT_TRUE(lib.defined.count(l)) << dir << "/Registrations.cpp lists " << l << ", defined in another library";
        // The message is evaluated only when the expectation fails, so front() is never called on
        // an empty vector.
        EXPECT_TRUE(lib.local.empty()) << lib.local.front()
                                       << " registers as the program loads, which a library's code may not count on";
    }
}

TEST(RegistrationLists, TheScanSeesTheShippedTypes) {
    // A scan that found nothing would pass the test above without looking.
    Library physics = scan("engine/physics");
    EXPECT_TRUE(physics.defined.count("component BoxCollider"));
    EXPECT_TRUE(physics.defined.count("service Physics"));
    Library game = scan("game");
    // These two reach what the physics checks do not: the behaviour pattern and the reading of a
    // Registrations.cpp list.
    EXPECT_TRUE(game.defined.count("behaviour ZombieChasingState"));
    EXPECT_TRUE(game.listed.count("component levelMenu"));
}
