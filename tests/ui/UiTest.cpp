#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/InputScript.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace lw {

// Writes down every pointer event its element gets.
class PointerProbe : public Component, public PointerHandler {
public:
    std::vector<std::string> events;
    std::vector<Vec2> deltas;
    void onPointerDown(const PointerEvent&) override { events.push_back("down"); }
    void onDrag(const PointerEvent& e) override {
        events.push_back("drag");
        deltas.push_back(e.delta);
    }
    void onPointerUp(const PointerEvent&) override { events.push_back("up"); }
};

}  // namespace lw

LW_REGISTER_LOCAL_AS(lw::PointerProbe, PointerProbe) {}

namespace {

using lw::Rect;
using lw::Vec2;
using nlohmann::json;

json rectNode(const std::string& name, json rect, json extra = json::array(), json children = json::array()) {
    json comps = json::array({json::object({{"type", "RectElement"}})});
    for (auto& [k, v] : rect.items()) comps[0][k] = v;
    for (auto& c : extra) comps.push_back(c);
    return {{"name", name}, {"components", comps}, {"children", children}};
}

json canvasNode(const std::string& name, json children, int order = 0) {
    return {{"name", name},
            {"components", json::array({{{"type", "Canvas"}, {"matchWidthOrHeight", 0.5}, {"sortingOrder", order}}})},
            {"children", children}};
}

struct Ui {
    lw::test::TestWorld w;
    lw::UiSystem* ui = nullptr;
    explicit Ui(json objects, int screenW = 1920, int screenH = 1080) {
        w.installServices();
        w->service<lw::Screen>()->setSize(screenW, screenH);
        w.addScene("Scene", objects);
        w.compile();
        w->loadFirstScene(0);
        ui = w->service<lw::UiSystem>();
        w.step();
    }
    lw::SceneObject* at(const std::string& path) { return w->findByPath(path); }
    Rect rect(const std::string& path) { return *ui->screenRect(*at(path)); }
};

void expectRect(const Rect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f);
    EXPECT_NEAR(r.min.y, min.y, 0.01f);
    EXPECT_NEAR(r.max.x, max.x, 0.01f);
    EXPECT_NEAR(r.max.y, max.y, 0.01f);
}

TEST(CanvasLayout, OneLayoutServesWideAndTallScreensInBothOrientations) {
    struct Case {
        int w, h;
        float scale;  // geometric blend of width and height ratios at match 0.5
    };
    const Case cases[] = {
        {1920, 1080, 1.f},                     // 16:9 landscape: the reference
        {2400, 1080, std::sqrt(1.25f)},        // 20:9 landscape
        {1080, 1920, 1.f},                     // 16:9 portrait
        {1080, 2400, std::sqrt(1.25f)},        // 20:9 portrait
        {3840, 2160, 2.f},                     // 16:9 at twice the pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        json corner = rectNode("Corner", {{"anchorMin", {1, 1}}, {"anchorMax", {1, 1}}, {"pivot", {1, 1}},
                                          {"anchoredPosition", {-20, -20}}, {"sizeDelta", {200, 100}}});
        json fill = rectNode("Fill", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-40, -40}}});
        json centre = rectNode("Centre", {{"anchoredPosition", {0, -150}}, {"sizeDelta", {420, 110}}});
        json bottom = rectNode("Bottom", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}},
                                          {"sizeDelta", {0, 90}}});
        Ui u(json::array({canvasNode("Canvas", {corner, fill, centre, bottom})}), c.w, c.h);
        float s = c.scale;
        float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
        EXPECT_NEAR(u.at("Canvas")->getComponent<lw::Canvas>()->scaleFactor({W, H}), s, 1e-4f);
        expectRect(u.rect("Canvas/Corner"), {W - 20 * s - 200 * s, H - 20 * s - 100 * s}, {W - 20 * s, H - 20 * s});
        expectRect(u.rect("Canvas/Fill"), {20 * s, 20 * s}, {W - 20 * s, H - 20 * s});
        expectRect(u.rect("Canvas/Centre"), {W / 2 - 210 * s, H / 2 - 150 * s - 55 * s},
                   {W / 2 + 210 * s, H / 2 - 150 * s + 55 * s});
        expectRect(u.rect("Canvas/Bottom"), {0, 0}, {W, 90 * s});
        // The centred button fits on every one of these screens.
        Rect b = u.rect("Canvas/Centre");
        EXPECT_TRUE(b.min.x >= 0 && b.max.x <= W && b.min.y >= 0 && b.max.y <= H);
    }
}

