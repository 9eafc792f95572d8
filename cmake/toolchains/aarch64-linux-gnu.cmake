# Cross-compiles for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu) and
# the arm64 packages of the libraries installed beside the native ones through multiarch
# (dpkg --add-architecture arm64): cmake --toolchain cmake/toolchains/aarch64-linux-gnu.cmake ...
# Programs built here run under qemu-user (qemu-aarch64), which CMake and CTest use for the
# test programs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(_aarch64_triplet aarch64-linux-gnu)
find_program(CMAKE_CXX_COMPILER NAMES ${_aarch64_triplet}-g++ REQUIRED)
# The multiarch libraries live in /usr/lib/aarch64-linux-gnu, found through the compiler's
# library architecture; the cross compiler's own C library and loader in /usr/aarch64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE ${_aarch64_triplet})
find_program(_aarch64_qemu NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${_aarch64_qemu} -L /usr/${_aarch64_triplet})

# pkg-config reads the arm64 packages' .pc files, not the native ones.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${_aarch64_triplet}/pkgconfig:/usr/share/pkgconfig)
