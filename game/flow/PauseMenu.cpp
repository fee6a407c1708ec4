#include "game/flow/PauseMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerCard.h"
#include "engine/render/CardPainter.h"
#include "engine/render/Font.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/controls/FieldkitInputs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/MainMenu.h"
#include "game/flow/levelMenu.h"

namespace lw {

namespace {

// Over the UI's canvases, under the ad cards.
constexpr int kLayerOrder = 90;

const std::vector<std::string> kPauseItems{"Resume", "Settings", "Home"};
const std::vector<std::string> kQuitItems{"Quit", "Cancel"};
const std::vector<std::string> kResetItems{"Reset", "Cancel"};
constexpr const char* kNextPage = "More settings";
constexpr const char* kPreviousPage = "Previous settings";

bool pressedAt(const Input& in, Rect r) {
    // The desktop cursor is locked to the view in play: a click there is a shot, not a press.
    bool pressed = !in.cursorLocked() && in.getMouseButtonDown(0) && r.contains(in.mousePosition());
    for (const Touch& t : in.touches())
        if (t.phase == TouchPhase::Began && r.contains(t.position)) pressed = true;
    return pressed;
}

}  // namespace

PauseMenu::PauseMenu(World& world) : world_(world) {
    world_.addFrameHold(this);
    if (RenderScene* rs = RenderScene::of(world_)) rs->addScreenLayer(this, kLayerOrder);
}

PauseMenu::~PauseMenu() {
    if (RenderScene* rs = RenderScene::of(world_)) rs->removeScreenLayer(this);
    world_.removeFrameHold(this);
}

PauseMenu* PauseMenu::of(World& world) { return world.service<PauseMenu>(); }

bool PauseMenu::otherHold() const { return !holding() && world_.held(); }

// A shown end screen holds the cursor free, so in play (no hold) the objects are not walked.
bool PauseMenu::endScreenShown() const {
    return Input::of(world_).cursorHolds() > 0 && world_.findFirst<PointerCard>() != nullptr;
}

void PauseMenu::pause() {
    if (place_ != Place::Level || card_ != Card::None || otherHold() || endScreenShown()) return;
    open(Card::Pause);
    world_.log().info("[PauseMenu] Paused");
}

void PauseMenu::resume() {
    if (card_ != Card::Pause) return;
    close();
    world_.log().info("[PauseMenu] Resumed");
}

void PauseMenu::open(Card card) {
    card_ = card;
    // The UI hears nothing under the card: what it holds now is let go now.
    if (UiSystem* ui = world_.service<UiSystem>()) ui->cancelAllPointers();
    // Quitting and resetting cannot be taken back: those questions start on Cancel.
    ring_.setFocus(card == Card::QuitConfirm || card == Card::ResetConfirm ? 1 : 0);
    page_ = 0;
    if (!cursorHeld_) {
        Input::of(world_).holdCursorFree();
        cursorHeld_ = true;
    }
}

void PauseMenu::close() {
    card_ = Card::None;
    if (cursorHeld_) {
        Input::of(world_).letGoOfCursor();
        cursorHeld_ = false;
        // Back to play: the view takes the desktop cursor again.
        if (place_ == Place::Level)
            if (FieldkitInputs* fi = world_.findFirst<FieldkitInputs>()) fi->ApplyCursorState();
    }
}

std::vector<std::string> PauseMenu::items() const {
    switch (card_) {
        case Card::Pause: return kPauseItems;
        case Card::QuitConfirm: return kQuitItems;
        case Card::ResetConfirm: return kResetItems;
        case Card::Settings: {
            std::vector<std::string> rows;
            for (const char* key : pageKeys()) rows.emplace_back(GameSettings::entry(key)->label);
            rows.emplace_back(page_ + 1 < GameSettings::kPages ? kNextPage : kPreviousPage);
            rows.emplace_back("Back");
            return rows;
        }
        case Card::None: break;
    }
    return {};
}

std::vector<const char*> PauseMenu::pageKeys() const {
    std::vector<const char*> keys;
    for (const GameSettings::Entry& e : GameSettings::entries())
        if (e.page == page_) keys.push_back(e.key);
    return keys;
}

const char* PauseMenu::settingAt(int i) const {
    if (card_ != Card::Settings) return nullptr;
    const std::vector<const char*> keys = pageKeys();
    if (i < 0 || i >= static_cast<int>(keys.size())) return nullptr;
    return keys[static_cast<size_t>(i)];
}

void PauseMenu::openSettings() {
    if (!GameSettings::of(world_) || otherHold()) return;
    if (card_ == Card::Settings) return;
    fromPause_ = card_ == Card::Pause;
    if (card_ == Card::None && place_ == Place::Level) fromPause_ = true;  // paused under the settings
    open(Card::Settings);
    world_.log().info("[PauseMenu] Settings");
}

void PauseMenu::askResetProgress() {
    if (card_ != Card::None || otherHold()) return;
    open(Card::ResetConfirm);
    world_.log().info("[PauseMenu] Reset progress?");
}

void PauseMenu::nudge(int i, int direction) {
    if (const char* key = settingAt(i))
        if (GameSettings* gs = GameSettings::of(world_)) gs->nudge(key, direction);
}

void PauseMenu::press(int i) {
    const auto& list = items();
    if (i < 0 || i >= static_cast<int>(list.size())) return;
    if (settingAt(i)) {
        nudge(i, +1);
        return;
    }
    const std::string item = list[static_cast<size_t>(i)];
    if (item == "Resume") {
        resume();
    } else if (item == "Home") {
        // The world moves again for the frame that switches the scene.
        close();
        world_.log().info("[PauseMenu] Home");
        if (GameManager* gm = GameManager::I.get()) gm->BackToHome();
        else world_.requestQuit();
    } else if (item == "Quit") {
        close();
        world_.log().info("[PauseMenu] Quit");
        world_.requestQuit();
    } else if (item == "Cancel") {
        close();
    } else if (item == "Reset") {
        close();
        if (levelMenu* menu = world_.findFirst<levelMenu>()) menu->ResetProgress();
    } else if (item == "Settings") {
        openSettings();
    } else if (item == "Back") {
        back();
    } else if (item == kNextPage || item == kPreviousPage) {
        // Two pages: a turn goes to the other one, the focus on its own turn.
        page_ = (page_ + 1) % GameSettings::kPages;
        ring_.setFocus(static_cast<int>(items().size()) - 2);
    }
}

void PauseMenu::back() {
    if (card_ == Card::Pause) {
        resume();
    } else if (card_ == Card::Settings && fromPause_) {
        card_ = Card::Pause;
        ring_.setFocus(1);  // back on Settings
    } else if (card_ != Card::None) {
        close();
    }
}

Rect PauseMenu::pauseButton() const {
    const Vec2 s = Screen::size(world_);
    const float side = std::round(std::min(s.x, s.y) * 0.075f);
    const float margin = std::round(side * 0.3f);
    // The top left corner: the wave's badge has the top edge's middle, the weapon panel the
    // top right corner, the health and the stick the bottom left.
    return {{margin, s.y - margin - side}, {margin + side, s.y - margin}};
}

Rect PauseMenu::itemRect(int i) const {
    const Vec2 s = Screen::size(world_);
    const float u = std::min(s.x, s.y);
    // The settings are many rows: thinner, and wide enough for a label and its value.
    const bool rows = card_ == Card::Settings;
    const float w = u * (rows ? 0.95f : 0.6f), h = u * (rows ? 0.072f : 0.11f), gap = u * (rows ? 0.014f : 0.035f);
    const int n = static_cast<int>(items().size());
    // The settings' page turn and Back share the last row, so a page fits over the banner.
    const int settings = rows ? n - 2 : n, lines = rows ? settings + 1 : n;
    const float total = static_cast<float>(lines) * h + static_cast<float>(lines - 1) * gap;
    const float top = s.y * 0.5f + total * 0.5f - u * 0.06f;
    const float y1 = top - static_cast<float>(std::min(i, settings)) * (h + gap);
    if (rows && i >= settings) {
        const float x0 = s.x * 0.5f - w * 0.5f, half = (w - gap) * 0.5f;
        const float left = i == settings ? x0 : x0 + half + gap;
        return {{left, y1 - h}, {left + half, y1}};
    }
    return {{s.x * 0.5f - w * 0.5f, y1 - h}, {s.x * 0.5f + w * 0.5f, y1}};
}

void PauseMenu::onSceneLoaded() {
    close();
    // Every scene the level manager plays that is neither menu is a level.
    const SceneAsset* scene = world_.scenes().active();
    place_ = Place::Other;
    if ((scene && scene->name == "MainMenu") || world_.findFirst<MainMenu>()) place_ = Place::MainMenu;
    else if (world_.findFirst<levelMenu>()) place_ = Place::LevelSelect;
    else if (GameManager::I) place_ = Place::Level;
}

void PauseMenu::onFocusChanged(bool hasFocus) {
    // A call or the home button in the middle of a fight: the game waits for the player.
    if (!hasFocus && pauseOnFocusLoss_) pause();
}

void PauseMenu::onPhase(FramePhase phase) {
    if (phase != FramePhase::InputLatch) return;
    const Input& in = Input::of(world_);
    tookInput_ = card_ != Card::None || otherHold();
    if (card_ != Card::None) readCard(in);
    else if (!otherHold()) readPlay(in);
}

void PauseMenu::readPlay(const Input& in) {
    const bool back = in.getKeyDown(KeyCode::Escape) || in.getKeyDown(KeyCode::Back);
    switch (place_) {
        case Place::Level:
            if (back || in.getPadButtonDown(GamepadButton::Start) || pressedAt(in, pauseButton())) pause();
            break;
        case Place::LevelSelect:
            if (back || in.getPadButtonDown(GamepadButton::East))
                if (levelMenu* menu = world_.findFirst<levelMenu>()) menu->BackToMainMenu();
            break;
        case Place::MainMenu:
            if (back || in.getPadButtonDown(GamepadButton::East)) {
                open(Card::QuitConfirm);
                world_.log().info("[PauseMenu] Quit the game?");
            }
            break;
        case Place::Other: break;
    }
}

void PauseMenu::readCard(const Input& in) {
    const int n = static_cast<int>(items().size());
    if ((card_ == Card::Pause || card_ == Card::Settings) && in.getPadButtonDown(GamepadButton::Start)) {
        // Start is the pad's pause key: it takes the game straight back to play.
        if (paused()) {
            card_ = Card::Pause;
            resume();
        } else {
            close();
        }
        return;
    }
    std::vector<Rect> rects;
    for (int i = 0; i < n; ++i) rects.push_back(itemRect(i));
    // Left and right step a setting; on the buttons' row they go from one to the other.
    switch (ring_.read(in, rects, settingAt(ring_.focus()) == nullptr)) {
        case FocusRing::Action::Back: back(); return;
        case FocusRing::Action::Left: nudge(ring_.focus(), -1); break;
        case FocusRing::Action::Right: nudge(ring_.focus(), +1); break;
        case FocusRing::Action::Press: press(ring_.focus()); return;
        case FocusRing::Action::Moved:
        case FocusRing::Action::None: break;
    }
    for (int i = 0; i < n; ++i) {
        const Rect r = rects[static_cast<size_t>(i)];
        if (in.mouseDelta() != Vec2{} && r.contains(in.mousePosition())) ring_.setFocus(i);
        if (pressedAt(in, r)) {
            // A setting's row: its left half steps down, its right half up.
            if (settingAt(i)) {
                ring_.setFocus(i);
                Vec2 at = in.mousePosition();
                for (const Touch& t : in.touches())
                    if (t.phase == TouchPhase::Began && r.contains(t.position)) at = t.position;
                nudge(i, at.x < (r.min.x + r.max.x) * 0.5f ? -1 : +1);
            } else {
                press(i);
            }
            return;
        }
    }
}

void PauseMenu::paint(Painter& p, float scale) {
    const Vec2 s = Screen::size(world_) * scale;
    Font& bold = Font::bold(world_.content());
    const Color ink{0.96f, 0.95f, 0.92f, 1.f};
    const Color accent{0.98f, 0.74f, 0.18f, 1.f};
    if (card_ == Card::None) {
        if (place_ != Place::Level || world_.held() || endScreenShown()) return;
        const Rect b = pauseButton().scaled(scale);
        CardPainter::quad(p, b, "roundedSmall", Color{0.05f, 0.06f, 0.08f, 0.45f});
        const float w = b.width() * 0.14f, h = b.height() * 0.46f, cx = (b.min.x + b.max.x) * 0.5f,
                    cy = (b.min.y + b.max.y) * 0.5f;
        CardPainter::quad(p, {{cx - w * 2.f, cy - h * 0.5f}, {cx - w, cy + h * 0.5f}}, "rect", ink);
        CardPainter::quad(p, {{cx + w, cy - h * 0.5f}, {cx + w * 2.f, cy + h * 0.5f}}, "rect", ink);
        return;
    }
    // The fight stays seen, darkened, under the card.
    CardPainter::quad(p, {{0.f, 0.f}, s}, "rect", Color{0.02f, 0.025f, 0.035f, 0.62f});
    const float u = std::min(s.x, s.y);
    const int n = static_cast<int>(items().size());
    const Rect first = itemRect(0).scaled(scale), last = itemRect(n - 1).scaled(scale);
    const Rect panel{{first.min.x - u * 0.06f, last.min.y - u * 0.06f}, {first.max.x + u * 0.06f, first.max.y + u * 0.17f}};
    CardPainter::quad(p, panel, "roundedSmall", Color{0.1f, 0.11f, 0.15f, 0.96f});
    const std::string title = card_ == Card::Pause          ? "Paused"
                              : card_ == Card::Settings     ? format("Settings {0}/{1}", page_ + 1, GameSettings::kPages)
                              : card_ == Card::ResetConfirm ? "Reset progress?"
                                                            : "Quit the game?";
    const GameSettings* settings = GameSettings::of(world_);
    CardPainter::text(p, bold, title, u * 0.07f, {{panel.min.x, first.max.y + u * 0.02f}, {panel.max.x, panel.max.y - u * 0.02f}},
                      TextAnchor::MiddleCenter, accent);
    for (int i = 0; i < n; ++i) {
        const Rect r = itemRect(i).scaled(scale);
        const bool focused = i == ring_.focus();
        if (focused) {
            // The focus ring: the keys and the pad press this one.
            const float ring = std::max(2.f, u * 0.008f);
            CardPainter::quad(p, {{r.min.x - ring, r.min.y - ring}, {r.max.x + ring, r.max.y + ring}}, "roundedSmall", accent);
        }
        CardPainter::quad(p, r, "roundedSmall", focused ? Color{0.26f, 0.29f, 0.38f, 1.f} : Color{0.18f, 0.2f, 0.27f, 1.f});
        const std::string label = items()[static_cast<size_t>(i)];
        if (const char* key = settingAt(i); key && settings) {
            const float pad = r.height() * 0.4f;
            const Rect inner{{r.min.x + pad, r.min.y}, {r.max.x - pad, r.max.y}};
            CardPainter::text(p, bold, label, r.height() * 0.45f, inner, TextAnchor::MiddleLeft, ink);
            CardPainter::text(p, bold, "<  " + settings->shown(key) + "  >", r.height() * 0.45f, inner, TextAnchor::MiddleRight,
                              accent);
        } else {
            CardPainter::text(p, bold, label, std::min(u * 0.05f, r.height() * 0.5f), r, TextAnchor::MiddleCenter, ink);
        }
    }
}

}  // namespace lw

// After the input and the screen, so it reads this frame's input at the screen's size.
LW_REGISTER_SERVICE(Pause, 30, [](lw::World& w) { w.addService(std::make_unique<lw::PauseMenu>(w)); });
