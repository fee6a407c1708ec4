# Cross-build for 64-bit Arm Linux with Debian's multiarch: the aarch64-linux-gnu compilers,
# the :arm64 libraries installed beside the amd64 ones on the host's own root (no sysroot),
# and qemu's user-mode emulator to run what was built (tests, test discovery, the game binary
# the scenario tests start). scripts/test-arm64 installs all of it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries and headers from the host root's aarch64 folders only; programs (pkg-config,
# the host's tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 libraries")

# -L / : the arm64 dynamic loader and libraries live on the host root under multiarch paths.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
