/*
 * Tests how JSON scenes and templates become live objects, and how mistakes in them are reported.
 * Templates and scenes are added to a TestWorld, compile() checks them and throws ContentError on
 * a mistake, and loadFirstScene() or instantiate() then creates objects whose Probe fields show
 * what was set. Broken content is expected to fail at compile(), before a scene is loaded; bad
 * settings are refused as soon as they are set.
 */
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "engine/core/World.h"
#include "tests/core/Probe.h"
#include "engine/ui/Button.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::test::Probe;
using lw::test::TestWorld;

TEST(Content, ScenesSetFieldsAndResolveReferences) {
    TestWorld w;
    // Paths inside a template start at its root, not at the object that holds the component. "."
    // on the Hand's Probe therefore means the root, and "Hand" on the root's Probe means the
    // child.
    w.addTemplate("Thing", json::parse(R"({"name": "Thing", "tag": "Enemy", "components": [
        {"type": "Probe", "label": "root", "buddy": "Hand"}],
        "children": [{"name": "Hand", "components": [{"type": "Probe", "label": "hand", "target": "."}]}]})"));
    // The spawner refers to objects that come later in the list, to an inactive one, and to a
    // child that exists only through the template. Resolving must therefore wait until the whole
    // scene is known.
    w.addScene("Scenes/Level01", json::parse(R"([
        {"name": "Spawner", "position": [1, 2, 3], "components": [
            {"type": "Probe", "label": "spawner", "counter": 7, "speed": 2.5, "flag": true,
             "target": "World/Crate", "buddy": "Boss/Hand"}]},
        {"name": "World", "children": [{"name": "Crate", "layer": "Ignore Raycast", "active": false}]},
        {"template": "Thing", "name": "Boss", "position": [0, 0, 9]}
    ])"));
    w.compile();
    // The scene was added as "Scenes/Level01", yet its last path part is enough to find it.
    ASSERT_TRUE(w->loadFirstScene("Level01"));
    auto* spawner = w->findActive("Spawner")->getComponent<Probe>();
    EXPECT_EQ(spawner->counter, 7);
    EXPECT_FLOAT_EQ(spawner->speed, 2.5f);
    EXPECT_TRUE(spawner->flag);
    EXPECT_EQ(spawner->target.get(), w->findByPath("World/Crate"));
    // The layer is written by name in the scene and stored as a number; "Ignore Raycast" is 2.
    EXPECT_EQ(spawner->target->layer(), 2);
    // The path names an object, but buddy is a component reference, so it resolves to the Probe on
    // that object.
    EXPECT_EQ(spawner->buddy.get(), w->findByPath("Boss/Hand")->getComponent<Probe>());
    EXPECT_EQ(spawner->object().transform().position(), (lw::Vec3{1, 2, 3}));
    // The template's own references stay relative to its root.
    auto* boss = w->findActive("Boss");
    EXPECT_EQ(boss->tag(), "Enemy");
    EXPECT_EQ(boss->getComponent<Probe>()->buddy.get(), boss->find("Hand")->getComponent<Probe>());
    // The instance is called Boss and no longer Thing, and the root reference still leads to it.
    EXPECT_EQ(boss->find("Hand")->getComponent<Probe>()->target.get(), boss);
}

TEST(Content, TemplatesInstanceAtAPose) {
    TestWorld w;
    w.addTemplate("Bullet", json::parse(R"({"name": "Bullet", "components": [{"type": "Probe", "counter": 3}],
        "children": [{"name": "Trail", "position": [0, 0, -1]}]})"));
    w.compile();
    const lw::Template* t = w->content().findTemplate("Bullet");
    ASSERT_NE(t, nullptr);
    auto* b = w->instantiate(*t, {5, 0, 0}, lw::Quat::euler(0, 90, 0));
    EXPECT_EQ(b->getComponent<Probe>()->counter, 3);
    // A yaw of 90 degrees turns local +z to world +x, so the trail's (0, 0, -1) becomes (-1, 0, 0)
    // and lands at x = 5 - 1 = 4, z = 0.
    lw::Vec3 trail = b->find("Trail")->transform().position();
    EXPECT_NEAR(trail.x, 4.f, 1e-5);
    EXPECT_NEAR(trail.z, 0.f, 1e-5);
}

