# What the executable installs under the prefix, and the Debian package CPack makes of it
# (`make package`). The package's version is the project's; its dependencies are read from the
# binary by dpkg-shlibdeps.

set(VANTREL_RELEASE_DATE "2026-12-16" CACHE STRING
    "Date of the release named by the project version (YYYY-MM-DD)")
set(VANTREL_PROJECT_URL "https://vantrel.invalid" CACHE STRING
    "The project's home page; the AppStream screenshots are <url>/screenshots/*.png")
set(VANTREL_MAINTAINER "Vantrel Desktop developers <desktop@vantrel.invalid>")

# The release date in the forms the changelog and reproducible tools want.
execute_process(COMMAND date -u -d "${VANTREL_RELEASE_DATE}" -R
                OUTPUT_VARIABLE VANTREL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u -d "${VANTREL_RELEASE_DATE}" +%s
                OUTPUT_VARIABLE vantrel_release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

set(vantrel_packaging ${PROJECT_SOURCE_DIR}/packaging/linux)
set(vantrel_generated ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS vantrel-desktop RUNTIME DESTINATION bin)
install(FILES ${vantrel_packaging}/com.vantrel.desktop.desktop DESTINATION share/applications)
install(FILES ${vantrel_packaging}/vantrel-desktop.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 32 128 256)
  install(FILES ${vantrel_packaging}/icons/${size}x${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME vantrel-desktop.png)
endforeach()

configure_file(${vantrel_packaging}/com.vantrel.desktop.metainfo.xml.in
               ${vantrel_generated}/com.vantrel.desktop.metainfo.xml @ONLY)
install(FILES ${vantrel_generated}/com.vantrel.desktop.metainfo.xml DESTINATION share/metainfo)

# The manual page is the executable's own --help and --version, so the two cannot disagree;
# pages and changelog go in compressed as Debian wants them (-n: no name or time inside).
find_program(HELP2MAN help2man REQUIRED)
set(vantrel_manual ${vantrel_generated}/vantrel-desktop.1)
add_custom_command(
  OUTPUT ${vantrel_manual}.gz
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${vantrel_release_epoch}
          ${HELP2MAN} --no-info --section=1 --name "live heart rate from a Bluetooth LE sensor"
          --output=${vantrel_manual} $<TARGET_FILE:vantrel-desktop>
  COMMAND gzip -9nf ${vantrel_manual}
  DEPENDS vantrel-desktop
  COMMENT "Writing the manual page from --help"
  VERBATIM)
configure_file(${vantrel_packaging}/changelog.in ${vantrel_generated}/changelog @ONLY)
add_custom_command(
  OUTPUT ${vantrel_generated}/changelog.gz
  COMMAND gzip -9nkf ${vantrel_generated}/changelog
  DEPENDS ${vantrel_generated}/changelog
  VERBATIM)
add_custom_target(vantrel-desktop-docs ALL
                  DEPENDS ${vantrel_manual}.gz ${vantrel_generated}/changelog.gz)
install(FILES ${vantrel_manual}.gz DESTINATION share/man/man1)
install(FILES ${vantrel_packaging}/copyright ${vantrel_generated}/changelog.gz
        DESTINATION share/doc/vantrel-desktop)

# `make package` builds what is installed itself; installing never builds the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel-desktop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vantrel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "live heart rate from a Bluetooth LE sensor")
# Debian wraps nothing: the extended description keeps its own lines, each under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Receives the heart rate of a Bluetooth LE heart-rate sensor, or of a phone app"
       "that advertises itself as one, and keeps it in view on the desktop: a live"
       "readout with a 60-second trend chart, battery level and device information in"
       "the main window, the value in the tray icon, and a small always-on-top floating"
       "card whose look can be styled. It reconnects by itself when the link drops and"
       "can start at login, in the background.")
set(CPACK_PACKAGE_CONTACT "${VANTREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VANTREL_PROJECT_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
