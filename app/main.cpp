/*
 * Passes the process arguments to lw::App::main and returns its status.
 */
#include "app/App.h"

int main(int argc, char** argv) { return lw::App::main(argc, argv); }
