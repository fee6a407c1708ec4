// What a hit looks like on the shipped first level: the blood vignette by health, the view's
// kick, and the arc toward the blow, read from the UI's draw commands.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DetMath.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprites.h"
#include "engine/ui/UiSystem.h"
#include "game/hud/HitFeedback.h"
#include "game/player/Player.h"
#include "tests/support/TestWorld.h"

using lw::Rect;
using lw::Vec2;
using lw::Vec3;

namespace {

struct Level1 {
    lw::test::TestWorld w;
    lw::Player* player = nullptr;
    lw::HitFeedback* feedback = nullptr;
    lw::Camera* camera = nullptr;
    Level1() {
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        EXPECT_TRUE(w->loadFirstScene("Scenes/Level01"));
        w.step();
        player = w->findFirst<lw::Player>();
        feedback = lw::HitFeedback::Instance.get();
        camera = lw::Camera::main(w.world());
    }
};

// The quads the UI draws this frame, by sprite.
struct QuadTaker : lw::Painter {
    struct Taken {
        std::string sprite;
        Rect rect;
        float alpha;
        float rotation;
        Vec2 pivot;
    };
    std::vector<Taken> quads;
    void quad(const Quad& q) override { quads.push_back({std::string(q.sprite), q.rect, q.color.a, q.rotation, q.pivot}); }
    void glyphs(const GlyphRun&) override {}
    std::optional<Taken> find(const std::string& sprite) const {
        for (auto& q : quads)
            if (q.sprite == sprite) return q;
        return std::nullopt;
    }
};

QuadTaker paint(Level1& lv) {
    QuadTaker p;
    lv.w->service<lw::UiSystem>()->paint(p, 1.f);
    return p;
}

// How opaque a sprite quad is drawn at screen point `at`.
float alphaAt(const QuadTaker::Taken& q, Vec2 at) {
    if (!q.rect.contains(at)) return 0.f;
    return q.alpha * lw::Sprites::coverage(q.sprite, at.x - q.rect.min.x, at.y - q.rect.min.y, q.rect.width(), q.rect.height());
}

// Where a turned quad's middle is drawn.
Vec2 drawnCentre(const QuadTaker::Taken& q) {
    const float a = q.rotation * lw::Quat::kDegToRad;
    const Vec2 d = q.rect.center() - q.pivot;
    return {q.pivot.x + d.x * lw::DetMath::cos(a) - d.y * lw::DetMath::sin(a),
            q.pivot.y + d.x * lw::DetMath::sin(a) + d.y * lw::DetMath::cos(a)};
}

}  // namespace

// The flash tells of a hit without blinding: the middle of the view stays clear at any health,
// and the edges redden more the less health is left.
TEST(HitFeedback, TheBloodVignetteKeepsTheMiddleClearAndDeepensAsHealthFalls) {
    Level1 lv;
    ASSERT_NE(lv.player, nullptr);
    const Vec2 screen = lw::Screen::size(lv.w.world());
    const Vec2 mid = screen * 0.5f;
    struct Edge {
        float side, corner, top;
    };
    std::vector<Edge> byHealth;
    for (int hpAfter : {90, 60, 30, 5}) {
        SCOPED_TRACE(hpAfter);
        lv.player->HP = hpAfter + 10;
        lv.player->TakeDamage(10);
        QuadTaker p = paint(lv);
        auto blood = p.find("vignette");
        ASSERT_TRUE(blood.has_value());
        EXPECT_FLOAT_EQ(blood->alpha, 1.f) << "the flash itself starts full, as ever";
        // The middle third of the view, where the player aims, gets no red at all.
        for (Vec2 at : {mid, mid + Vec2{screen.x / 6, 0}, mid - Vec2{0, screen.y / 6}, mid + Vec2{screen.x / 6, screen.y / 6}})
            EXPECT_EQ(alphaAt(*blood, at), 0.f) << at.x << "," << at.y;
        byHealth.push_back({alphaAt(*blood, {1.f, mid.y}), alphaAt(*blood, {1.f, 1.f}), alphaAt(*blood, {mid.x, screen.y - 1.f})});
        lv.w.stepSeconds(1.1);  // the flash runs out and hides the overlay
    }
    for (size_t i = 1; i < byHealth.size(); ++i) {
        EXPECT_GT(byHealth[i].side, byHealth[i - 1].side + 0.05f) << i;
        EXPECT_GE(byHealth[i].corner, byHealth[i - 1].corner) << i;  // the corners reach full red first
        EXPECT_GT(byHealth[i].top, byHealth[i - 1].top + 0.05f) << i;
    }
    EXPECT_LT(byHealth.front().corner, 0.9f);
    EXPECT_LT(byHealth.front().side, 0.3f) << "in good health a hit only tints the edges";
    EXPECT_GT(byHealth.back().side, 0.6f) << "near death the edges go deep red";
}

