/*
 * Checks gamepad input at three entry points: values fed straight into Input, SDL events passed
 * through SdlInput, and lines of a text script applied at the start of a frame. Whatever the
 * source, fed events wait until the next frame begins, and then show as held state, as down or up
 * edges that last one frame, and as axis values that stay until changed. The SDL events are filled
 * in by hand, so no real controller is needed. The last test covers the messages for script lines
 * that cannot be parsed.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>

#include "app/InputScript.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "tests/support/TestWorld.h"

namespace {

using lw::GamepadAxis;
using lw::GamepadButton;
using lw::Input;
using lw::Vec2;

TEST(Gamepad, ButtonsGoDownAndUpOnFrameBoundariesAndAxesAreClamped) {
    Input in;
    in.feedGamepadConnected(true);
    in.feedPadButton(GamepadButton::North, true);
    // Values past the range are cut to the nearest end, so 1.7 reads as 1 on a stick and -0.5
    // reads as 0 on a trigger.
    in.feedPadAxis(GamepadAxis::LeftX, 1.7f);
    in.feedPadAxis(GamepadAxis::RightY, -0.25f);
    in.feedPadAxis(GamepadAxis::LeftTrigger, -0.5f);
    // NaN compares false with both bounds, so a plain clamp would let it through and spoil later
    // arithmetic. It has to read as 0.
    in.feedPadAxis(GamepadAxis::RightTrigger, NAN);
    EXPECT_FALSE(in.getPadButton(GamepadButton::North));  // nothing shows before the frame starts
    EXPECT_FALSE(in.gamepadConnected());
    in.beginFrame();
    EXPECT_TRUE(in.gamepadConnected());
    EXPECT_TRUE(in.getPadButtonDown(GamepadButton::North));
    EXPECT_TRUE(in.getPadButton(GamepadButton::North));
    EXPECT_TRUE(in.anyPadButtonDown());
    EXPECT_EQ(in.leftStick(), (Vec2{1, 0}));
    EXPECT_EQ(in.rightStick(), (Vec2{0, -0.25f}));
    EXPECT_EQ(in.getPadAxis(GamepadAxis::LeftTrigger), 0.f);  // triggers run 0..1
    EXPECT_EQ(in.getPadAxis(GamepadAxis::RightTrigger), 0.f);
    // Nothing is fed before this frame, so the down edge ends while the button stays held.
    in.beginFrame();
    EXPECT_FALSE(in.getPadButtonDown(GamepadButton::North));
    EXPECT_TRUE(in.getPadButton(GamepadButton::North));
    EXPECT_EQ(in.leftStick(), (Vec2{1, 0}));  // an axis holds until it is fed again
    in.feedPadButton(GamepadButton::North, false);
    in.beginFrame();
    EXPECT_TRUE(in.getPadButtonUp(GamepadButton::North));
    EXPECT_FALSE(in.getPadButton(GamepadButton::North));
    EXPECT_FALSE(in.getPadButton(GamepadButton::Count));  // out of range reads as not held

    // Focus lost: buttons go up and sticks centre; a pad going away does the same.
    for (bool focus : {true, false}) {
        SCOPED_TRACE(focus ? "focus lost" : "pad gone");
        in.feedPadButton(GamepadButton::DPadLeft, true);
        in.feedPadAxis(GamepadAxis::RightX, 0.8f);
        // The press gets a frame of its own, so that the release after it acts on a button already
        // held.
        in.beginFrame();
        if (focus) in.releaseAll();
        else in.feedGamepadConnected(false);
        in.beginFrame();
        EXPECT_TRUE(in.getPadButtonUp(GamepadButton::DPadLeft));
        EXPECT_FALSE(in.getPadButton(GamepadButton::DPadLeft));
        EXPECT_EQ(in.rightStick(), (Vec2{0, 0}));
        // Losing focus leaves the pad connected and only the second pass disconnects it. The order
        // matters, as the focus pass relies on the pad still being there.
        EXPECT_EQ(in.gamepadConnected(), focus);
    }
}

TEST(SdlInput, ControllerEventsBecomePadStateWithStickYUp) {
    Input in;
    lw::SdlInput drv(in);
    // Expects handle to return true for each event, including those that change nothing, such as
    // the device that cannot be opened and the guide button.
    auto feed = [&](const SDL_Event& e) { EXPECT_TRUE(drv.handle(e, 640, 360, 640, 360)); };
    SDL_Event ev{};
    // A device SDL cannot open (there is none here) is not a pad.
    ev.type = SDL_CONTROLLERDEVICEADDED;
    // For an added event SDL puts a device index here, while the button, axis and removed events
    // carry an instance id. The 7 here and the 3 below are therefore different kinds of number.
    ev.cdevice.which = 7;
    feed(ev);
    in.beginFrame();
    EXPECT_FALSE(in.gamepadConnected());

    // SDL_Event is a union, so it is cleared before another member is filled, or bytes of the last
    // event would be read as fields of the new one.
    ev = {};
    ev.type = SDL_CONTROLLERBUTTONDOWN;
    // No added event came for pad 3, so its first button event alone has to make it count as
    // connected.
    ev.cbutton.which = 3;
    ev.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    feed(ev);
    ev.cbutton.button = SDL_CONTROLLER_BUTTON_LEFTSTICK;
    feed(ev);
    ev.cbutton.button = SDL_CONTROLLER_BUTTON_GUIDE;  // has no place on the pad: ignored
    feed(ev);
    struct Axis {
        int sdl;
        int16_t value;
        GamepadAxis axis;
        float want;
    };
    // SDL reports sticks from -32768 to 32767 with y growing downward, so the y values change
    // sign: -32768 on LeftY becomes 1 and 16384 on RightY becomes -0.5. Triggers keep their sign,
    // so 8192 becomes about 0.25.
    const Axis axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, GamepadAxis::LeftX, 1.f},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, GamepadAxis::LeftY, 1.f},  // pushed forward is up
        {SDL_CONTROLLER_AXIS_RIGHTX, -16384, GamepadAxis::RightX, -0.5f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 16384, GamepadAxis::RightY, -0.5f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, GamepadAxis::LeftTrigger, 1.f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8192, GamepadAxis::RightTrigger, 0.25f},
    };
    for (auto& a : axes) {
        ev = {};
        ev.type = SDL_CONTROLLERAXISMOTION;
        ev.caxis.which = 3;
        ev.caxis.axis = static_cast<uint8_t>(a.sdl);
        ev.caxis.value = a.value;
        feed(ev);
    }
    in.beginFrame();
    EXPECT_TRUE(in.gamepadConnected());  // a pad that speaks is there
    EXPECT_TRUE(in.getPadButtonDown(GamepadButton::South));
    EXPECT_TRUE(in.getPadButton(GamepadButton::LeftStick));
    // The tolerance allows for the uneven SDL range: 8192 / 32767 is 0.250008 and 8192 / 32768 is
    // exactly 0.25, and both pass.
    for (auto& a : axes) EXPECT_NEAR(in.getPadAxis(a.axis), a.want, 1e-3f) << static_cast<int>(a.axis);

    ev = {};
    ev.type = SDL_CONTROLLERBUTTONUP;
    ev.cbutton.which = 3;
    ev.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    // Only South is let go. LeftStick stays down so that the removal below has a held button to
    // release.
    feed(ev);
    in.beginFrame();
    EXPECT_TRUE(in.getPadButtonUp(GamepadButton::South));

    // The pad goes: what it held is let go.
    ev = {};
    ev.type = SDL_CONTROLLERDEVICEREMOVED;
    // The id matches the pad whose events were taken above, so this removal concerns the pad in
    // use.
    ev.cdevice.which = 3;
    feed(ev);
    in.beginFrame();
    EXPECT_FALSE(in.gamepadConnected());
    EXPECT_TRUE(in.getPadButtonUp(GamepadButton::LeftStick));
    EXPECT_EQ(in.leftStick(), (Vec2{0, 0}));
    EXPECT_EQ(in.getPadAxis(GamepadAxis::LeftTrigger), 0.f);

    // Face buttons are named by position, so SDL's Y is North, just as A was South above.
    EXPECT_EQ(lw::SdlInput::padButtonFromSdl(SDL_CONTROLLER_BUTTON_Y), GamepadButton::North);
    EXPECT_EQ(lw::SdlInput::padButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), GamepadButton::DPadRight);
    // SDL's MAX is the number of axes and not an axis, so it maps to Count, the value that stands
    // for none.
    EXPECT_EQ(lw::SdlInput::padAxisFromSdl(SDL_CONTROLLER_AXIS_MAX), GamepadAxis::Count);
}

TEST(InputScriptPad, PadLinesFeedThePadAtTheirFrame) {
    lw::test::TestWorld w;
    auto script = lw::InputScript::parse(
        "2 pad button South down\n"
        "2 pad axis LeftY 0.5\n"
        "2 pad axis RightTrigger 1\n"
        "3 pad button South up\n"
        "3 pad axis LeftY -1\n",
        "pad.txt");
    // The hook holds script by reference, so script must live as long as the world is stepped. It
    // runs at frame start, which lets a line for frame 2 show in frame 2.
    w->addFrameStartHook([&] { script.apply(w.world()); });
    w.step();  // frame 1
    // The script has no line for frame 1. The pad appears with its first line in frame 2, with no
    // separate line to connect it.
    EXPECT_FALSE(w.input().gamepadConnected());
    w.step();
    const Input& in = w.input();
    EXPECT_TRUE(in.gamepadConnected());
    EXPECT_TRUE(in.getPadButtonDown(GamepadButton::South));
    // Script values already have y pointing up, so 0.5 is read back as 0.5 without the sign change
    // made for SDL.
    EXPECT_EQ(in.leftStick(), (Vec2{0, 0.5f}));
    EXPECT_EQ(in.getPadAxis(GamepadAxis::RightTrigger), 1.f);
    w.step();
    EXPECT_TRUE(in.getPadButtonUp(GamepadButton::South));
    EXPECT_EQ(in.leftStick(), (Vec2{0, -1}));
    // Frame 3 has no line for the trigger, so it keeps the 1 from frame 2.
    EXPECT_EQ(in.getPadAxis(GamepadAxis::RightTrigger), 1.f);
}

TEST(InputScriptPad, BadPadLinesAreRefusedWithFileAndLine) {
    // A script is stricter than the feed calls: 1.5 is refused here, while feedPadAxis cuts 1.7
    // down to 1. Buttons go by position names, so 'A' is unknown.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"5 pad button A down", "pads.txt:2: unknown pad button 'A'"},
        {"5 pad button South pressed", "pads.txt:2: pad button state must be down or up, got 'pressed'"},
        {"5 pad axis LeftZ 0.5", "pads.txt:2: unknown pad axis 'LeftZ'"},
        {"5 pad axis LeftX 1.5", "pads.txt:2: pad axis LeftX needs a number from -1 to 1, got '1.5'"},
        {"5 pad axis LeftTrigger -0.2", "pads.txt:2: pad axis LeftTrigger needs a number from 0 to 1, got '-0.2'"},
        {"5 pad axis RightY far", "pads.txt:2: pad axis RightY needs a number from -1 to 1, got 'far'"},
        {"5 pad stick Left 1", "pads.txt:2: pad needs button or axis, got 'stick'"},
        {"5 pad button South", "pads.txt:2: wrong number of arguments for 'pad'"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            // The comment line put in front makes the bad line the second one, so the 2 in each
            // message shows that comment lines are counted too.
            lw::InputScript::parse(std::string("# a pad\n") + c.line + "\n", "pads.txt");
            // ADD_FAILURE does not end the test, so the remaining cases still run after a line is
            // wrongly accepted.
            ADD_FAILURE() << "accepted";
        } catch (const lw::InputScript::Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
