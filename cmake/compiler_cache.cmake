# Every flavour compiles through ccache where it is installed (scripts/setup.sh installs it).
# Paths below the source tree reach the compiler relative to the build folder, and the build
# folder itself is not hashed, so a fresh clone in another folder reuses what this one compiled;
# the cache's own checks keep a hit byte for byte what the compiler would have made.
# VANTREL_COMPILER_CACHE=OFF, or a launcher of your own, turns it off.
option(VANTREL_COMPILER_CACHE "Compile through ccache when it is installed" ON)
find_program(VANTREL_CCACHE ccache)

if(VANTREL_COMPILER_CACHE AND VANTREL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(VANTREL_COMPILER_LAUNCHER
      /usr/bin/env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true ${VANTREL_CCACHE}
      CACHE INTERNAL "")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VANTREL_COMPILER_LAUNCHER})
  set(CMAKE_C_COMPILER_LAUNCHER ${VANTREL_COMPILER_LAUNCHER})
endif()

# Debug information and __FILE__ name sources from the top of the tree, wherever it was cloned.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
