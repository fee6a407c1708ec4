package com.lastwave.game;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, with the game's libraries. SDL pauses the native loop when the
 * activity is paused and sends the application events the engine acts on (the sound paused,
 * the preferences saved when the process is ending); the back button reaches the game.
 */
public class LastWaveActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        // In load order: the shared C++ runtime, SDL, OpenAL Soft, then the game (libmain.so).
        return new String[] {"c++_shared", "SDL2", "openal", "main"};
    }
}
