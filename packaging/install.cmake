# What `cmake --install` puts under the prefix (GNUInstallDirs; DESTDIR is
# honoured): the binary, the manual pages in English and Russian, the README;
# for the Debian package also its copyright file and changelog.
install(TARGETS zor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(ZOR_PACKAGE)
  # Stripped as Debian strips: no debugging symbols, no compiler notes.
  install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
                --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zor\"
                COMMAND_ERROR_IS_FATAL ANY)")
endif()
add_subdirectory(man)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(ZOR_PACKAGE)
  include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
endif()
