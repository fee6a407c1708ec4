/*
 * Checks how text and numbers are formatted: placeholders with widths and number patterns in
 * format, the patterns alone in formatNumber, and the separate rounding rule of roundHalfEven.
 */
#include <gtest/gtest.h>

#include "engine/core/Format.h"

namespace {
enum class Model { AK47, MP5 };
}
LW_ENUM_NAMES(Model, {Model::AK47, "AK47"}, {Model::MP5, "MP5"});

using lw::format;

TEST(Format, Placeholders) {
    struct Case {
        std::string got, want;
    };
    // An index without an argument stays in the text as written, as {3} shows. A positive width
    // pads on the left and a negative one on the right, so 7 in width 4 gives three spaces and 7.
    const Case cases[] = {
        {format("Scenes/Level{0:00}", 3), "Scenes/Level03"},
        {format("Scenes/Level{0:00}", 12), "Scenes/Level12"},
        {format("Scenes/Level{0}", 3), "Scenes/Level3"},
        {format("current={0}, unlockedNow={1}", 2, 5), "current=2, unlockedNow=5"},
        {format("{0} {1}", true, false), "True False"},
        {format("[{0}] fired", Model::MP5), "[MP5] fired"},
        {format("{0:0.0} ms ({1:0.} fps)", 16.6666f, 59.5f), "16.7 ms (60 fps)"},
        {format("{0:0.0}", 0.25), "0.3"},
        {format("{0:0.0}", -0.04f), "0.0"},  // rounds to zero: no sign
        {format("{0}", 0.5f), "0.5"},
        {format("{0}", 2.0f), "2"},
        {format("{0}", lw::Vec3{1.f, 0.5f, -3.254f}), "(1.00, 0.50, -3.25)"},
        {format("{{0}} {0}", "x"), "{0} x"},
        {format("{1} and {0}", "a", "b"), "b and a"},
        {format("{3}", 1), "{3}"},
        {format("{0,4}|{1,-3}|", 7, 8), "   7|8  |"},
    };
    for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, NumbersRoundHalvesAwayFromZero) {
    struct Case {
        double v;
        const char* pattern;
        const char* want;
    };
    // 1.25 is exact in binary, a true half, and goes up to 1.3. 1.005 is stored slightly below its
    // written value and so gives 1.00. A pattern sets the least number of whole digits, so 123
    // under "00" is not cut.
    const Case cases[] = {
        {9.7, "F0", "10"},   {0.3, "F0", "0"},    {2.5, "F0", "3"},    {-2.5, "F0", "-3"},
        {-0.3, "F0", "0"},   {1.005, "F2", "1.00"}, {1.25, "F1", "1.3"}, {3.14159, "F3", "3.142"},
        {7, "D3", "007"},    {1234567, "N0", "1,234,567"}, {0.5, "0.", "1"}, {12.0, "0.0", "12.0"},
        {0.75, "#.##", ".75"}, {5, "00", "05"},  {123, "00", "123"},
        {-0.04, "0.0", "0.0"}, {-0.05, "0.0", "-0.1"}, {-0.004, "0.00 ms", "0.00 ms"},
    };
    for (auto& c : cases) EXPECT_EQ(lw::formatNumber(c.v, c.pattern), c.want) << c.v << " " << c.pattern;
}

TEST(Format, RoundHalfEvenForWaveGrowth) {
    // 5 x 1.5 = 7.5 -> 8; 12.5 -> 12; 5 x 1.25 = 6.25 -> 6.
    EXPECT_EQ(lw::roundHalfEven(7.5f), 8);
    EXPECT_EQ(lw::roundHalfEven(12.5f), 12);
    EXPECT_EQ(lw::roundHalfEven(6.25f), 6);
    // Halves go to the even neighbour, here -2, where formatNumber turns the same -2.5 into -3.
    EXPECT_EQ(lw::roundHalfEven(-2.5f), -2);
    EXPECT_EQ(lw::roundHalfEven(1.5f * 5.f), 8);
}
