#pragma once

namespace lw {

// The program's version (the project's, set in CMakeLists.txt): a recorded session names it,
// and a replay by another version says so.
inline constexpr const char* kVersion = LW_VERSION;

}  // namespace lw
