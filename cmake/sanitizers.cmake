# Sanitizer builds of the tree, each in a build folder of its own:
#   address  AddressSanitizer with UndefinedBehaviorSanitizer (GCC): the tests and the executable
#   thread   ThreadSanitizer (GCC): the tests of the code that shares state across threads
#   fuzz     libFuzzer coverage with both of the first (clang): the fuzz targets of tests/fuzz
set(VANTREL_SANITIZER "" CACHE STRING "address, thread, fuzz, or empty for none")
set_property(CACHE VANTREL_SANITIZER PROPERTY STRINGS "" address thread fuzz)

# Undefined behaviour ends the run instead of printing and going on, so nothing passes over it.
set(vantrel_address_flags -fsanitize=address,undefined -fno-sanitize-recover=all)

if(VANTREL_SANITIZER STREQUAL "address")
  set(vantrel_sanitizer_flags ${vantrel_address_flags})
elseif(VANTREL_SANITIZER STREQUAL "thread")
  set(vantrel_sanitizer_flags -fsanitize=thread)
elseif(VANTREL_SANITIZER STREQUAL "fuzz")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "the fuzz targets need clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  # The targets link libFuzzer's own main (-fsanitize=fuzzer); everything else only carries
  # its coverage. Clang 14 cannot emit the function-type check's prologue for the parts a
  # coroutine is split into ("cannot represent a difference across sections"); GCC's builds
  # have no such check.
  set(vantrel_sanitizer_flags ${vantrel_address_flags} -fno-sanitize=function
      -fsanitize=fuzzer-no-link)
elseif(NOT VANTREL_SANITIZER STREQUAL "")
  message(FATAL_ERROR "VANTREL_SANITIZER is address, thread, fuzz or empty, not ${VANTREL_SANITIZER}")
endif()

if(vantrel_sanitizer_flags)
  add_compile_options(${vantrel_sanitizer_flags} -fno-omit-frame-pointer)
  add_link_options(${vantrel_sanitizer_flags})
endif()
