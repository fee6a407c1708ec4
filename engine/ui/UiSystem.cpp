/*
 * Lays out the enabled canvases, routes fingers and the mouse to their elements, and paints them
 * as a screen layer. Hit testing and painting both start from a fresh layout(), which lists
 * elements in draw order, so what is painted last is hit first. A held pointer has an entry in
 * pressed_ from pointerDown until pointerUp or pointerCancel, naming the element that took the
 * press; moves and releases without an entry are ignored. Handlers may destroy objects or call
 * back into the UI, so pressed_ is updated before they run and targets are held by Ref.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/DetMath.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectElement.h"
#include "engine/ui/Text.h"

namespace lw {

namespace {

// The pointer id of UiSystem::clickAt, apart from every finger and the mouse.
constexpr int kScriptedPointer = -2;

// A canvas that is the root of a UI tree (a canvas inside another canvas is just a panel).
bool isRootCanvas(const Canvas& c) {
    // The search starts at the parent, since the canvas would otherwise find itself.
    SceneObject* p = c.object().parent();
    return !p || !p->getComponentInParent<Canvas>();
}

// The element's rectangle in pixels from its parent's. In a 1000x500 parent at scale 2, centred
// anchors and pivot, size 100x100 and position (20, 0) give a size of 200x200 and a pivot at (540,
// 250), so (440, 150) to (640, 350). With anchors apart the size adds to their span: anchors 0 to
// 1 with a size of -20 leave a total of 40 pixels free at this scale.
Rect place(const RectElement* r, Rect parent, float scale) {
    if (!r) return parent;
    Vec2 ps = parent.size();
    Vec2 aMin{parent.min.x + ps.x * r->anchorMin.x, parent.min.y + ps.y * r->anchorMin.y};
    Vec2 aMax{parent.min.x + ps.x * r->anchorMax.x, parent.min.y + ps.y * r->anchorMax.y};
    Vec2 size = aMax - aMin + r->sizeDelta * scale;
    Vec2 pivotAt{aMin.x + (aMax.x - aMin.x) * r->pivot.x + r->anchoredPosition.x * scale,
                 aMin.y + (aMax.y - aMin.y) * r->pivot.y + r->anchoredPosition.y * scale};
    Vec2 min{pivotAt.x - size.x * r->pivot.x, pivotAt.y - size.y * r->pivot.y};
    return {min, min + size};
}

// Images and texts count only with raycastTarget set; a button or pointer handler catches the
// pointer even with nothing drawn. Disabled components do not count.
bool catchesPointer(const SceneObject& o) {
    for (auto& c : o.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c.get()); img && img->raycastTarget) return true;
        if (auto* txt = dynamic_cast<Text*>(c.get()); txt && txt->raycastTarget) return true;
        if (dynamic_cast<Button*>(c.get()) || dynamic_cast<PointerHandler*>(c.get())) return true;
    }
    return false;
}

// Collected as Refs before any is called, because a handler may destroy or add components while
// the event is being delivered.
std::vector<Ref<Component>> handlersOf(SceneObject* o) {
    std::vector<Ref<Component>> out;
    if (!o) return out;
    for (auto& c : o->components())
        if (c->alive() && dynamic_cast<PointerHandler*>(c.get())) out.emplace_back(c.get());
    return out;
}

template <class Fn>
void deliver(SceneObject* target, Fn fn) {
    // Tested again just before each call: an earlier handler may have destroyed or disabled this
    // one.
    for (auto& ref : handlersOf(target))
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<PointerHandler*>(c));
}

// The element's own turn on the screen, degrees counter-clockwise: where its transform takes
// the x axis, seen down the z axis.
float turnOf(const SceneObject& o) {
    const Quat q = o.transform().localRotation();
    // An unturned element gives exactly 0, which paint() compares against to take its plain path.
    if (q.x == 0.f && q.y == 0.f && q.z == 0.f) return 0.f;
    Vec3 x = q * Vec3::right();
    return DetMath::atan2(x.y, x.x) / Quat::kDegToRad;
}

Vec2 turned(Vec2 v, float degrees) {
    if (degrees == 0.f) return v;
    const float r = degrees * Quat::kDegToRad, c = DetMath::cos(r), s = DetMath::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    // Canvases enabled before this service was added found no UiSystem to join in onEnable, so
    // they are collected here.
    for (auto& o : world.objects())
        for (Canvas* c : o->getComponents<Canvas>())
            if (c->isActiveAndEnabled()) add(c);
    if (RenderScene* rs = RenderScene::of(world_)) rs->addScreenLayer(this, 0);
}

UiSystem::~UiSystem() {
    // The layer was registered as a plain pointer to this object, so it has to be withdrawn before
    // the object goes.
    if (RenderScene* rs = RenderScene::of(world_)) rs->removeScreenLayer(this);
}

void UiSystem::add(Canvas* c) { canvases_.add(c); }
void UiSystem::remove(Canvas* c) { canvases_.remove(c); }

// Appends a parent before its children and siblings in order, which is the draw order paint() and
// hitTest() rely on. An inactive or dying object drops its whole subtree. The root, at depth 0,
// fills the screen whatever its own RectElement says.
void UiSystem::layoutTree(SceneObject& o, Canvas& canvas, Rect parent, float scale, int depth,
                          std::vector<Element>& out) const {
    if (!o.activeInHierarchy() || o.destroying()) return;
    Rect r = depth == 0 ? parent : place(o.getComponent<RectElement>(), parent, scale);
    out.push_back({&o, &canvas, r, scale, depth});
    for (SceneObject* ch : o.children()) layoutTree(*ch, canvas, r, scale, depth + 1, out);
}

std::vector<UiSystem::Element> UiSystem::layout() const {
    Vec2 screen = Screen::size(world_);
    std::vector<Canvas*> canvases;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && isRootCanvas(*c)) canvases.push_back(c);
    // Stable, so canvases with the same sortingOrder keep their order in canvases_.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Element> out;
    for (Canvas* c : canvases) layoutTree(c->object(), *c, Rect{{0, 0}, screen}, c->scaleFactor(screen), 0, out);
    return out;
}

std::optional<Rect> UiSystem::screenRect(const SceneObject& o) const {
    // The chain from `o` up to the outermost canvas, whether active or not.
    std::vector<const SceneObject*> chain;
    for (const SceneObject* p = &o; p; p = p->parent()) chain.push_back(p);
    size_t rootAt = chain.size();
    // Searched from the top of the tree down, so a canvas nested in another is treated as a panel,
    // as in layout().
    for (size_t i = chain.size(); i-- > 0;)
        if (chain[i]->getComponent<Canvas>()) {
            rootAt = i;
            break;
        }
    if (rootAt == chain.size()) return std::nullopt;
    Vec2 screen = Screen::size(world_);
    float scale = chain[rootAt]->getComponent<Canvas>()->scaleFactor(screen);
    Rect r{{0, 0}, screen};
    // From the root's child down to `o`, each rectangle being the parent of the next. When `o` is
    // the root canvas itself the loop does not run and the result is the full screen.
    for (size_t i = rootAt; i-- > 0;) r = place(chain[i]->getComponent<RectElement>(), r, scale);
    return r;
}

float UiSystem::scaleAt(const SceneObject& o) const {
    const Canvas* outermost = nullptr;
    // Going upwards, each canvas found replaces the last, which leaves the outermost. Outside any
    // canvas the scale is 1.
    for (const SceneObject* p = &o; p; p = p->parent())
        if (const Canvas* c = p->getComponent<Canvas>()) outermost = c;
    return outermost ? outermost->scaleFactor(Screen::size(world_)) : 1.f;
}

bool UiSystem::rectangleContainsScreenPoint(const SceneObject& o, Vec2 screen) const {
    auto r = screenRect(o);
    return r && r->contains(screen);
}

SceneObject* UiSystem::hitTest(Vec2 screen) const {
    auto elements = layout();
    // Backwards through the draw order: the topmost element that catches the pointer wins, and
    // hides those below even if it does nothing with the press.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->rect.contains(screen) && catchesPointer(*it->object)) return it->object;
    return nullptr;
}

// A hit on a picture or label inside a button goes to the nearest ancestor, itself included, that
// has a Button or a PointerHandler; null when there is none.
SceneObject* UiSystem::eventTarget(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parent()) {
        if (o->getComponent<Button>()) return o;
        for (auto& c : o->components())
            if (c->alive() && dynamic_cast<PointerHandler*>(c.get())) return o;
    }
    return nullptr;
}

bool UiSystem::isPointerOverUI(int fingerId) const {
    for (const Touch& t : Input::of(world_).touches())
        if (t.fingerId == fingerId) return isOverUI(t.position);
    return false;
}

bool UiSystem::isPointerOverUI() const {
    const Input& in = Input::of(world_);
    return isOverUI(in.cursorLocked() ? Screen::size(world_) * 0.5f : in.mousePosition());
}

std::vector<UiSystem::Pressed>::iterator UiSystem::find(int id) {
    return std::find_if(pressed_.begin(), pressed_.end(), [id](const Pressed& p) { return p.pointerId == id; });
}

void UiSystem::pointerDown(int id, Vec2 pos) {
    if (find(id) != pressed_.end()) pointerCancel(id);  // its release was lost: no click for it
    SceneObject* target = eventTarget(hitTest(pos));
    if (!target) return;
    // Recorded before the handlers run, so one that cancels the pointers finds this press too. A
    // press with no target leaves no entry, so its later moves and release do nothing, even over a
    // button.
    pressed_.push_back({id, Ref<SceneObject>(target), pos, pos});
    if (Button* b = target->getComponent<Button>(); b && b->interactable && b->isActiveAndEnabled()) b->setPressed(true);
    PointerEvent e{id, pos, {}, pos, target};
    deliver(target, [&](PointerHandler& h) { h.onPointerDown(e); });
}

void UiSystem::pointerMove(int id, Vec2 pos) {
    auto it = find(id);
    if (it == pressed_.end() || pos == it->last) return;
    PointerEvent e{id, pos, pos - it->last, it->pressPosition, it->target.get()};
    // Updated before delivery: a handler may change pressed_, after which `it` can no longer be
    // used.
    it->last = pos;
    SceneObject* target = e.pressed;
    if (target) deliver(target, [&](PointerHandler& h) { h.onDrag(e); });
}

Button* UiSystem::pointerUp(int id, Vec2 pos) {
    auto it = find(id);
    if (it == pressed_.end()) return nullptr;
    // Copied and erased before any handler runs, so a nested call for the same pointer cannot
    // deliver this release twice.
    Pressed p = *it;
    pressed_.erase(it);
    SceneObject* target = p.target.get();
    if (!target) return nullptr;
    PointerEvent e{id, pos, pos - p.last, p.pressPosition, target};
    Button* b = target->getComponent<Button>();
    // Watches the button through onPointerUp and the click, either of which may destroy it. The
    // caller then gets null even though the click ran.
    Ref<Button> button(b);
    if (b) b->setPressed(false);
    deliver(target, [&](PointerHandler& h) { h.onPointerUp(e); });
    // A click is a release over the element that took the press; sliding off cancels it.
    if (button && p.target && eventTarget(hitTest(pos)) == p.target.get() && button->click()) return button.get();
    return nullptr;
}

void UiSystem::pointerCancel(int id) {
    // Taken away (focus lost, a release never seen): the element hears the release, but
    // nothing clicks.
    auto it = find(id);
    if (it == pressed_.end()) return;
    Pressed p = *it;
    pressed_.erase(it);
    SceneObject* target = p.target.get();
    if (!target) return;
    if (Button* b = target->getComponent<Button>()) b->setPressed(false);
    // Sent at the last known position with no movement, as no real release position exists.
    PointerEvent e{id, p.last, {}, p.pressPosition, target};
    deliver(target, [&](PointerHandler& h) { h.onPointerUp(e); });
}

void UiSystem::cancelAllPointers() {
    // The ids are gathered first because pointerCancel() erases from pressed_ and its handlers may
    // change it further.
    std::vector<int> ids;
    for (const Pressed& p : pressed_) ids.push_back(p.pointerId);
    for (int id : ids) pointerCancel(id);
}

// A whole press and release at one point, with the same hit test and handlers as a real pointer.
// Returns the button that took the click, or null if none did.
Button* UiSystem::clickAt(Vec2 screen) {
    pointerDown(kScriptedPointer, screen);
    return pointerUp(kScriptedPointer, screen);
}

void UiSystem::routePointers() {
    Input& in = Input::of(world_);
    // Copies: a handler may load a scene or change the touch list.
    std::vector<Touch> touches = in.touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began: pointerDown(t.fingerId, t.position); break;
            case TouchPhase::Moved: pointerMove(t.fingerId, t.position); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended: pointerUp(t.fingerId, t.position); break;
            case TouchPhase::Canceled: pointerCancel(t.fingerId); break;
        }
    }
    if (in.mouseAsTouch()) return;  // the mouse is finger 0 already
    const int m = PointerEvent::kMousePointer;
    // A locked cursor is the crosshair at the centre, wherever the pointer was left: firing
    // must not press a button that happens to lie under the old position.
    Vec2 pos = in.cursorLocked() ? Screen::size(world_) * 0.5f : in.mousePosition();
    // In this order a press and release within one frame still make a click. On the frame of the
    // press the move has the position just recorded, so it sends no drag.
    if (in.getMouseButtonDown(0)) pointerDown(m, pos);
    if (in.getMouseButton(0)) pointerMove(m, pos);
    if (in.getMouseButtonUp(0)) pointerUp(m, pos);
}

void UiSystem::paint(Painter& painter, float scale) {
    auto elements = layout();
    // What each level of the tree hands down to the levels under it.
    struct Level {
        bool disables = false;  // under a button that is not interactable everything dims
        float turn = 0.f;       // degrees, its own and its parents'
        Vec2 shift{};           // with the turn, where a layout point x is drawn:
                                //   turned(x, turn) + shift
    };
    std::vector<Level> levels;
    for (const Element& el : elements) {
        SceneObject& o = *el.object;
        const size_t d = static_cast<size_t>(el.depth);
        // Resized before `here` refers into it, since growing the vector moves its contents.
        // Parents come before their children in the list, so levels[d - 1] holds this element's
        // parent.
        if (levels.size() <= d) levels.resize(d + 1);
        const Level up = d > 0 ? levels[d - 1] : Level{};
        Button* ownButton = o.getComponent<Button>();
        Level& here = levels[d];
        here.disables = up.disables || (ownButton && !ownButton->interactable);

        Graphic::Context ctx;
        ctx.canvasScale = el.scale;
        ctx.outputScale = scale;
        // Only what lies under the button is dimmed here; the button's own graphics get its
        // disabledColor through buttonTint instead.
        ctx.alpha = up.disables ? 0.5f : 1.f;
        if (ownButton && ownButton->enabled()) ctx.buttonTint = ownButton->stateTint();
        // The element's turn about its pivot (a canvas itself stays upright), composed with
        // its parents': one turn about the pivot, wherever theirs carried it.
        const float own = d > 0 ? turnOf(o) : 0.f;
        here.turn = up.turn + own;
        // With no turn anywhere above or here, the layout rectangle is used as it is, without
        // rounding errors from the sums below.
        if (up.turn == 0.f && own == 0.f && up.shift == Vec2{}) {
            here.shift = {};
            ctx.rect = el.rect.scaled(scale);
        } else {
            const RectElement* re = o.getComponent<RectElement>();
            const Vec2 pv = re ? Vec2{el.rect.min.x + el.rect.width() * re->pivot.x,
                                      el.rect.min.y + el.rect.height() * re->pivot.y}
                               : el.rect.center();
            // Chosen so that the pivot lands in the same place under the new turn as under the
            // parents'. Pivot (100, 50) turned 90 degrees on its own goes to (-50, 100), so the
            // shift is (150, -50); a child point at (110, 50) is then drawn at (100, 60), ten to
            // the right having become ten up.
            here.shift = up.shift + turned(pv, up.turn) - turned(pv, here.turn);
            const Vec2 at = turned(pv, up.turn) + up.shift;  // where the pivot is drawn
            const Vec2 move = at - pv;
            // The rectangle is only moved, to put its pivot where it is drawn; the turn itself is
            // passed on as rotation and pivot for the graphic to hand to the Painter.
            ctx.rect = Rect{el.rect.min + move, el.rect.max + move}.scaled(scale);
            ctx.rotation = here.turn;
            ctx.pivot = at * scale;
        }
        for (auto& c : o.components()) {
            if (!c->alive() || !c->enabled()) continue;
            if (const auto* g = dynamic_cast<const Graphic*>(c.get())) g->paint(ctx, painter);
        }
    }
}

void UiSystem::onPhase(FramePhase phase) {
    if (phase == FramePhase::UiEvents) routePointers();
}

void UiSystem::onSceneLoaded() {
    // Presses whose element went with the old scene are forgotten without a release; those on
    // surviving objects carry on.
    std::erase_if(pressed_, [](const Pressed& p) { return !p.target; });
    // A sprite name the game cannot draw would show as a plain box: say so once, here.
    for (auto& o : world_.objects())
        for (Image* img : o->getComponents<Image>())
            if (!img->sprite.empty() && !Sprites::exists(img->sprite))
                world_.log().warning("[UI] " + img->object().path() + ": unknown sprite '" + img->sprite +
                                     "', drawn as a plain rectangle");
}

}  // namespace lw

LW_REGISTER_SERVICE(UI, 500, [](lw::World& w) { w.addService(std::make_unique<lw::UiSystem>(w)); });
