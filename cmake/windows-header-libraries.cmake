# Standalone Asio and nlohmann/json are header-only: the Windows build uses Debian's headers as
# they are, seen through the Windows prefix so the host's include folder (glibc's headers) never
# reaches the MinGW compiler.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
find_path(NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED CONFIG)

file(MAKE_DIRECTORY ${WINDOWS_PREFIX}/include ${WINDOWS_PREFIX}/share/cmake)
foreach(header IN ITEMS asio asio.hpp)
  file(CREATE_LINK ${ASIO_INCLUDE_DIR}/${header} ${WINDOWS_PREFIX}/include/${header} SYMBOLIC)
endforeach()
file(CREATE_LINK ${NLOHMANN_JSON_INCLUDE_DIR}/nlohmann ${WINDOWS_PREFIX}/include/nlohmann SYMBOLIC)
# Its package files name the headers relative to where they lie, hence a copy inside the prefix.
file(COPY ${nlohmann_json_DIR} DESTINATION ${WINDOWS_PREFIX}/share/cmake)
