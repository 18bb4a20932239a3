# The Debian package, built by CPack (scripts/package): the binary, the
# manual pages, the README, a copyright file and a changelog; the
# dependencies are computed from the binary by dpkg-shlibdeps.
set(ZOR_MAINTAINER "zor maintainers <maintainers@users.noreply.c-seed-6bcfcb3d.example>")

# The changelog's date in the form Debian wants, from the release date.
execute_process(COMMAND date -u -R -d "${ZOR_RELEASE_DATE} 00:00:00" OUTPUT_VARIABLE ZOR_RELEASE_DATE_RFC
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
                   COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
                   DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(zor_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for square-wave generators")
set(CPACK_PACKAGE_DESCRIPTION
    "An interactive, Russian-language text-mode calculator for square-wave
generators, drawn as an 80 x 25 colour text screen: pick a generator, type the
timing resistor R1 in ohms and the timing capacitor C1 in microfarads, and
read the frequency in hertz and the period in seconds.
.
It covers RC generators on CMOS NAND, NOR and inverter gates, a generator on
the NE555 timer and a symmetric two-transistor multivibrator. A batch mode
(zor --calc) prints one calculation's results without a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/build/package)
include(CPack)
