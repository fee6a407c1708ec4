#pragma once

#include "engine/core/Service.h"
#include "engine/render/Rect.h"
#include "engine/render/ScreenLayer.h"

namespace lw {

class AdNetwork;
class World;

// What the ad network puts on the screen: each loaded banner as a strip along the bottom,
// and the full-screen card of an interstitial or a rewarded ad with its countdown and close
// button, over everything else. A click or touch on the close button closes the card (an
// interstitial's once its countdown has run).
class AdScreen : public Service, public ScreenLayer {
public:
    AdScreen(World& world, AdNetwork& network);
    ~AdScreen() override;

    void onPhase(FramePhase phase) override;
    void paint(Painter& painter, float scale) override;

    // The card's close button, in screen pixels (y up).
    Rect closeButton() const;
    // The close button takes a press now.
    bool closable() const;

private:
    World& world_;
    AdNetwork& network_;
};

}  // namespace lw