TEST(Content, MistakesNameFileObjectAndField) {
    struct Case {
        const char* scene;
        // Path of the object at fault from the scene root, such as P/Q for a nested one.
        const char* object;
        // A component's field is given as "Type.field", an object's own key by its bare name.
        const char* field;
        // Needs to be only a part of the reported reason, so the wording around it may change.
        const char* reason;
    };
    // The integer field refuses 1.5 instead of cutting it to 1. The "buddy" case has a valid path,
    // but the object there lacks the needed component, which is a different error from a path that
    // leads nowhere.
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
    };
    for (auto& c : cases) {
        TestWorld w;
        w.addScene("Broken", json::parse(c.scene));
        try {
            w.compile();
            // Reached only if compile() did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error for " << c.scene;
        } catch (const lw::ContentError& e) {
            // The scene comes from memory, but the error names the file that "Broken" would have
            // in the content folder.
            EXPECT_EQ(e.file(), "scenes/Broken.json") << c.scene;
            EXPECT_EQ(e.objectPath(), c.object) << c.scene;
            EXPECT_EQ(e.field(), c.field) << c.scene;
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(Content, AnInstanceOverridesFieldsInsideItsTemplate) {
    TestWorld w;
    w.addTemplate("Rig", json::parse(R"({"name": "Rig", "components": [{"type": "Probe", "counter": 1, "label": "rig"}],
        "children": [{"name": "Eye", "components": [{"type": "Probe", "counter": 2, "speed": 1.5}]}]})"));
    // An override without "object" applies to the instance's root; "object" is a path below that
    // root. Only the listed fields change.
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
    // An override belongs to the scene, so its "Canvas" is looked up there; the template has no
    // such object.
    EXPECT_EQ(hero->target.get(), w->findActive("Canvas"));  // scene paths, not the template's
    EXPECT_EQ(eye->counter, 20);
    EXPECT_FLOAT_EQ(eye->speed, 1.5f);
    // Another instance of the same template is untouched.
    EXPECT_EQ(w->findByPath("Plain/Eye")->getComponent<Probe>()->counter, 2);

    // Each pair is one object node and a part of the expected message. The last node puts
    // "counter" beside "component" instead of inside "fields", which is refused and not silently
    // ignored.
    const char* const bad[][2] = {
        {R"({"name": "A", "overrides": []})", "only a template instance"},
        {R"({"template": "Rig", "overrides": [{"object": "Ear", "component": "Probe", "fields": {}}]})", "no object 'Ear'"},
        {R"({"template": "Rig", "overrides": [{"component": "Button", "fields": {}}]})", "no component 'Button'"},
        {R"({"template": "Rig", "overrides": [{"component": "Probe", "fields": {"colour": 1}}]})", "no field 'colour'"},
        {R"({"template": "Rig", "overrides": [{"component": "Probe", "counter": 3}]})", "\"fields\""},
    };
    for (auto& [node, reason] : bad) {
        TestWorld b;
        // This Rig has an Eye but no Ear, and a Probe but no Button, which is what the cases above
        // rely on.
        b.addTemplate("Rig", json::parse(R"({"name": "Rig", "components": [{"type": "Probe"}], "children": [{"name": "Eye"}]})"));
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
    // Refused are paths that climb out, also from the middle as in a/../../b, absolute paths,
    // doubled slashes and backslashes.
    for (const char* bad : {"../outside", "/etc/passwd", "a/../../b", "a//b", "a\\b", ""})
        EXPECT_FALSE(lw::ContentLibrary::safeRelativePath(bad)) << bad;
    EXPECT_TRUE(lw::ContentLibrary::safeRelativePath("scenes/Scenes/Level01.json"));
    TestWorld w;
    // The build list is checked by setSettings itself, without a compile().
    EXPECT_THROW(w->content().setSettings(json::parse(R"({"buildList": ["../../etc/x"]})")), lw::ContentError);
}

TEST(Content, ATemplateCannotContainItself) {
    TestWorld w;
    w.addTemplate("Loop", json::parse(R"({"name": "Loop", "children": [{"template": "Loop"}]})"));
    // No scene uses the template, and compile() must still refuse it; expanding Loop would
    // otherwise go on without end.
    EXPECT_THROW(w.compile(), lw::ContentError);
}

TEST(Content, ButtonBindingsAreCheckedAtLoad) {
    TestWorld w;
    w.addScene("Menu", json::parse(R"([{"name": "Menu", "components": [{"type": "Probe"}]},
        {"name": "Play", "components": [{"type": "Button", "onClick": [
            {"target": "Menu", "component": "Probe", "operation": "Add", "arg": 2},
            {"target": "Menu", "component": "Probe", "operation": "Ping"}]}]}])"));
    w.compile();
    ASSERT_TRUE(w->loadFirstScene(0));
    auto* probe = w->findActive("Menu")->getComponent<Probe>();
    auto* button = w->findActive("Play")->getComponent<lw::Button>();
    int runtime = 0;
    // The id is the handle for taking this listener off again; the bindings from the content have
    // none here.
    int id = button->addListener([&] { ++runtime; });
    EXPECT_TRUE(button->click());
    // The click ran the content binding with its "arg" of 2 and the run-time listener, once each.
    EXPECT_EQ(probe->counter, 2);
    EXPECT_EQ(runtime, 1);
    button->removeListener(id);
    button->interactable = false;
    // A button that is not interactable returns false and runs nothing. The later count confirms
    // it: 2 + 2 = 4, where a hidden third run would give 6.
    EXPECT_FALSE(button->click());
    button->interactable = true;
    button->click();
    EXPECT_EQ(probe->counter, 4) << "content bindings stay when run-time listeners go";
    EXPECT_EQ(runtime, 1);

    // An operation that takes an argument must get one, and one that takes none must not. Unknown
    // operations and components that the target does not have are refused as well, all at
    // compile() and not at the first click.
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
