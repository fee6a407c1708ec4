// The HUD tests' small level, built into this test binary too: the touch buttons act on the
// same weapon manager, HUD and pickups.
#include "tests/hud/HudLevel.cpp"  // NOLINT(bugprone-suspicious-include)
