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