// The kick is the picture's: the view snaps up and comes back to rest exactly, the aim (the
// camera's own pose, the controller's pitch, the ray under the screen centre where bullets go)
// never moves.
TEST(HitFeedback, TheViewKicksOnAHurtAndComesBackWithoutMovingTheAim) {
    Level1 lv;
    ASSERT_NE(lv.feedback, nullptr);
    ASSERT_NE(lv.camera, nullptr);
    const lw::Quat pose = lv.camera->transform().rotation();
    const Vec2 centre = lw::Screen::size(lv.w.world()) * 0.5f;
    const Vec3 aim = lv.camera->screenPointToRay(centre).direction;
    lv.player->TakeDamage(10);
    EXPECT_GT(lv.feedback->kickNow(), 1.f);
    lv.w.step(3);
    const float early = lv.feedback->kickNow();
    EXPECT_GT(early, 0.f);
    EXPECT_LT(early, lv.feedback->kickDegrees);
    // The picture is turned: the view matrix differs from the pose's.
    EXPECT_GT(std::fabs(lv.camera->viewKick.w), 0.f);
    EXPECT_GT(std::fabs(lv.camera->viewKick.x), 1e-4f);
    EXPECT_EQ(lv.camera->transform().rotation(), pose);
    EXPECT_EQ(lv.camera->screenPointToRay(centre).direction, aim);
    lv.w.stepSeconds(0.3);
    EXPECT_EQ(lv.feedback->kickNow(), 0.f);
    EXPECT_EQ(lv.camera->viewKick, lw::Quat{}) << "back to rest exactly, not nearly";
    EXPECT_EQ(lv.camera->transform().rotation(), pose);
    EXPECT_EQ(lv.camera->screenPointToRay(centre).direction, aim);
}

// The arc at the screen's edge points toward the blow, relative to where the player looks.
TEST(HitFeedback, TheDamageArcPointsTowardTheBlow) {
    Level1 lv;
    ASSERT_NE(lv.feedback, nullptr);
    ASSERT_NE(lv.camera, nullptr);
    const Vec2 mid = lw::Screen::size(lv.w.world()) * 0.5f;
    struct Case {
        const char* where;
        Vec3 offset;  // from the eye, in the view's own axes (x right, z ahead)
        float degrees;
        Vec2 side;  // the way from the screen's middle to the arc
    };
    for (const Case& c : {Case{"ahead", {0, 0, 3}, 0.f, {0, 1}}, Case{"behind", {0, 0, -3}, 180.f, {0, -1}},
                          Case{"left", {-3, 0, 0}, -90.f, {-1, 0}}, Case{"right", {3, 0, 0}, 90.f, {1, 0}},
                          Case{"behind, to the right", {2, 0.5f, -2}, 135.f, {0.7071f, -0.7071f}}}) {
        SCOPED_TRACE(c.where);
        lv.w.stepSeconds(1.0);  // the last arc has gone
        ASSERT_FALSE(lv.feedback->damageDegrees().has_value());
        ASSERT_FALSE(paint(lv).find("damageArc").has_value());
        const Vec3 from = lv.camera->transform().position() + lv.camera->transform().rotation() * c.offset;
        lv.player->HP = 100;
        lv.player->TakeDamageFrom(5, from);
        lv.w.step();
        ASSERT_TRUE(lv.feedback->damageDegrees().has_value());
        float got = *lv.feedback->damageDegrees();
        if (c.degrees == 180.f && got < 0.f) got += 360.f;
        EXPECT_NEAR(got, c.degrees, 0.5f);
        auto arc = paint(lv).find("damageArc");
        ASSERT_TRUE(arc.has_value());
        EXPECT_GT(arc->alpha, 0.5f);
        const Vec2 d = drawnCentre(*arc) - mid;
        const float len = d.length();
        EXPECT_GT(len, 200.f) << "out toward the edge, clear of the aim";
        EXPECT_NEAR(d.x / len, c.side.x, 0.02f) << d.x << "," << d.y;
        EXPECT_NEAR(d.y / len, c.side.y, 0.02f) << d.x << "," << d.y;
    }
    // A hurt with no known source (a scripted hit) kicks the view but draws no arc.
    lv.w.stepSeconds(1.0);
    lv.player->TakeDamage(5);
    lv.w.step();
    EXPECT_FALSE(lv.feedback->damageDegrees().has_value());
    EXPECT_FALSE(paint(lv).find("damageArc").has_value());
    EXPECT_GT(lv.feedback->kickNow(), 0.f);
}
