#pragma once

namespace lw::fuzz {

// Registers what the fuzz build compiles: the input and UI libraries whole, the pieces of the
// renderer the UI paints through, and the probe. Once per process; every target calls it
// before its first input.
void registerFuzzBuild();

}  // namespace lw::fuzz
