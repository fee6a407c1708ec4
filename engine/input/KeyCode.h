/*
 * Gives keys and mouse buttons their engine values and, through the name tables, the text that
 * stands for them. SdlInput converts device codes to these values partly by arithmetic, so the
 * order of the enumerators matters as well as their names.
 */
#pragma once

#include <string_view>

#include "engine/core/EnumTraits.h"

namespace lw {

// Keys by the names the input script and the bindings use.
enum class KeyCode {
    // None is 0, so a value-initialised key array holds no keys. A to Z must stay contiguous and
    // in order, because SdlInput adds a letter's offset to A.
    None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    // Alpha1 to Alpha9 are reached by offset too; Alpha0 is mapped on its own.
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl,
    LeftAlt, RightAlt, UpArrow, DownArrow, LeftArrow, RightArrow,
    // F1 to F12 must also stay in one run for SdlInput's offsets.
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Back,  // a phone's back button
    // Stays last so that it equals the number of values before it; it is no key and has no name
    // below.
    Count
};

// The numbers match the button indices SdlInput feeds: 0 left, 1 right, 2 middle. SDL's own order
// puts middle before right.
enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

}  // namespace lw

// A key added to the enum needs its entry here as well, since the table is written out by hand.
LW_ENUM_NAMES(lw::KeyCode, {lw::KeyCode::None, "None"}, {lw::KeyCode::A, "A"}, {lw::KeyCode::B, "B"},
              {lw::KeyCode::C, "C"}, {lw::KeyCode::D, "D"}, {lw::KeyCode::E, "E"}, {lw::KeyCode::F, "F"},
              {lw::KeyCode::G, "G"}, {lw::KeyCode::H, "H"}, {lw::KeyCode::I, "I"}, {lw::KeyCode::J, "J"},
              {lw::KeyCode::K, "K"}, {lw::KeyCode::L, "L"}, {lw::KeyCode::M, "M"}, {lw::KeyCode::N, "N"},
              {lw::KeyCode::O, "O"}, {lw::KeyCode::P, "P"}, {lw::KeyCode::Q, "Q"}, {lw::KeyCode::R, "R"},
              {lw::KeyCode::S, "S"}, {lw::KeyCode::T, "T"}, {lw::KeyCode::U, "U"}, {lw::KeyCode::V, "V"},
              {lw::KeyCode::W, "W"}, {lw::KeyCode::X, "X"}, {lw::KeyCode::Y, "Y"}, {lw::KeyCode::Z, "Z"},
              {lw::KeyCode::Alpha0, "Alpha0"}, {lw::KeyCode::Alpha1, "Alpha1"},
              {lw::KeyCode::Alpha2, "Alpha2"}, {lw::KeyCode::Alpha3, "Alpha3"},
              {lw::KeyCode::Alpha4, "Alpha4"}, {lw::KeyCode::Alpha5, "Alpha5"},
              {lw::KeyCode::Alpha6, "Alpha6"}, {lw::KeyCode::Alpha7, "Alpha7"},
              {lw::KeyCode::Alpha8, "Alpha8"}, {lw::KeyCode::Alpha9, "Alpha9"},
              {lw::KeyCode::Space, "Space"}, {lw::KeyCode::Return, "Return"},
              {lw::KeyCode::Escape, "Escape"}, {lw::KeyCode::Tab, "Tab"},
              {lw::KeyCode::Backspace, "Backspace"}, {lw::KeyCode::LeftShift, "LeftShift"},
              {lw::KeyCode::RightShift, "RightShift"}, {lw::KeyCode::LeftControl, "LeftControl"},
              {lw::KeyCode::RightControl, "RightControl"}, {lw::KeyCode::LeftAlt, "LeftAlt"},
              {lw::KeyCode::RightAlt, "RightAlt"}, {lw::KeyCode::UpArrow, "UpArrow"},
              {lw::KeyCode::DownArrow, "DownArrow"}, {lw::KeyCode::LeftArrow, "LeftArrow"},
              {lw::KeyCode::RightArrow, "RightArrow"}, {lw::KeyCode::F1, "F1"}, {lw::KeyCode::F2, "F2"},
              {lw::KeyCode::F3, "F3"}, {lw::KeyCode::F4, "F4"}, {lw::KeyCode::F5, "F5"},
              {lw::KeyCode::F6, "F6"}, {lw::KeyCode::F7, "F7"}, {lw::KeyCode::F8, "F8"},
              {lw::KeyCode::F9, "F9"}, {lw::KeyCode::F10, "F10"}, {lw::KeyCode::F11, "F11"},
              {lw::KeyCode::F12, "F12"}, {lw::KeyCode::Back, "Back"});
// These names are lower case, unlike the key names.
LW_ENUM_NAMES(lw::MouseButton, {lw::MouseButton::Left, "left"}, {lw::MouseButton::Right, "right"},
              {lw::MouseButton::Middle, "middle"});
