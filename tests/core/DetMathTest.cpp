/*
 * Compares the DetMath functions with the standard library's double results and pins their exact
 * bits. One table of functions and ranges drives both the accuracy sweep, which allows one float
 * step of error, and the checksum, which allows none. The two-argument functions and the edges of
 * the domains are tested apart, as they don't fit that table.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/DetMath.h"

using lw::DetMath;

namespace {

// ours is the function under test and exact its reference in double; both are called with the same
// float, between from and to inclusive.
struct Fn {
    std::string name;
    std::function<float(float)> ours;
    std::function<double(double)> exact;
    float from, to;
};

const std::vector<Fn>& functions() {
    // Built once and shared. The checksum test walks this table in order, so adding, moving or
    // re-ranging an entry changes its expected figure. The second tanh entry packs the same number
    // of samples into a far narrower range around zero, where float steps are much finer. tan
    // stops at 1.5, short of its pole near 1.5708.
    static const std::vector<Fn> fns = {
        {"sin", DetMath::sin, [](double x) { return std::sin(x); }, -200.f, 200.f},
        {"cos", DetMath::cos, [](double x) { return std::cos(x); }, -200.f, 200.f},
        {"tan", DetMath::tan, [](double x) { return std::tan(x); }, -1.5f, 1.5f},
        {"asin", DetMath::asin, [](double x) { return std::asin(x); }, -1.f, 1.f},
        {"acos", DetMath::acos, [](double x) { return std::acos(x); }, -1.f, 1.f},
        {"atan", DetMath::atan, [](double x) { return std::atan(x); }, -50.f, 50.f},
        {"exp", DetMath::exp, [](double x) { return std::exp(x); }, -80.f, 80.f},
        {"exp2", DetMath::exp2, [](double x) { return std::exp2(x); }, -120.f, 120.f},
        {"log", DetMath::log, [](double x) { return std::log(x); }, 1e-6f, 1e6f},
        {"log2", DetMath::log2, [](double x) { return std::log2(x); }, 1e-6f, 1e6f},
        {"tanh", DetMath::tanh, [](double x) { return std::tanh(x); }, -12.f, 12.f},
        {"tanh near zero", DetMath::tanh, [](double x) { return std::tanh(x); }, -0.05f, 0.05f},
    };
    return fns;
}

// Distance in float steps between our result and the true value rounded to float.
long ulps(float got, double exact) {
    float want = static_cast<float>(exact);
    // Equal values leave early, which covers matching infinities and also makes 0 and -0 count as
    // the same.
    if (got == want) return 0;
    // Turns a float into an integer so that neighbouring floats differ by 1, even across zero.
    // Negative floats have bit patterns that run the wrong way, so they are mirrored: -0 becomes 0
    // and the next float below it becomes -1. The 64-bit result keeps the later subtraction from
    // overflowing.
    auto key = [](float f) {
        auto i = std::bit_cast<std::int32_t>(f);
        return i < 0 ? std::int64_t{std::numeric_limits<std::int32_t>::min()} - i : std::int64_t{i};
    };
    return static_cast<long>(std::llabs(key(got) - key(want)));
}

}  // namespace

// Within one float step of the truth over the ranges gameplay uses (and well past them).
TEST(DetMath, WithinOneStepOfTheTrueValue) {
    for (const Fn& f : functions()) {
        long worst = 0;
        float worstAt = 0;
        const int n = 20000;
        // Both ends are included, so asin and acos are also tried at exactly -1 and 1.
        for (int i = 0; i <= n; ++i) {
            float x = f.from + (f.to - f.from) * static_cast<float>(i) / n;
            long d = ulps(f.ours(x), f.exact(x));
            if (d > worst) worst = d, worstAt = x;
        }
        EXPECT_LE(worst, 1) << f.name << " at " << worstAt;
    }
}

TEST(DetMath, TwoArgumentFunctions) {
    long worst = 0;
    // The grid has 121 x 121 points in all four quadrants, with both axes and the origin among
    // them.
    for (int i = -60; i <= 60; ++i)
        for (int j = -60; j <= 60; ++j) {
            float y = static_cast<float>(i) * 0.37f, x = static_cast<float>(j) * 0.53f;
            worst = std::max(worst, ulps(DetMath::atan2(y, x), std::atan2(double{y}, double{x})));
        }
    EXPECT_LE(worst, 1) << "atan2";
    worst = 0;
    // The bases lie on both sides of 1. Steps of 0.25 are exact in binary, so the exponent meets 0
    // and 6 precisely and each base gets 49 exponents.
    for (float b : {0.001f, 0.5f, 2.f, 10.f, 123.f})
        for (float e = -6.f; e <= 6.f; e += 0.25f)
            worst = std::max(worst, ulps(DetMath::pow(b, e), std::pow(double{b}, double{e})));
    EXPECT_LE(worst, 1) << "pow";
}

TEST(DetMath, EdgesOfTheDomains) {
    const float inf = std::numeric_limits<float>::infinity(),
                nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float got, want;
    };
    // These are compared for equality, without tolerance; angles are the double constant rounded
    // to float. A zero of either sign passes, because 0 and -0 compare equal.
    const Case cases[] = {
        {"sin 0", DetMath::sin(0.f), 0.f},
        {"cos 0", DetMath::cos(0.f), 1.f},
        {"atan2 of zero along +x", DetMath::atan2(0.f, 1.f), 0.f},
        {"atan2 of zero along -x", DetMath::atan2(0.f, -1.f), static_cast<float>(M_PI)},
        {"atan2 straight up", DetMath::atan2(1.f, 0.f), static_cast<float>(M_PI / 2)},
        {"atan2 straight down", DetMath::atan2(-1.f, 0.f), static_cast<float>(-M_PI / 2)},
        {"atan2 of a far y", DetMath::atan2(inf, 1.f), static_cast<float>(M_PI / 2)},
        {"atan of infinity", DetMath::atan(-inf), static_cast<float>(-M_PI / 2)},
        {"asin 1", DetMath::asin(1.f), static_cast<float>(M_PI / 2)},
        {"acos -1", DetMath::acos(-1.f), static_cast<float>(M_PI)},
        {"acos 1", DetMath::acos(1.f), 0.f},
        {"exp of a large argument", DetMath::exp(200.f), inf},
        {"exp of a very negative argument", DetMath::exp(-200.f), 0.f},
        {"log 0", DetMath::log(0.f), -inf},
        {"pow of anything to 0", DetMath::pow(nan, 0.f), 1.f},
        {"pow 0^2", DetMath::pow(0.f, 2.f), 0.f},
        {"pow of a negative base, whole exponent", DetMath::pow(-2.f, 3.f), -8.f},
        {"pow of a negative base, even exponent", DetMath::pow(-3.f, 2.f), 9.f},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // NaN equals nothing, not even itself, so these results can't go in the table above and need
    // isnan.
    for (float v : {DetMath::sin(inf), DetMath::cos(nan), DetMath::asin(1.5f), DetMath::acos(-2.f),
                    DetMath::log(-1.f), DetMath::pow(-2.f, 0.5f), DetMath::atan2(nan, 1.f)})
        EXPECT_TRUE(std::isnan(v));
    // Far arguments stay finite and bounded.
    EXPECT_LE(std::fabs(DetMath::sin(3e30f)), 1.f);
}

// The same bits on every processor: a checksum of every function over a fixed sweep. The arm64
// build runs this under emulation; a change of the implementation changes the figure here.
TEST(DetMath, SameBitsOnEveryProcessor) {
    std::uint64_t h = 1469598103934665603ull;
    // Mixes in the bits, not the value, so even 0 and -0 give different sums here. The product
    // wraps modulo 2^64, which is well defined for unsigned numbers, and each result depends on
    // all before it, so the order of the calls matters too.
    auto mix = [&h](float v) {
        h ^= std::bit_cast<std::uint32_t>(v);
        h *= 1099511628211ull;
    };
    // Twelve entries with 4001 samples each give 48,012 values; the atan2 grid adds 81 x 81 and
    // pow another 49.
    for (const Fn& f : functions())
        for (int i = 0; i <= 4000; ++i)
            mix(f.ours(f.from + (f.to - f.from) * static_cast<float>(i) / 4000));
    for (int i = -40; i <= 40; ++i)
        for (int j = -40; j <= 40; ++j)
            mix(DetMath::atan2(static_cast<float>(i) * 0.37f, static_cast<float>(j) * 0.53f));
    for (float e = -6.f; e <= 6.f; e += 0.25f) mix(DetMath::pow(10.f, e));
    // A mismatch only tells that some bit differs somewhere. The accuracy tests above can show
    // whether a function also became less exact.
    EXPECT_EQ(h, 9011061171752766880ull) << "checksum";
}
