#pragma once

namespace lw {

// Registers the component types, state behaviours and engine services of every library
// (the engine's services, the kits, the game) by calling each library's list, in layer
// order. Once at start-up, before a world reads content; later calls do nothing.
void registerAll();

}  // namespace lw
