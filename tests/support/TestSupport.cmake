# SPDX-License-Identifier: GPL-3.0-or-later
# The tests' shared fixtures (in-memory port, fake clock, recording
# operator, temporary folders, child processes, ...), one library for the
# Linux tests, the Windows build's unit tests and the fuzz targets. As in
# src/, a platform's own files sit in posix/ and win32/.
include_guard(GLOBAL)

file(GLOB TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/posix/*.cpp ${CMAKE_CURRENT_LIST_DIR}/win32/*.cpp)
torvane_platform_sources(TEST_SUPPORT_SOURCES)
add_library(torvane-test-support STATIC ${TEST_SUPPORT_SOURCES})
target_include_directories(torvane-test-support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(torvane-test-support PUBLIC torvane-core torvane-peer)

# Disk images made by Debian's cc1541 and cbmconvert for the image tests,
# when a test target that needs them is built; the Windows build's tests
# read them under Wine, through its Z: drive. A target that reads them
# depends on torvane-image-fixtures.
set(TORVANE_IMAGE_FIXTURES ${CMAKE_BINARY_DIR}/image-fixtures)
add_custom_command(OUTPUT ${TORVANE_IMAGE_FIXTURES}/listing.d64
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/make-disk-images.sh ${TORVANE_IMAGE_FIXTURES}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make-disk-images.sh
  COMMENT "Making the disk images of the image tests with cc1541 and cbmconvert")
add_custom_target(torvane-image-fixtures DEPENDS ${TORVANE_IMAGE_FIXTURES}/listing.d64)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ImageFixtures.cpp PROPERTIES COMPILE_DEFINITIONS
  TORVANE_IMAGE_FIXTURES="$<$<BOOL:${WIN32}>:Z:>${TORVANE_IMAGE_FIXTURES}")
