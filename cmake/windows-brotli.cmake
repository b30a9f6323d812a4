# Brotli for Windows: Debian ships no MinGW build of it, so its source package is fetched with
# `apt-get source` (windows/add-debian-source-entries.sh enables that) and built here. The
# release's own version, not a later update, so every machine builds the same sources.
set(BROTLI_SOURCE_PARENT ${CMAKE_BINARY_DIR}/brotli-source)
file(GLOB BROTLI_SOURCE_DIR LIST_DIRECTORIES true ${BROTLI_SOURCE_PARENT}/brotli-*)
if(NOT BROTLI_SOURCE_DIR)
  file(STRINGS /etc/os-release release_codename REGEX "^VERSION_CODENAME=")
  string(REPLACE "VERSION_CODENAME=" "" release_codename "${release_codename}")
  file(MAKE_DIRECTORY ${BROTLI_SOURCE_PARENT})
  execute_process(COMMAND apt-get source brotli/${release_codename}
                  WORKING_DIRECTORY ${BROTLI_SOURCE_PARENT} RESULT_VARIABLE fetched)
  file(GLOB BROTLI_SOURCE_DIR LIST_DIRECTORIES true ${BROTLI_SOURCE_PARENT}/brotli-*)
  if(NOT fetched EQUAL 0 OR NOT BROTLI_SOURCE_DIR)
    file(REMOVE_RECURSE ${BROTLI_SOURCE_PARENT})
    message(FATAL_ERROR "cannot fetch Brotli's Debian sources: does apt have deb-src entries? "
                        "(windows/add-debian-source-entries.sh adds them)")
  endif()
endif()

# Its libraries come as DLLs beside static ones; the pkg-config files the core's build reads
# name the DLLs, which the tests then load from the prefix's bin folder.
ExternalProject_Add(brotli
  SOURCE_DIR ${BROTLI_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/brotli
  CMAKE_ARGS ${WINDOWS_CMAKE_ARGS} -DBROTLI_DISABLE_TESTS=ON
  LIST_SEPARATOR |)
