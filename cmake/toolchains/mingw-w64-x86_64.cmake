# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 tools (g++-mingw-w64-x86-64,
# binutils-mingw-w64-x86-64): cmake --toolchain cmake/toolchains/mingw-w64-x86_64.cmake ...
# The same compilers and search rules as mingw-w64-x86_64-shared.cmake, with the MinGW runtime
# linked in: the programs run without its DLLs beside them.
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-shared.cmake")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
