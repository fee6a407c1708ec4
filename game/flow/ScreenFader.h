#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace lw {

class Image;

// Fades a full-screen image to opaque black over game time, ahead of the end screens of a
// level (the player's death and the won match).
class ScreenFader : public Component {
public:
    Ref<Image> fadeImage;
    float fadeDuration = 7.f;

    // Starts one fade from the image's present colour and shows the image. Each call starts
    // a new fade; a second one on a black image stays black.
    void StartFade();

private:
    Routine FadeOut();
};

}  // namespace lw
