#include "game/flow/ScreenFader.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace lw {

void ScreenFader::StartFade() {
    if (!fadeImage) return;
    startRoutine(FadeOut());
    // The routine may have finished inside startRoutine (a zero duration) and the image may
    // have gone with it in theory; look again before touching its object.
    if (Image* image = fadeImage.get()) image->object().setActive(true);
}

Routine ScreenFader::FadeOut() {
    // Accumulated in double: a float sum of 1/60 s steps lands a hair short of 7 and would
    // hold the screen one frame before black.
    double timer = 0.0;
    Image* image = fadeImage.get();
    if (!image) co_return;
    const Color start = image->color;
    const Color end = Color::black();
    while (timer < fadeDuration) {
        image = fadeImage.get();
        if (!image) co_return;  // the image went with its scene: nothing left to fade
        float t = std::clamp(static_cast<float>(timer / fadeDuration), 0.f, 1.f);
        image->color = Color::lerp(start, end, t);
        timer += world().time().deltaTime();
        co_await NextFrame{};
    }
    if (Image* last = fadeImage.get()) last->color = end;
}

}  // namespace lw

LW_REGISTER_AS(lw::ScreenFader, ScreenFader) {
    t.field("fadeImage", &lw::ScreenFader::fadeImage);
    t.field("fadeDuration", &lw::ScreenFader::fadeDuration);
    t.op("StartFade", &lw::ScreenFader::StartFade);
}
