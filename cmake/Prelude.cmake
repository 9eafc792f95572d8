# Read before project(): refuses to configure inside the source tree.
#
# A build in the source folder would scatter CMakeCache.txt, CMakeFiles/ and generated sources
# among the project's own files, where git and the formatting check would pick them up.

if(CMAKE_SOURCE_DIR STREQUAL CMAKE_BINARY_DIR)
  message(
    FATAL_ERROR
      "Building inside the source folder is not supported. Use a build folder of its own, for "
      "example `cmake --preset dev` (builds in build/dev) or `cmake -S . -B build`. First delete "
      "the CMakeCache.txt and the CMakeFiles/ folder this attempt left in the source folder.")
endif()
