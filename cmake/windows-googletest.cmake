# GoogleTest and GoogleMock for Windows, from the sources Debian ships in libgtest-dev.
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest)
if(NOT EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources in ${GOOGLETEST_SOURCE_DIR} (Debian's libgtest-dev)")
endif()

ExternalProject_Add(googletest
  SOURCE_DIR ${GOOGLETEST_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/googletest
  CMAKE_ARGS ${WINDOWS_CMAKE_ARGS} -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  LIST_SEPARATOR |)
