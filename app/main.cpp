#include "app/App.h"

#if defined(__ANDROID__)
// SDL's activity on a phone loads the shared library libmain and calls SDL_main in it.
extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char** argv) {
    return lw::App::main(argc, argv);
}
#else
int main(int argc, char** argv) { return lw::App::main(argc, argv); }
#endif
