/*
 * Feeds JSON templates, scenes and settings to a world and checks both what they build and how bad
 * content is refused. The usual order is to register content in memory, call compile, and only
 * then load a scene or instantiate a template, with the fields of a Probe component showing what
 * the JSON became. Tests of bad content catch a ContentError and compare its parts, such as file,
 * object path, field and reason. ContentFolder takes another road: it writes a real folder and
 * loads it, for conditions that exist only on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/core/CompileContext.h"
#include "engine/core/ContentArchive.h"
#include "engine/core/ContentError.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "tests/core/Probe.h"
#include "engine/ui/Button.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::test::Probe;
using lw::test::TestWorld;

TEST(Content, ScenesSetFieldsAndResolveReferences) {
    TestWorld w;
    // The child's target "." has to come out as the template's root, not as Hand itself, because
    // paths inside a template start at that root whichever object holds the field.
    w.addTemplate("Thing", json::parse(R"({"name": "Thing", "tag": "Enemy", "components": [
        {"type": "Probe", "label": "root", "buddy": "Hand"}],
        "children": [{"name": "Hand", "components": [{"type": "Probe", "label": "hand", "target": "."}]}]})"));
    // Spawner comes first yet refers to objects listed after it, so references can only be
    // resolved once the whole scene is known. Boss/Hand exists only through the template instance,
    // and Crate is inactive but must still be found by its path.
    w.addScene("Scenes/Level01", json::parse(R"([
        {"name": "Spawner", "position": [1, 2, 3], "components": [
            {"type": "Probe", "label": "spawner", "counter": 7, "speed": 2.5, "flag": true,
             "target": "World/Crate", "buddy": "Boss/Hand"}]},
        {"name": "World", "children": [{"name": "Crate", "layer": "Ignore Raycast", "active": false}]},
        {"template": "Thing", "name": "Boss", "position": [0, 0, 9]}
    ])"));
    w.compile();
    // The scene was added as "Scenes/Level01" and is loaded by the last part of that name alone.
    ASSERT_TRUE(w->loadFirstScene("Level01"));
    auto* spawner = w->findActive("Spawner")->getComponent<Probe>();
    EXPECT_EQ(spawner->counter, 7);
    EXPECT_FLOAT_EQ(spawner->speed, 2.5f);
    EXPECT_TRUE(spawner->flag);
    EXPECT_EQ(spawner->target.get(), w->findByPath("World/Crate"));
    // The layer was given by name, and "Ignore Raycast" has to come out as number 2.
    EXPECT_EQ(spawner->target->layer(), 2);
    EXPECT_EQ(spawner->buddy.get(), w->findByPath("Boss/Hand")->getComponent<Probe>());
    EXPECT_EQ(spawner->object().transform().position(), (lw::Vec3{1, 2, 3}));
    // The template's own references stay relative to its root.
    auto* boss = w->findActive("Boss");
    EXPECT_EQ(boss->tag(), "Enemy");
    EXPECT_EQ(boss->getComponent<Probe>()->buddy.get(), boss->find("Hand")->getComponent<Probe>());
    EXPECT_EQ(boss->find("Hand")->getComponent<Probe>()->target.get(), boss);
}

TEST(Content, TemplatesInstanceAtAPose) {
    TestWorld w;
    w.addTemplate("Bullet", json::parse(R"({"name": "Bullet", "components": [{"type": "Probe", "counter": 3}],
        "children": [{"name": "Trail", "position": [0, 0, -1]}]})"));
    w.compile();
    const lw::Template* t = w->content().findTemplate("Bullet");
    ASSERT_NE(t, nullptr);
    // The quarter turn about y carries the local -z axis onto world -x. Trail, at (0, 0, -1) under
    // the root, therefore lands at (5 - 1, 0, 0) = (4, 0, 0), which also shows that position()
    // gives the world position and not the local one. The turn is computed in floats, hence the
    // small tolerance below.
    auto* b = w->instantiate(*t, {5, 0, 0}, lw::Quat::euler(0, 90, 0));
    EXPECT_EQ(b->getComponent<Probe>()->counter, 3);
    lw::Vec3 trail = b->find("Trail")->transform().position();
    EXPECT_NEAR(trail.x, 4.f, 1e-5);
    EXPECT_NEAR(trail.z, 0.f, 1e-5);
}

TEST(Content, MistakesNameFileObjectAndField) {
    // One broken scene with the parts its error must carry. The object is the slash-joined path
    // from the scene's top level, such as P/Q. It is empty when the template itself is missing,
    // and "?" stands in for a name that is not a string.
    struct Case {
        const char* scene;
        const char* object;
        const char* field;
        const char* reason;
    };
    // Each scene holds the mistake that its row expects to see reported. The large numbers are
    // picked for what a plain conversion would do: 18446744073709551615 is 2^64 - 1 and would wrap
    // to -1, 4294967296 is 2^32 and would wrap to layer 0 in 32 bits, and 1e300 is far past the
    // largest float, about 3.4e38. A fraction such as 1.5 is refused for an integer field, not cut
    // to 1.
    const Case cases[] = {
        {R"([{"name": "A", "components": [{"type": "Nope"}]}])", "A", "type", "unknown component 'Nope'"},
        {R"([{"name": "A", "components": [{"type": "Probe", "colour": 1}]}])", "A", "Probe.colour", "no field"},
        {R"([{"name": "A", "components": [{"type": "Probe", "counter": "seven"}]}])", "A", "Probe.counter", "expected an integer"},
        {R"([{"name": "A", "components": [{"type": "Probe", "counter": 1.5}]}])", "A", "Probe.counter", "expected an integer"},
        {R"([{"name": "A", "components": [{"type": "Probe", "target": "B/C"}]}])", "A", "Probe.target", "no object at path 'B/C'"},
        {R"([{"name": "A", "components": [{"type": "Probe", "buddy": "B"}]}, {"name": "B"}])", "A", "Probe.buddy", "no component"},
        {R"([{"name": "P", "children": [{"name": "Q", "position": [1, 2]}]}])", "P/Q", "position", "[x, y, z]"},
        {R"([{"name": "A", "layer": "Nowhere"}])", "A", "layer", "layer"},
        {R"([{"name": "A", "colour": "red"}])", "A", "colour", "unknown object key"},
        {R"([{"name": "A", "template": "Missing"}])", "", "template", "no template named 'Missing'"},
        // Numbers the library would hand on wrapped round or turned into infinity.
        {R"([{"name": "A", "components": [{"type": "Probe", "counter": 18446744073709551615}]}])", "A", "Probe.counter",
         "integer out of range"},
        {R"([{"name": "A", "components": [{"type": "Probe", "speed": 1e300}]}])", "A", "Probe.speed", "number out of range"},
        {R"([{"name": "A", "layer": 4294967296}])", "A", "layer", "expected a layer number 0-31"},
        {R"([{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B", "components": [{"type": "Button",
            "onClick": [{"target": "A", "component": "Probe", "operation": "Add", "arg": 18446744073709551615}]}]}])",
         "B", "Button.onClick", "takes an integer"},
        {R"([{"name": 7, "tag": "x", "colour": 1}])", "?", "colour", "unknown object key"},
    };
    for (auto& c : cases) {
        // A new world for each row keeps the broken scene the only content, so an error can't come
        // from an earlier row.
        TestWorld w;
        w.addScene("Broken", json::parse(c.scene));
        try {
            w.compile();
            // Without this line a scene that compiles would pass unnoticed, since the checks stand
            // in the catch block. The failure is not fatal, so the remaining rows still run.
            ADD_FAILURE() << "no error for " << c.scene;
        } catch (const lw::ContentError& e) {
            EXPECT_EQ(e.file(), "scenes/Broken.json") << c.scene;
            EXPECT_EQ(e.objectPath(), c.object) << c.scene;
            EXPECT_EQ(e.field(), c.field) << c.scene;
            // Only a part of the reason is compared, so the wording around it may change without
            // touching the table.
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(Content, AnInstanceOverridesFieldsInsideItsTemplate) {
    TestWorld w;
    w.addTemplate("Rig", json::parse(R"({"name": "Rig", "components": [{"type": "Probe", "counter": 1, "label": "rig"}],
        "children": [{"name": "Eye", "components": [{"type": "Probe", "counter": 2, "speed": 1.5}]}]})"));
    // An override with "object" reaches a child by its path below the instance, and one without it
    // applies to the instance's root. Hero uses both forms, while Plain uses none and shows that
    // the shared template was not changed.
    w.addScene("Scenes/Level01", json::parse(R"([
        {"name": "Canvas"},
        {"template": "Rig", "name": "Hero", "overrides": [
            {"object": "Eye", "component": "Probe", "fields": {"counter": 20}},
            {"component": "Probe", "fields": {"label": "hero", "target": "Canvas"}}]},
        {"template": "Rig", "name": "Plain"}
    ])"));
    w.compile();
    ASSERT_TRUE(w->loadFirstScene("Level01"));
    auto* hero = w->findActive("Hero")->getComponent<Probe>();
    auto* eye = w->findByPath("Hero/Eye")->getComponent<Probe>();
    EXPECT_EQ(hero->label, "hero");
    EXPECT_EQ(hero->counter, 1);  // what the override leaves out keeps the template's value
    EXPECT_EQ(hero->target.get(), w->findActive("Canvas"));  // scene paths, not the template's
    EXPECT_EQ(eye->counter, 20);
    EXPECT_FLOAT_EQ(eye->speed, 1.5f);
    // Another instance of the same template is untouched.
    EXPECT_EQ(w->findByPath("Plain/Eye")->getComponent<Probe>()->counter, 2);

    // Each row pairs one scene object with words its error must contain. The last row puts counter
    // beside "component" instead of inside "fields", which must be an error and not an override
    // that silently does nothing.
    const char* const bad[][2] = {
        {R"({"name": "A", "overrides": []})", "only a template instance"},
        {R"({"template": "Rig", "overrides": [{"object": "Ear", "component": "Probe", "fields": {}}]})", "no object 'Ear'"},
        {R"({"template": "Rig", "overrides": [{"component": "Button", "fields": {}}]})", "no component 'Button'"},
        {R"({"template": "Rig", "overrides": [{"component": "Probe", "fields": {"colour": 1}}]})", "no field 'colour'"},
        {R"({"template": "Rig", "overrides": [{"component": "Probe", "counter": 3}]})", "\"fields\""},
    };
    for (auto& [node, reason] : bad) {
        TestWorld b;
        b.addTemplate("Rig", json::parse(R"({"name": "Rig", "components": [{"type": "Probe"}], "children": [{"name": "Eye"}]})"));
        // The rows hold a bare object, so brackets are added to make the list that a scene
        // consists of.
        b.addScene("Broken", json::parse(std::string("[") + node + "]"));
        try {
            b.compile();
            ADD_FAILURE() << "no error for " << node;
        } catch (const lw::ContentError& e) {
            EXPECT_EQ(e.file(), "scenes/Broken.json");
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

TEST(Content, PathsStayInsideTheContentFolder) {
    // The names cover climbing out at once, an absolute path, climbing out halfway (a/../../b
    // steps into a, back, and then above the start), an empty part between slashes, and a
    // backslash.
    for (const char* bad : {"../outside", "/etc/passwd", "a/../../b", "a//b", "a\\b", ""})
        EXPECT_FALSE(lw::ContentArchive::safeName(bad)) << bad;
    EXPECT_TRUE(lw::ContentArchive::safeName("scenes/Scenes/Level01.json"));
    TestWorld w;
    // The build list is checked as soon as the settings are handed over, so the error must come
    // without a call to compile.
    EXPECT_THROW(w->content().setSettings(json::parse(R"({"buildList": ["../../etc/x"]})")), lw::ContentError);
}

TEST(Content, ATemplateCannotContainItself) {
    TestWorld w;
    // No scene uses Loop, so compile has to find the cycle while going through the templates
    // themselves. Following the child without such a check would never end.
    w.addTemplate("Loop", json::parse(R"({"name": "Loop", "children": [{"template": "Loop"}]})"));
    EXPECT_THROW(w.compile(), lw::ContentError);
}

TEST(Content, ButtonBindingsAreCheckedAtLoad) {
    TestWorld w;
    // Both bindings aim at the Probe on another object. Add takes an argument and Ping takes none,
    // and the table of bad bindings further down breaks that rule in both directions.
    w.addScene("Menu", json::parse(R"([{"name": "Menu", "components": [{"type": "Probe"}]},
        {"name": "Play", "components": [{"type": "Button", "onClick": [
            {"target": "Menu", "component": "Probe", "operation": "Add", "arg": 2},
            {"target": "Menu", "component": "Probe", "operation": "Ping"}]}]}])"));
    w.compile();
    // Here the scene is chosen by its index, where other tests give a name.
    ASSERT_TRUE(w->loadFirstScene(0));
    auto* probe = w->findActive("Menu")->getComponent<Probe>();
    auto* button = w->findActive("Play")->getComponent<lw::Button>();
    int runtime = 0;
    int id = button->addListener([&] { ++runtime; });
    // The first click runs the content binding and the run-time listener together: Add brings
    // counter from 0 to 2, and the lambda raises runtime to 1.
    EXPECT_TRUE(button->click());
    EXPECT_EQ(probe->counter, 2);
    EXPECT_EQ(runtime, 1);
    button->removeListener(id);
    // A button that is not interactable reports false and runs nothing. Of the three clicks two
    // count, so counter ends at 2 + 2 = 4; had the middle one reached the binding it would be 6.
    button->interactable = false;
    EXPECT_FALSE(button->click());
    button->interactable = true;
    button->click();
    EXPECT_EQ(probe->counter, 4) << "content bindings stay when run-time listeners go";
    EXPECT_EQ(runtime, 1);

    // In order: Add without its argument, Ping with one it does not take, an operation Probe does
    // not have, and a Button asked of Menu, which holds only a Probe. All must fail in compile,
    // before anyone can click.
    for (const char* bad : {R"({"target": "Menu", "component": "Probe", "operation": "Add"})",
                            R"({"target": "Menu", "component": "Probe", "operation": "Ping", "arg": 1})",
                            R"({"target": "Menu", "component": "Probe", "operation": "Fly"})",
                            R"({"target": "Menu", "component": "Button", "operation": "click"})"}) {
        TestWorld w2;
        w2.addScene("Menu", json::parse(std::string(R"([{"name": "Menu", "components": [{"type": "Probe"}]},
            {"name": "B", "components": [{"type": "Button", "onClick": [)") + bad + "]}]}]"));
        EXPECT_THROW(w2.compile(), lw::ContentError) << bad;
    }
}

namespace {

// Reads its field through the JSON library without looking first, as a careless check may.
struct Careless : lw::Component {
    int n = 0;
};

// A content folder on disk with one scene, for what only files can hold.
struct ContentFolder {
    // Every ContentFolder has its own temporary directory, so what one case leaves there is not
    // seen by the next.
    lw::test::TempDir dir;
    // The build list names Level, which matches the scenes/Level.json that scene() writes. A case
    // that needs other settings has to replace this file.
    ContentFolder() { lw::test::writeFile(dir.file("settings.json"), R"({"buildList": ["Level"]})"); }
    void scene(const std::string& text) { lw::test::writeFile(dir.file("scenes/Level.json"), text); }
    // Call this last, after the case has put its files in place, because the index is written and
    // the folder read here. The error must come from load itself, as compile is not called. If
    // loading succeeds, a failure is recorded and an error with empty parts is returned, so the
    // caller's comparisons fail as well.
    lw::ContentError loadError() {
        TestWorld w;
        lw::test::writeContentIndex(dir.path());
        try {
            w->content().load(dir.path());
        } catch (const lw::ContentError& e) {
            return e;
        }
        ADD_FAILURE() << "loaded";
        return lw::ContentError("", "", "", "");
    }
};

std::string nested(size_t depth, const std::string& inside = "") {
    // For example, nested(2, "7") gives [[7]].
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

}  // namespace

LW_REGISTER_LOCAL_AS(Careless, Careless) {
    // Calling at() with a key on a value that is not an object makes the JSON library throw its
    // own exception type. The scene below sets n to 3, so this line throws whenever that field is
    // checked.
    t.field("n", &Careless::n, [](const json& j, lw::CompileContext&) { (void)j.at("missing"); });
}

TEST(Content, ErrorsOfTheJsonLibraryAreContentErrors) {
    TestWorld w;
    // The component sits on a child so that the wrapped error has to show the full path A/B, not
    // just the name of the nearest object.
    w.addScene("Broken", json::parse(R"([{"name": "A", "children": [{"name": "B",
        "components": [{"type": "Careless", "n": 3}]}]}])"));
    try {
        w.compile();
        ADD_FAILURE() << "no error";
    } catch (const lw::ContentError& e) {
        EXPECT_EQ(e.file(), "scenes/Broken.json");
        EXPECT_EQ(e.objectPath(), "A/B");
        EXPECT_EQ(e.field(), "Careless.n");
        // The library starts its messages with a tag in brackets holding the exception's name and
        // number. That tag must be gone, while the useful words after it stay.
        EXPECT_EQ(e.reason().find("[json.exception"), std::string::npos) << e.what();
        EXPECT_NE(e.reason().find("cannot use at() with number"), std::string::npos) << e.what();
    }
}

TEST(Content, FilesThatWouldCrashOrHangTheLoaderAreContentErrors) {
    // make changes a fresh folder before it is loaded; file and reason are what the resulting
    // error must name.
    struct Case {
        std::string what;
        std::function<void(ContentFolder&)> make;
        std::string file, reason;
    } cases[] = {
        {"a number beyond a double",
         [](ContentFolder& c) {
             c.scene(R"({"objects": [{"name": "Spawner", "components": [
                 {"type": "Probe", "counter": 1e999}]}]})");
         },
         "scenes/Level.json", "not valid JSON: line 2, column 47: number overflow parsing '1e999'"},
        // Each of these used to overflow the stack: the compiler's recursion through the
        // objects, the error message's dump of the value, the copy of the settings.
        {"objects 20,000 deep",
         [](ContentFolder& c) {
             // All openers come first and then all closers. Each object adds two JSON levels,
             // itself and its children list, which makes about 40,000 and so passes the limit of
             // 256 long before the text ends.
             std::string objects;
             for (int i = 0; i < 20000; ++i) objects += R"({"name": "A", "children": [)";
             for (int i = 0; i < 20000; ++i) objects += "]}";
             c.scene(R"({"objects": [)" + objects + "]}");
         },
         "scenes/Level.json", "values nested deeper than 256 levels"},
        {"a field value 200,000 lists deep",
         [](ContentFolder& c) {
             c.scene(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "counter": )" + nested(200000) + "}]}]}");
         },
         "scenes/Level.json", "values nested deeper than 256 levels"},
        {"settings a million deep",
         [](ContentFolder& c) {
             // This overwrites the settings written by the constructor. The deep value sits under
             // the key x, so even a value that has nothing to do with the build list must be held
             // to the limit.
             lw::test::writeFile(c.dir.file("settings.json"), R"({"buildList": ["Level"], "x": )" + nested(1000000) + "}");
         },
         "settings.json", "values nested deeper than 256 levels"},
        {"a named pipe for a scene",
         [](ContentFolder& c) {
             std::filesystem::create_directories(c.dir.file("scenes"));
             // Opening a pipe for reading normally waits until someone opens it for writing, which
             // nobody does here, so a loader that simply opened it would hang the test. A failed
             // ASSERT leaves only this lambda; the case still goes on to loadError.
             ASSERT_EQ(::mkfifo(c.dir.file("scenes/Level.json").c_str(), 0600), 0);
         },
         "scenes/Level.json", "is a named pipe, not a regular file"},
        {"a named pipe for a template",
         [](ContentFolder& c) {
             // A valid, empty scene is needed so that the pipe among the templates is the only
             // thing wrong. Its place in a subfolder shows that templates are looked for below the
             // top level too.
             c.scene(R"({"objects": []})");
             std::filesystem::create_directories(c.dir.file("templates/zombies"));
             ASSERT_EQ(::mkfifo(c.dir.file("templates/zombies/Zombie.json").c_str(), 0600), 0);
         },
         "templates/zombies/Zombie.json", "is a named pipe"},
        {"settings that are a device",
         [](ContentFolder& c) {
             // The constructor has already written settings.json, and a symlink can't be created
             // over an existing file. /dev/zero never reaches an end, so reading it whole would
             // not finish; the reason must name the device behind the link.
             std::filesystem::remove(c.dir.file("settings.json"));
             std::filesystem::create_symlink("/dev/zero", c.dir.file("settings.json"));
         },
         "settings.json", "is a character device, not a regular file"},
        {"a scene too large",
         [](ContentFolder& c) {
             c.scene("");
             // truncate needs an existing file, hence the empty scene before it, and then
             // stretches it to 5 << 20 = 5,242,880 bytes without writing them. That is above 4 MB,
             // which is 4,194,304.
             ASSERT_EQ(::truncate(c.dir.file("scenes/Level.json").c_str(), off_t{5} << 20), 0);
         },
         "scenes/Level.json", "is larger than the 4 MB such a file may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentFolder folder;
        c.make(folder);
        lw::ContentError e = folder.loadError();
        EXPECT_EQ(e.file(), c.file) << e.what();
        EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
    }
}

TEST(Content, ObjectsNestTwoHundredDeepAtMostThroughTemplatesToo) {
    // Each template is shallow; instanced one inside the other they are not.
    TestWorld w;
    // Each template wraps its innermost object in 50 others, and T0 to T3 end in an instance of
    // the next one. An instance takes the place of its template's root, so the scene is 5 x 50 + 1
    // = 251 objects deep, though no template has more than 51 of its own.
    for (int t = 0; t < 5; ++t) {
        json leaf = t < 4 ? json{{"template", "T" + std::to_string(t + 1)}} : json{{"name", "Leaf"}};
        // json::array makes it certain that the result is a list of one item; plain braces around
        // a single JSON value may be taken as a copy of that value.
        for (int i = 0; i < 50; ++i) leaf = {{"name", "N" + std::to_string(i)}, {"children", json::array({leaf})}};
        w.addTemplate("T" + std::to_string(t), leaf);
    }
    w.addScene("Deep", json::array({{{"template", "T0"}}}));
    try {
        w.compile();
        ADD_FAILURE() << "no error";
    } catch (const lw::ContentError& e) {
        EXPECT_NE(e.reason().find("objects nested deeper than 200 levels"), std::string::npos) << e.what();
    }
    TestWorld fine;
    json leaf = {{"name", "Leaf"}};
    // One leaf and 199 wrappers give exactly 200 objects, the deepest scene allowed. In JSON that
    // is 400 levels, so the limit of 256 seen with files does not apply to content added in
    // memory.
    for (int i = 0; i < 199; ++i) leaf = {{"name", "N"}, {"children", json::array({leaf})}};
    fine.addScene("Deep", json::array({leaf}));
    EXPECT_NO_THROW(fine.compile());
}

TEST(Content, MessagesCutWhatTheyQuoteToAReadableLength) {
    const std::string huge(4 << 20, 'x');
    TestWorld w;
    // The same 4 MB string serves as the object's name and as a wrong value for counter, so the
    // message has to shorten both things it quotes.
    w.addScene("Broken", json::array({{{"name", huge}, {"components", json::array({{{"type", "Probe"}, {"counter", huge}}})}}}));
    try {
        w.compile();
        ADD_FAILURE() << "no error";
    } catch (const lw::ContentError& e) {
        const std::string what = e.what();
        EXPECT_LT(what.size(), 1000u);
        EXPECT_NE(what.find("scenes/Broken.json: object 'xxx"), std::string::npos) << what;
        // The cut is made in the middle, leaving the start and the end of the text on either side
        // of the ellipsis.
        EXPECT_NE(what.find("xxx…xxx"), std::string::npos) << what;
        EXPECT_NE(what.find("': field 'Probe.counter': expected an integer, got \"xxx"), std::string::npos) << what;
        // The closing quote has to survive the cut, so a reader can see where the quoted value
        // ends.
        EXPECT_EQ(what.substr(what.size() - 4), "xxx\"");
        EXPECT_EQ(e.objectPath(), huge) << "the parts themselves are kept whole";
    }
}
