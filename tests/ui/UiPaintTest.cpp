#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/FolderArchive.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/MainMenu.h"
#include "tests/support/TestWorld.h"

namespace lw {

// A kind of element the renderer has never heard of: a gauge, its track and a needle turned
// to its value. It only speaks the draw commands.
class TestGauge : public Component, public Graphic {
public:
    float value = 0.5f;
    void paint(const Context& c, Painter& p) const override {
        Painter::Quad track;
        track.rect = c.rect;
        track.sprite = "ring";
        track.color = {0.2f, 0.2f, 0.2f, c.alpha};
        p.quad(track);
        Painter::Quad needle;
        Vec2 mid = c.rect.center();
        needle.rect = {{mid.x - 2, mid.y}, {mid.x + 2, c.rect.max.y}};
        needle.rotation = c.rotation + 90.f - 180.f * value;
        needle.pivot = mid;
        p.quad(needle);
    }
};

}  // namespace lw

LW_REGISTER_LOCAL_AS(lw::TestGauge, TestGauge) { t.field("value", &lw::TestGauge::value); }

namespace {

using lw::Rect;
using lw::Vec2;
using nlohmann::json;

// Writes the commands down as they come.
struct RecordingPainter : lw::Painter {
    struct Command {
        std::string what;  // a quad's sprite ("" plain), or "text:" and the characters
        Rect rect;         // a quad's rectangle, or the run's first glyph's pen position
        lw::Color color;
        float rotation;
        Vec2 pivot;
        std::optional<Rect> clip;
        Vec2 offset;
        int pixelSize = 0;
    };
    std::vector<Command> commands;
    void quad(const Quad& q) override {
        commands.push_back({std::string(q.sprite), q.rect, q.color, q.rotation, q.pivot, q.clip, {}, 0});
    }
    void glyphs(const GlyphRun& run) override {
        std::string text;
        for (auto& g : run.glyphs) text += static_cast<char>(g.codepoint);
        Rect at = run.glyphs.empty() ? Rect{} : Rect{{run.glyphs[0].x, run.glyphs[0].y}, {run.glyphs[0].x, run.glyphs[0].y}};
        commands.push_back({"text:" + text, at, run.color, run.rotation, run.pivot, run.clip, run.offset, run.pixelSize});
    }
};

json rect(json fields) {
    json r = {{"type", "RectElement"}};
    for (auto& [k, v] : fields.items()) r[k] = v;
    return r;
}

// Canvas units are screen pixels on the 1920 x 1080 headless screen.
struct Painted {
    lw::test::TestWorld w;
    explicit Painted(json children) {
        // Labels need the game's fonts.
        w->content().setArchive(std::make_shared<lw::FolderArchive>(LW_CONTENT_DIR));
        w.installServices();
        w.addScene("S", json::array({{{"name", "Canvas"}, {"components", json::array({{{"type", "Canvas"}}})},
                                      {"children", children}}}));
        w.compile();
        w->loadFirstScene(0);
        w.step();
    }
    std::vector<RecordingPainter::Command> paint(float scale = 1.f) {
        RecordingPainter p;
        w->service<lw::UiSystem>()->paint(p, scale);
        return p.commands;
    }
    lw::SceneObject* at(const std::string& path) { return w->findByPath(path); }
};

void expectRect(const Rect& r, Rect want, float eps = 0.01f) {
    EXPECT_NEAR(r.min.x, want.min.x, eps);
    EXPECT_NEAR(r.min.y, want.min.y, eps);
    EXPECT_NEAR(r.max.x, want.max.x, eps);
    EXPECT_NEAR(r.max.y, want.max.y, eps);
}

TEST(UiPaint, ImagesAndLabelsBecomeQuadsAndGlyphRunsInDrawOrder) {
    Painted s(json::array({
        {{"name", "Panel"},
         {"components", json::array({rect({{"sizeDelta", {400, 200}}}),
                                     {{"type", "Image"}, {"sprite", "rounded"}, {"color", {0.1, 0.2, 0.3, 0.8}}},
                                     {{"type", "Text"}, {"text", "Hi"}, {"fontSize", 40}, {"shadow", true}}})},
         {"children", json::array({{{"name", "Icon"},
                                    {"components", json::array({rect({{"sizeDelta", {50.4, 50}}}),
                                                                {{"type", "Image"}, {"sprite", "star"}}})}}})}},
        {{"name", "Hidden"}, {"active", false}, {"components", json::array({rect({}), {{"type", "Image"}}})}}}));
    auto c = s.paint();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].what, "rounded");
    expectRect(c[0].rect, {{760, 440}, {1160, 640}});
    EXPECT_EQ(c[0].color, (lw::Color{0.1f, 0.2f, 0.3f, 0.8f}));
    EXPECT_EQ(c[0].rotation, 0.f);
    EXPECT_FALSE(c[0].clip);
    // The label's shadow first, down and to the right, then the label itself.
    EXPECT_EQ(c[1].what, "text:Hi");
    EXPECT_EQ(c[2].what, "text:Hi");
    EXPECT_EQ(c[1].pixelSize, 40);
    EXPECT_GT(c[1].offset.x, 0.f);
    EXPECT_LT(c[1].offset.y, 0.f);
    EXPECT_EQ(c[2].offset, (Vec2{0, 0}));
    EXPECT_EQ(c[2].color, lw::Color::white());
    // The child after its parent, on whole pixels.
    EXPECT_EQ(c[3].what, "star");
    expectRect(c[3].rect, {{935, 515}, {985, 565}});
    // An enlarged screenshot: the same commands, scaled, text rasterised at the larger size.
    auto big = s.paint(2.f);
    expectRect(big[0].rect, {{1520, 880}, {2320, 1280}});
    EXPECT_EQ(big[1].pixelSize, 80);
}

