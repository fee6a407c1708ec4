#pragma once

#include "engine/core/Component.h"

namespace lw {

// The main menu: shows the bottom banner, starts the game at the level select and quits.
class MainMenu : public Component {
public:
    void onEnable() override;

    // Play: hides the banner and loads the level select (build index 1) in the background.
    void PlayGame();
    // Quit: asks the application to close.
    void QuitGame();
    // Settings: the settings card over the menu.
    void OpenSettings();
};

}  // namespace lw
