# Debian's MinGW-w64 for 64-bit Windows, POSIX threads variant: std::thread and std::mutex need
# it (the win32 variant has none in GCC 12).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_W64_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_W64_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_W64_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_W64_TRIPLET}-windres)

# Windows 10 and later; Asio otherwise guesses and says so in every unit. Heavily templated units
# (Asio, JSON, GoogleTest) pass the 32,767 sections a plain COFF object may hold.
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0A00")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -Wa,-mbig-obj")
# The C and C++ runtimes and the threads library inside each program and DLL, so they run
# without the toolchain's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Libraries and packages come from the MinGW sysroot (plus what a build adds to this list),
# never from the host; programs (compilers, generators) from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MINGW_W64_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config would otherwise answer with the host's libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${MINGW_W64_TRIPLET}/lib/pkgconfig)

# Windows programs built here run under Wine (Debian's 64-bit loader).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
