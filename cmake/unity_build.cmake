# The test flavours compile their sources in batches (CMAKE_UNITY_BUILD=ON, set by the Makefile):
# a batch parses the heavy headers (Asio, the JSON library, GoogleTest) once for its eight
# sources instead of once for each, which roughly halves a cold build.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC takes a type from a batched source's anonymous namespace, kept in a coroutine's frame, for
  # one from a header; within one batch that is no fault.
  add_compile_options(-Wno-subobject-linkage)
endif()
