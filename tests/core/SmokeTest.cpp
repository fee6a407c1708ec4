/*
 * Steps an empty world once and expects a frame count of 1.
 */
#include <gtest/gtest.h>
#include "tests/support/TestWorld.h"
TEST(Smoke, Builds) { lw::test::TestWorld w; w.step(); EXPECT_EQ(w->time().frameCount(), 1); }
