# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 tools, C and C++, linking the MinGW
# runtime as DLLs (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll, shipped beside the
# program): Qt's DLLs and the window program share one C++ runtime that way. scripts/windows-qt
# builds Qt with a copy of this file, and Qt's own qt.toolchain.cmake loads that copy again for
# every program built against that Qt.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw_prefix x86_64-w64-mingw32)
# Debian's -posix variants carry std::thread, which Qt 6 needs; the default may be -win32.
find_program(CMAKE_C_COMPILER NAMES ${_mingw_prefix}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_mingw_prefix}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_mingw_prefix}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
