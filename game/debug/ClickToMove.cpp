/*
 * Polls one mouse button and, on the press, turns the pointer into a camera ray, casts it against
 * the ground layers and hands the hit point to a navigation agent. Agent, camera and physics are
 * looked up on each press, so nothing is kept between clicks.
 */
#include "game/debug/ClickToMove.h"

#include "engine/core/FieldChecks.h"
#include "engine/core/Format.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace lw {

void ClickToMove::onUpdate() {
    Input& in = Input::of(world());
    if (!in.getMouseButtonDown(mouseButton)) return;
    NavAgent* a = agent.get() ? agent.get() : getComponent<NavAgent>();
    Camera* cam = viewCamera.get() ? viewCamera.get() : Camera::main(world());
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!a || !cam || !physics) return;
    // With the cursor locked, half the screen size stands in for the pointer: 1920 x 1080 gives
    // (960, 540).
    const Vec2 at = in.cursorLocked() ? Screen::size(world()) * 0.5f : in.mousePosition();
    const Ray ray = cam->screenPointToRay(at);
    RaycastHit hit;
    // A miss within maxDistance returns before setDestination, so the agent keeps the destination
    // it had.
    if (!physics->raycast(ray.origin, ray.direction, hit, maxDistance, groundLayers,
                          QueryTriggerInteraction::Ignore))
        return;
    if (a->setDestination(hit.point))
        world().log().info(format("[ClickToMove] {0} -> {1}", object().name(), hit.point));
    else
        world().log().warning(
            format("[ClickToMove] {0}: no way to {1}", object().name(), hit.point));
}

}  // namespace lw

LW_REGISTER_AS(lw::ClickToMove, ClickToMove) {
    using C = lw::ClickToMove;
    t.field("agent", &C::agent);
    t.field("viewCamera", &C::viewCamera);
    // The type test comes first: get<int>() on a string would throw before the message could be
    // given.
    t.field("mouseButton", &C::mouseButton, [](const nlohmann::json& j, lw::CompileContext& ctx) {
        if (!j.is_number_integer() || j.get<int>() < 0 || j.get<int>() > 2)
            ctx.fail("expected 0 (left), 1 (right) or 2 (middle), got " + j.dump());
    });
    t.field("maxDistance", &C::maxDistance, lw::checks::positive);
    t.field("groundLayers", &C::groundLayers);
}