TEST(CanvasLayout, MatchFollowsWidthOrHeight) {
    lw::Canvas c;
    EXPECT_NEAR((c.matchWidthOrHeight = 0.f, c.scaleFactor({2400, 1080})), 1.25f, 1e-5f);
    EXPECT_NEAR((c.matchWidthOrHeight = 1.f, c.scaleFactor({2400, 1080})), 1.f, 1e-5f);
    EXPECT_NEAR((c.matchWidthOrHeight = 1.f, c.scaleFactor({1280, 720})), 720.f / 1080.f, 1e-5f);
}

TEST(HitTest, FindsTheElementUnderThePointAndLetsLabelsThrough) {
    json panel = rectNode("Panel", {{"sizeDelta", {400, 200}}}, json::array({{{"type", "Image"}}}),
                          json::array({rectNode("Label", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                                                json::array({{{"type", "Text"}, {"text", "Hi"}}}))}));
    json label = rectNode("Caption", {{"anchoredPosition", {0, 400}}, {"sizeDelta", {400, 100}}},
                          json::array({{{"type", "Text"}, {"text", "Wave 1"}}}));
    json ghost = rectNode("Ghost", {{"anchoredPosition", {600, 0}}, {"sizeDelta", {100, 100}}},
                          json::array({{{"type", "Image"}, {"raycastTarget", false}}}));
    Ui u(json::array({canvasNode("Canvas", {panel, label, ghost})}));
    struct Case {
        Vec2 point;
        const char* hit;  // path, or "" for nothing
    };
    const Case cases[] = {
        {{960, 540}, "Canvas/Panel"},        // the label on it lets the press reach the panel
        {{760, 440}, "Canvas/Panel"},        // the corner: edges count
        {{759, 540}, ""},                    // just outside
        {{960, 940}, ""},                    // a caption alone catches nothing
        {{1560, 540}, ""},                   // an image that lets the pointer through
    };
    for (const Case& c : cases) {
        lw::SceneObject* hit = u.ui->hitTest(c.point);
        EXPECT_EQ(hit ? hit->path() : std::string(), c.hit) << c.point.x << "," << c.point.y;
        EXPECT_EQ(u.ui->isOverUI(c.point), *c.hit != 0);
    }
    // The pointer-over-UI test for a finger follows that finger.
    u.w.input().feedTouch(3, lw::TouchPhase::Began, {960, 540});
    u.w.input().feedTouch(4, lw::TouchPhase::Began, {100, 100});
    u.w.step();
    EXPECT_TRUE(u.ui->isPointerOverUI(3));
    EXPECT_FALSE(u.ui->isPointerOverUI(4));
    EXPECT_FALSE(u.ui->isPointerOverUI(9));  // no such finger
    // Hidden elements are not there to hit.
    u.at("Canvas/Panel")->setActive(false);
    EXPECT_EQ(u.ui->hitTest({960, 540}), nullptr);
}

TEST(HitTest, LaterSiblingsChildrenAndHigherCanvasesAreOnTop) {
    auto img = [] { return json::array({{{"type", "Image"}}}); };
    json back = rectNode("Back", {{"sizeDelta", {400, 400}}}, img(),
                         json::array({rectNode("Child", {{"sizeDelta", {100, 100}}}, img())}));
    json front = rectNode("Front", {{"anchoredPosition", {150, 0}}, {"sizeDelta", {200, 200}}}, img());
    // Created first, but sorted above the other canvas.
    json overlay = canvasNode("Overlay", json::array({rectNode("Popup", {{"anchoredPosition", {-150, 150}}, {"sizeDelta", {100, 100}}}, img())}), 5);
    Ui u(json::array({overlay, canvasNode("Canvas", {back, front})}));
    EXPECT_EQ(u.ui->hitTest({960, 540})->path(), "Canvas/Back/Child");
    EXPECT_EQ(u.ui->hitTest({1130, 540})->path(), "Canvas/Front");   // over Back, later sibling
    EXPECT_EQ(u.ui->hitTest({860, 540})->path(), "Canvas/Back");
    EXPECT_EQ(u.ui->hitTest({810, 690})->path(), "Overlay/Popup");
    // Draw order is the same order, back to front.
    std::vector<std::string> order;
    for (auto& e : u.ui->layout()) order.push_back(e.object->path());
    EXPECT_EQ(order, (std::vector<std::string>{"Canvas", "Canvas/Back", "Canvas/Back/Child", "Canvas/Front",
                                               "Overlay", "Overlay/Popup"}));
}

