#include "game/flow/MenuFocus.h"

#include <algorithm>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerCard.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/MainMenu.h"
#include "game/flow/PauseMenu.h"
#include "game/flow/levelMenu.h"

namespace lw {

namespace {
// Over the UI's canvases, under the pause card (90) and the ads.
constexpr int kLayerOrder = 80;

bool within(const SceneObject* o, const SceneObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}
}  // namespace

MenuFocus::MenuFocus(World& world) : world_(world) {
    if (RenderScene* rs = RenderScene::of(world_)) rs->addScreenLayer(this, kLayerOrder);
}

MenuFocus::~MenuFocus() {
    if (RenderScene* rs = RenderScene::of(world_)) rs->removeScreenLayer(this);
}

MenuFocus* MenuFocus::of(World& world) { return world.service<MenuFocus>(); }

bool MenuFocus::quiet() const {
    if (world_.held()) return true;
    if (const PauseMenu* cards = PauseMenu::of(world_); cards && (cards->card() != PauseMenu::Card::None || cards->tookInput()))
        return true;
    return false;
}

std::vector<Button*> MenuFocus::buttons() const {
    std::vector<Button*> out;
    const UiSystem* ui = world_.service<UiSystem>();
    if (!ui || quiet()) return out;
    // A card of buttons over the level has them all; a menu scene has every button it shows.
    // A shown card holds the cursor free: in play (no hold) the objects are not walked.
    const PointerCard* card = Input::of(world_).cursorHolds() > 0 ? world_.findFirst<PointerCard>() : nullptr;
    if (!card && !menuScene_) return out;
    for (const UiSystem::Element& e : ui->layout()) {
        Button* b = e.object->getComponent<Button>();
        if (!b || !b->enabled() || e.rect.width() <= 0.f || e.rect.height() <= 0.f) continue;
        if (card && !within(e.object, card->object())) continue;
        // A locked level stays in reach: pressed, it says what opens it.
        out.push_back(b);
    }
    return out;
}

Button* MenuFocus::focused() const {
    const std::vector<Button*> list = buttons();
    Button* f = focused_.get();
    return std::find(list.begin(), list.end(), f) != list.end() ? f : nullptr;
}

void MenuFocus::onSceneLoaded() {
    focused_ = nullptr;
    menuScene_ = world_.findFirst<MainMenu>() || world_.findFirst<levelMenu>();
}

void MenuFocus::onPhase(FramePhase phase) {
    if (phase != FramePhase::InputLatch) return;
    const std::vector<Button*> list = buttons();
    // Under a card the ring keeps its button: closing the card finds it where it was.
    if (list.empty()) return;
    UiSystem& ui = *world_.service<UiSystem>();
    std::vector<Rect> rects;
    for (Button* b : list) rects.push_back(ui.screenRect(b->object()).value_or(Rect{}));
    auto at = std::find(list.begin(), list.end(), focused_.get());
    if (at == list.end()) {
        // A menu just up: the ring starts on its main button, the largest that does something
        // (Play, the first level, Retry), the first of equals.
        at = list.begin();
        float largest = -1.f;
        for (size_t i = 0; i < list.size(); ++i)
            if (const float area = rects[i].width() * rects[i].height(); list[i]->interactable && area > largest + 0.5f) {
                largest = area;
                at = list.begin() + static_cast<std::ptrdiff_t>(i);
            }
    }
    ring_.setFocus(static_cast<int>(at - list.begin()));
    const Input& in = Input::of(world_);
    // The mouse over a button takes the ring along, as on the drawn cards.
    if (!in.cursorLocked() && in.mouseDelta() != Vec2{})
        for (size_t i = 0; i < rects.size(); ++i)
            if (rects[i].contains(in.mousePosition())) ring_.setFocus(static_cast<int>(i));
    const FocusRing::Action action = ring_.read(in, rects, true);
    Button* b = list[static_cast<size_t>(ring_.focus())];
    focused_ = Ref<Button>(b);
    // A press is a tap in the middle of the button, so it sounds and answers as one does.
    if (action == FocusRing::Action::Press) ui.clickAt(rects[static_cast<size_t>(ring_.focus())].center());
}

void MenuFocus::paint(Painter& p, float scale) {
    Button* b = focused();
    const UiSystem* ui = world_.service<UiSystem>();
    if (!b || !ui) return;
    const std::optional<Rect> r = ui->screenRect(b->object());
    if (!r) return;
    const Rect at = r->scaled(scale);
    const float thickness = std::max(3.f, std::min(at.width(), at.height()) * 0.05f);
    FocusRing::paint(p, at, thickness, Color{0.98f, 0.74f, 0.18f, 1.f});
}

}  // namespace lw

// After the pause card (30): a card that had this frame's keys keeps them (PauseMenu::tookInput).
LW_REGISTER_SERVICE(MenuFocus, 31, [](lw::World& w) { w.addService(std::make_unique<lw::MenuFocus>(w)); });
