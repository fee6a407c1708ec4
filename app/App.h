#pragma once

#include "app/Options.h"

namespace lw {

// The `lastwave` program: sets up the world from the options, runs the frame loop in the
// window or headless, and returns the exit status (0 fine, 1 no window, 2 bad flag,
// content or script).
class App {
public:
    static int main(int argc, char** argv);
    static int run(const Options& options);
};

}  // namespace lw