TEST(UiPaint, ADisabledButtonDimsWhatIsOnItAndTintsItsOwnPicture) {
    Painted s(json::array({{{"name", "Play"},
                            {"components", json::array({rect({{"sizeDelta", {400, 100}}}), {{"type", "Image"}},
                                                        {{"type", "Button"}, {"interactable", false}}})},
                            {"children", json::array({{{"name", "Label"},
                                                       {"components", json::array({rect({}), {{"type", "Text"}, {"text", "Play"}}})}},
                                                      {{"name", "Badge"},
                                                       {"children", json::array({{{"name", "Dot"},
                                                                                  {"components", json::array({rect({}), {{"type", "Image"}}})}}})}}})}}}));
    auto* button = s.at("Canvas/Play")->getComponent<lw::Button>();
    auto c = s.paint();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].color, button->disabledColor) << "its own picture takes the disabled tint";
    EXPECT_EQ(c[1].color.a, 0.5f) << "the label on it";
    EXPECT_EQ(c[2].color.a, 0.5f) << "and what lies deeper";
    button->interactable = true;
    button->setPressed(true);
    c = s.paint();
    EXPECT_EQ(c[0].color, button->pressedColor);
    EXPECT_EQ(c[1].color.a, 1.f);
}

TEST(UiPaint, AnElementTurnsAboutItsPivotAndCarriesItsChildren) {
    auto turned = [](const char* name, json rectFields, float z, json children = json::array()) {
        return json{{"name", name}, {"rotation", {0, 0, z}},
                    {"components", json::array({rect(rectFields), {{"type", "Image"}}})}, {"children", children}};
    };
    // A bar turned a quarter left about its left end; on its right end a square turned back.
    json tip = turned("Tip", {{"anchorMin", {1, 0.5}}, {"anchorMax", {1, 0.5}}, {"sizeDelta", {20, 20}}}, -90);
    Painted s(json::array({turned("Bar", {{"pivot", {0, 0.5}}, {"sizeDelta", {200, 20}}}, 90, json::array({tip}))}));
    auto c = s.paint();
    ASSERT_EQ(c.size(), 2u);
    // The bar starts at the screen centre: its rectangle stays put, turned about the pivot.
    expectRect(c[0].rect, {{960, 530}, {1160, 550}});
    EXPECT_NEAR(c[0].rotation, 90.f, 1e-3f);
    EXPECT_NEAR(c[0].pivot.x, 960.f, 1e-3f);
    EXPECT_NEAR(c[0].pivot.y, 540.f, 1e-3f);
    // The tip was at the bar's right end (1160, 540); the bar's turn takes it 200 up from
    // the centre, and its own turn undoes the bar's: upright there.
    expectRect(c[1].rect, {{950, 730}, {970, 750}}, 1e-3f);
    EXPECT_NEAR(c[1].rotation, 0.f, 1e-3f);
    // Enlarged, the pivot scales with the picture.
    auto big = s.paint(2.f);
    EXPECT_NEAR(big[0].pivot.x, 1920.f, 1e-3f);
    EXPECT_NEAR(big[0].pivot.y, 1080.f, 1e-3f);
}

TEST(UiPaint, AFilledImageIsClippedToItsFillAndANewElementPaintsWithoutTheRenderer) {
    Painted s(json::array({{{"name", "Bar"},
                            {"components", json::array({rect({{"sizeDelta", {400, 40}}}),
                                                        {{"type", "Image"}, {"sprite", "pill"}, {"fillAmount", 0.25}}})}},
                           {{"name", "Empty"},
                            {"components", json::array({rect({}), {{"type", "Image"}, {"fillAmount", 0}}})}},
                           {{"name", "Gauge"},
                            {"components", json::array({rect({{"sizeDelta", {100, 100}}}), {{"type", "TestGauge"}, {"value", 0.25}}})}}}));
    auto c = s.paint();
    ASSERT_EQ(c.size(), 3u) << "an empty fill draws nothing";
    // The whole bar, so the sprite keeps its shape, cut to the fill.
    expectRect(c[0].rect, {{760, 520}, {1160, 560}});
    ASSERT_TRUE(c[0].clip);
    expectRect(*c[0].clip, {{760, 520}, {860, 560}});
    EXPECT_EQ(c[1].what, "ring");
    EXPECT_NEAR(c[2].rotation, 45.f, 1e-4f);
    EXPECT_EQ(c[2].pivot, (Vec2{960, 540}));
}

// The shipped main menu: Play starts the level select loading in the background, and for
// that frame the loading spinner is drawn turning clockwise.
TEST(UiPaint, TheShippedLoadingSpinnerTurnsWhileTheLevelSelectLoads) {
    lw::test::TempDir dir;
    lw::test::TestWorld w(dir.file("prefs.json"));
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    ASSERT_TRUE(w->loadFirstScene("MainMenu"));
    w.step();
    auto spinnerAngles = [&] {
        RecordingPainter p;
        w->service<lw::UiSystem>()->paint(p, 1.f);
        std::vector<float> out;
        for (auto& c : p.commands)
            if (c.what == "retry" && c.color.g < 0.9f) out.push_back(c.rotation);  // the amber spinner
        return out;
    };
    EXPECT_TRUE(spinnerAngles().empty()) << "hidden while nothing loads";
    w->findFirst<lw::MainMenu>()->PlayGame();
    w.step();
    auto turning = spinnerAngles();
    ASSERT_EQ(turning.size(), 1u);
    EXPECT_LT(turning[0], -1.f) << "clockwise, by its speed for the frame";
    EXPECT_GT(turning[0], -10.f);
}

}  // namespace
