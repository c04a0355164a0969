# The Windows build (make windows): the headless server, the client and the
# core's unit tests, cross-built with mingw-w64 and linked statically, so
# that the .exe files need no DLL beyond the system's own. No window: Qt 6
# for Windows is not among Debian's packages.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
add_link_options(-static -static-libgcc -static-libstdc++)

# CLI11 is headers only: the Linux package's headers serve, alone, without
# the rest of /usr/include.
set(CLI11_HEADERS ${CMAKE_BINARY_DIR}/cli11-include)
file(MAKE_DIRECTORY ${CLI11_HEADERS})
file(CREATE_LINK /usr/include/CLI ${CLI11_HEADERS}/CLI SYMBOLIC)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${CLI11_HEADERS})

# GoogleTest from Debian's source package, built with the same toolchain;
# it names its targets GTest::gtest, GTest::gmock and GTest::gtest_main.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_subdirectory(src)
add_subdirectory(apps)
add_subdirectory(tests/win32)