struct ButtonScene : Ui {
    int clicks = 0;
    ButtonScene()
        : Ui(json::array({canvasNode(
              "Canvas", {rectNode("Play", {{"sizeDelta", {400, 100}}}, json::array({{{"type", "Image"}}, {{"type", "Button"}}}),
                                  json::array({rectNode("Label", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                                                        json::array({{{"type", "Text"}, {"text", "Play"}}}))})),
                         rectNode("Area", {{"anchoredPosition", {0, 300}}, {"sizeDelta", {300, 200}}},
                                  json::array({{{"type", "Image"}}, {{"type", "PointerProbe"}}}))})})) {
        button()->addListener([this] { ++clicks; });
    }
    lw::Button* button() { return at("Canvas/Play")->getComponent<lw::Button>(); }
    lw::PointerProbe* probe() { return at("Canvas/Area")->getComponent<lw::PointerProbe>(); }
    void touch(int id, lw::TouchPhase ph, Vec2 p) {
        w.input().feedTouch(id, ph, p);
        w.step();
    }
};

TEST(Buttons, APressAndReleaseOnTheButtonClicksAndADisabledOneIgnoresIt) {
    ButtonScene s;
    // A finger on the label clicks the button under it.
    s.touch(1, lw::TouchPhase::Began, {1000, 540});
    EXPECT_TRUE(s.button()->pressed());
    s.touch(1, lw::TouchPhase::Ended, {1000, 540});
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FALSE(s.button()->pressed());
    // Sliding off before lifting is no click.
    s.touch(1, lw::TouchPhase::Began, {1000, 540});
    s.touch(1, lw::TouchPhase::Moved, {1000, 800});
    s.touch(1, lw::TouchPhase::Ended, {1000, 800});
    EXPECT_EQ(s.clicks, 1);
    // The mouse (not acting as a finger) clicks as well.
    s.w.input().feedMousePosition({960, 540});
    s.w.input().feedMouseButton(0, true);
    s.w.step();
    s.w.input().feedMouseButton(0, false);
    s.w.step();
    EXPECT_EQ(s.clicks, 2);
    // With the cursor locked for mouse look the mouse is at the centre: a click where the
    // pointer was left presses nothing there.
    s.w.input().setCursorLocked(true);
    s.w.input().feedMousePosition({960, 840});  // over the probe area
    s.w.input().feedMouseButton(0, true);
    s.w.step();
    s.w.input().feedMouseButton(0, false);
    s.w.step();
    EXPECT_TRUE(s.probe()->events.empty());
    EXPECT_EQ(s.clicks, 3);  // the button under the centre took it
    s.w.input().setCursorLocked(false);
    // Not interactable: the press is ignored, by fingers and by scripted clicks alike.
    s.button()->interactable = false;
    s.touch(1, lw::TouchPhase::Began, {960, 540});
    EXPECT_FALSE(s.button()->pressed());
    s.touch(1, lw::TouchPhase::Ended, {960, 540});
    EXPECT_EQ(s.ui->clickAt({960, 540}), nullptr);
    EXPECT_EQ(s.clicks, 3);
    EXPECT_EQ(s.button()->stateTint(), s.button()->disabledColor);
    s.button()->interactable = true;
    EXPECT_EQ(s.ui->clickAt({960, 540}), s.button());
    EXPECT_EQ(s.clicks, 4);
}

