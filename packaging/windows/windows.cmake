# zor.exe's resources (packaging/windows/zor.rc.in): its version, description
# and copyright line for Explorer's Properties, its icon, made from the
# page's drawing by scripts/windows-icon, and its application manifest. And
# the download, zor-VERSION-win64.zip (packaging/windows/make-download).
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZOR_FILE_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
set(ZOR_FILE_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
string(SUBSTRING "${ZOR_RELEASE_DATE}" 0 4 year)
set(ZOR_DESCRIPTION_EN "Calculator of square-wave generators")
set(ZOR_DESCRIPTION_RU "Расчёт генераторов прямоугольных импульсов")
set(ZOR_AUTHORS_EN "The zor authors")
set(ZOR_AUTHORS_RU "Авторы программы zor")
set(ZOR_COPYRIGHT_EN "© ${year} the zor authors. Free to copy and distribute, without any warranty.")
set(ZOR_COPYRIGHT_RU "© ${year} Авторы программы zor. Распространяется свободно, без гарантий.")
set(windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
set(ZOR_ICON ${CMAKE_CURRENT_BINARY_DIR}/zor.ico)
set(ZOR_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/zor.manifest)
configure_file(${windows_dir}/zor.manifest ${ZOR_MANIFEST} @ONLY)
configure_file(${windows_dir}/zor.rc.in ${CMAKE_CURRENT_BINARY_DIR}/zor.rc @ONLY)
add_custom_command(OUTPUT ${ZOR_ICON}
                   COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/windows-icon ${ZOR_ICON}
                   DEPENDS ${PROJECT_SOURCE_DIR}/scripts/windows-icon ${PROJECT_SOURCE_DIR}/scripts/page-icons
                   COMMENT "Drawing zor.exe's icon")
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/zor.rc PROPERTIES OBJECT_DEPENDS "${ZOR_ICON};${ZOR_MANIFEST}")
target_sources(zor PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/zor.rc)

set(ZOR_DOWNLOAD ${PROJECT_BINARY_DIR}/zor-${PROJECT_VERSION}-win64.zip)
add_custom_command(OUTPUT ${ZOR_DOWNLOAD}
                   COMMAND ${Python3_EXECUTABLE} ${windows_dir}/make-download ${ZOR_DOWNLOAD} ${PROJECT_VERSION}
                           ${ZOR_RELEASE_DATE} $<TARGET_FILE:zor> ${CMAKE_STRIP}
                   DEPENDS zor ${windows_dir}/make-download ${windows_dir}/README.txt ${windows_dir}/LICENSE.txt
                           ${windows_dir}/THIRD-PARTY.txt
                   COMMENT "Packing the download for Windows")
add_custom_target(zor_download ALL DEPENDS ${ZOR_DOWNLOAD})
