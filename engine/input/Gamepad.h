#pragma once

#include "engine/core/EnumTraits.h"

namespace lw {

// Pad buttons by where they sit, not by the letters printed on them, so one binding fits
// every maker's pad. Stick presses are buttons too.
enum class GamepadButton {
    South, East, West, North, LeftShoulder, RightShoulder, LeftStick, RightStick, Start, Back,
    DPadUp, DPadDown, DPadLeft, DPadRight, Count
};

// Sticks run -1..1 with y up (pushed forward is positive); triggers run 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

}  // namespace lw

LW_ENUM_NAMES(lw::GamepadButton, {lw::GamepadButton::South, "South"}, {lw::GamepadButton::East, "East"},
              {lw::GamepadButton::West, "West"}, {lw::GamepadButton::North, "North"},
              {lw::GamepadButton::LeftShoulder, "LeftShoulder"}, {lw::GamepadButton::RightShoulder, "RightShoulder"},
              {lw::GamepadButton::LeftStick, "LeftStick"}, {lw::GamepadButton::RightStick, "RightStick"},
              {lw::GamepadButton::Start, "Start"}, {lw::GamepadButton::Back, "Back"},
              {lw::GamepadButton::DPadUp, "DPadUp"}, {lw::GamepadButton::DPadDown, "DPadDown"},
              {lw::GamepadButton::DPadLeft, "DPadLeft"}, {lw::GamepadButton::DPadRight, "DPadRight"});
LW_ENUM_NAMES(lw::GamepadAxis, {lw::GamepadAxis::LeftX, "LeftX"}, {lw::GamepadAxis::LeftY, "LeftY"},
              {lw::GamepadAxis::RightX, "RightX"}, {lw::GamepadAxis::RightY, "RightY"},
              {lw::GamepadAxis::LeftTrigger, "LeftTrigger"}, {lw::GamepadAxis::RightTrigger, "RightTrigger"});
