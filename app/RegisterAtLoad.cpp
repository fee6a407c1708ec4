// Compiled into every executable that links `lw` (the tests, the benchmarks, tools): the
// libraries' lists are called as the executable loads, before any test or benchmark makes a
// world. The game program calls lw::registerAll() itself at start, as the phone's entry will.
#include "app/Registrations.h"

namespace {
[[maybe_unused]] const bool lwRegisteredAtLoad = (lw::registerAll(), true);
}  // namespace