TEST(PointerEvents, DownDragUpGoToTheElementThePointerWentDownOn) {
    ButtonScene s;
    s.touch(2, lw::TouchPhase::Began, {960, 840});
    s.w.step();  // a frame with the finger held still
    s.touch(2, lw::TouchPhase::Moved, {990, 820});
    s.touch(2, lw::TouchPhase::Moved, {1900, 100});  // far outside the area: still its drag
    s.touch(2, lw::TouchPhase::Ended, {1900, 100});
    EXPECT_EQ(s.probe()->events, (std::vector<std::string>{"down", "drag", "drag", "up"}));
    ASSERT_EQ(s.probe()->deltas.size(), 2u);
    EXPECT_EQ(s.probe()->deltas[0], (Vec2{30, -20}));
    EXPECT_EQ(s.probe()->deltas[1], (Vec2{910, -720}));
    // Two fingers at once: one on the area, one on the button; each keeps its own target.
    s.probe()->events.clear();
    s.w.input().feedTouch(5, lw::TouchPhase::Began, {960, 840});
    s.w.input().feedTouch(6, lw::TouchPhase::Began, {960, 540});
    s.w.step();
    s.touch(5, lw::TouchPhase::Moved, {970, 840});
    s.touch(6, lw::TouchPhase::Ended, {960, 540});
    s.touch(5, lw::TouchPhase::Ended, {970, 840});
    EXPECT_EQ(s.probe()->events, (std::vector<std::string>{"down", "drag", "up"}));
    EXPECT_EQ(s.clicks, 1);
    // Losing focus takes the fingers away: the elements hear the release, nothing clicks.
    s.probe()->events.clear();
    s.w.input().feedTouch(7, lw::TouchPhase::Began, {960, 540});
    s.w.input().feedTouch(8, lw::TouchPhase::Began, {960, 840});
    s.w.step();
    s.w->setFocus(false);
    s.w.step();
    EXPECT_EQ(s.probe()->events, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FALSE(s.button()->pressed());
}

TEST(ScriptedClicks, PressTheButtonCentreThroughTheHitTest) {
    ButtonScene s;
    // A full-screen curtain drawn over the button takes the press.
    lw::SceneObject* curtain = s.w->createObject("Curtain", s.at("Canvas"));
    curtain->addComponent<lw::RectElement>()->anchorMax = {1, 1};
    curtain->getComponent<lw::RectElement>()->anchorMin = {0, 0};
    curtain->getComponent<lw::RectElement>()->sizeDelta = {0, 0};
    curtain->addComponent<lw::Image>();
    auto script = lw::InputScript::parse("2 click Canvas/Play\n3 click Canvas/Play\n", "clicks.txt");
    s.w->addFrameStartHook([&] { script.apply(s.w.world()); });
    s.w.step();  // frame 2
    EXPECT_EQ(s.clicks, 0);
    EXPECT_TRUE(s.w.log().contains("[Input] click on Canvas/Play ignored (not interactable or hidden)"));
    curtain->setActive(false);
    s.w.step();  // frame 3
    EXPECT_EQ(s.clicks, 1);
    // Something that is not on a canvas cannot be clicked, and the script says where.
    s.w->createObject("Loose")->addComponent<lw::Button>();
    auto bad = lw::InputScript::parse(std::to_string(s.w->time().frameCount()) + " click Loose\n", "bad.txt");
    try {
        bad.apply(s.w.world());
        FAIL() << "clicked";
    } catch (const lw::InputScript::Error& e) {
        EXPECT_STREQ(e.what(), "bad.txt:1: click: 'Loose' is not on a canvas");
    }
}

TEST(Sprites, NamedShapesAreDrawnAndUnknownNamesAreReported) {
    for (const char* name : {"rounded", "circle", "padlock", "arrow", "crosshair", "bullet"}) {
        ASSERT_TRUE(lw::Sprites::exists(name)) << name;
        auto px = lw::Sprites::draw(name, 64, 64);
        int opaque = 0, clear = 0;
        for (size_t i = 3; i < px.size(); i += 4) {
            if (px[i] > 200) ++opaque;
            if (px[i] < 20) ++clear;
        }
        EXPECT_GT(opaque, 64) << name;  // there is a shape
        EXPECT_GT(clear, 64) << name;   // and space around it
    }
    // A circle is solid in the middle and clear in the corner.
    EXPECT_GT(lw::Sprites::coverage("circle", 32, 32, 64, 64), 0.99f);
    EXPECT_LT(lw::Sprites::coverage("circle", 1, 1, 64, 64), 0.01f);
    Ui u(json::array({canvasNode("Canvas", {rectNode("Icon", {}, json::array({{{"type", "Image"}, {"sprite", "padlok"}}}))})}));
    EXPECT_TRUE(u.w.log().contains("[UI] Canvas/Icon: unknown sprite 'padlok', drawn as a plain rectangle"));
}

}  // namespace
