/*
 * Answers a press only when its object has a Button that is not interactable; the knock is counted
 * even when no source is set.
 */
#include "game/audio/LockedKnock.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"

LW_REGISTER_AS(lw::LockedKnock, LockedKnock) { t.field("knock", &lw::LockedKnock::knock); }

namespace lw {

void LockedKnock::onPointerDown(const PointerEvent&) {
    const Button* b = getComponent<Button>();
    if (!b || b->interactable) return;
    ++knocks_;
    if (AudioSource* k = knock.get()) k->play();
}

}  // namespace lw
