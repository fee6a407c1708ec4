#pragma once

namespace lw {

// Something that takes the whole screen and stops the game under it, as a full-screen ad
// does on a phone. While `holding()` is true a world step is a held frame: the platform's
// input still comes in and the picture is still drawn, but neither clock moves, nothing
// posted from other threads runs and no component, routine, delayed call, physics or
// animation step happens; `heldFrame` gets the real step instead.
class FrameHold {
public:
    virtual ~FrameHold() = default;
    virtual bool holding() const = 0;
    virtual void heldFrame(float realStep) = 0;
    // A hold the player ends himself (the pause card) counts its frames, with no time in
    // them, and lets the frame-start hooks run, so an input script or the bot, which read
    // the frame counter, can still reach the card. An ad card ends by itself and does not.
    virtual bool countsFrames() const { return false; }
    // The sound device stands still with the game under a card. A hold that only presents
    // frames of its own (a window preparing a new scene) leaves what sounds sounding.
    virtual bool pausesSound() const { return true; }
};

}  // namespace lw
