#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Service.h"
#include "engine/core/CreationList.h"
#include "engine/render/Rect.h"
#include "engine/render/ScreenLayer.h"
#include "engine/ui/PointerEvent.h"

namespace lw {

class Button;
class Canvas;
class RectElement;
class World;

// Lays out the canvases on the screen, answers "what is under this point", routes the
// pointers (fingers, and the mouse when it is not acting as a finger) to the UI elements
// under them in FramePhase::UiEvents, and paints the canvases as draw commands for the
// renderer (a screen layer of the RenderScene). Needs no GL: headless runs lay out on the
// fixed headless screen, so scripted clicks go through the same hit test as real ones.
class UiSystem : public Service, public ScreenLayer {
public:
    // Picks up the canvases enabled already, and joins the world's RenderScene if it has one.
    explicit UiSystem(World& world);
    ~UiSystem() override;

    // Enabled canvases, in creation order (they add themselves).
    void add(Canvas* c);
    void remove(Canvas* c);

    // One laid-out UI element, in draw order.
    struct Element {
        SceneObject* object;
        Canvas* canvas;
        Rect rect;    // screen pixels, y up
        float scale;  // screen pixels per canvas unit
        int depth;    // nesting below the canvas
    };

    // Every active element of every active canvas, back to front: canvases by sorting order
    // (then creation order), each tree parent before children, siblings in order.
    std::vector<Element> layout() const;
    // The element's rectangle on the screen; none when it is not under an active canvas.
    std::optional<Rect> screenRect(const SceneObject& o) const;
    // Screen pixels per canvas unit where the element is laid out (its outermost canvas's
    // scale); 1 when it is under no canvas.
    float scaleAt(const SceneObject& o) const;
    // Whether a screen point lies in the element's rectangle (active or not).
    bool rectangleContainsScreenPoint(const SceneObject& o, Vec2 screen) const;

    // The topmost element that catches the pointer at a screen point, or null.
    SceneObject* hitTest(Vec2 screen) const;
    // The object that takes the events of a press on `hit`: the nearest one up the tree
    // with a Button or a PointerHandler component.
    static SceneObject* eventTarget(SceneObject* hit);
    // Is that finger (touch id) over a UI element? The mouse, without an id.
    bool isPointerOverUI(int fingerId) const;
    bool isPointerOverUI() const;
    bool isOverUI(Vec2 screen) const { return hitTest(screen) != nullptr; }

    // A press and a release at one screen point, right now, through the hit test; returns
    // the button that clicked, or null (nothing there, not a button, not interactable).
    Button* clickAt(Vec2 screen);
    // Every press the UI holds is let go, as a release that clicks nothing: a card that takes
    // the screen over (the pause card) does this, since the fingers lifted under it are never
    // routed to the UI, and a stick or a fire button would stay held after it.
    void cancelAllPointers();

    // Every Graphic of every laid-out element, back to front, as draw commands at `scale`
    // output pixels per screen pixel. An element turned about its z axis is drawn turned
    // about its pivot, its children with it (hit tests stay upright).
    void paint(Painter& painter, float scale) override;

    void onPhase(FramePhase phase) override;
    void onSceneLoaded() override;

private:
    struct Pressed {
        int pointerId;
        Ref<SceneObject> target;
        Vec2 pressPosition;
        Vec2 last;
    };
    void layoutTree(SceneObject& o, Canvas& canvas, Rect parent, float scale, int depth,
                    std::vector<Element>& out) const;
    void routePointers();
    void pointerDown(int id, Vec2 pos);
    void pointerMove(int id, Vec2 pos);
    Button* pointerUp(int id, Vec2 pos);
    void pointerCancel(int id);
    std::vector<Pressed>::iterator find(int id);

    World& world_;
    CreationList<Canvas> canvases_;
    std::vector<Pressed> pressed_;
};

}  // namespace lw
