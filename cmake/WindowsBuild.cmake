# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build: the server and the client as console programs, the
# window program with Windows' own controls, and with TORVANE_TESTS the
# core's and the window's unit tests. `make windows` cross-builds it with
# mingw-w64, linked statically, so that the .exe files need no DLL beyond
# the system's own (Qt 6 for Windows is not among Debian's packages; where
# it is installed, TORVANE_WINDOW=ON builds the Qt window instead).
enable_language(RC)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
# Optimised as the Linux build is: GCC 12 at -O3 warns falsely about
# std::string's copies (-Wrestrict).
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
if(MINGW)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# CLI11 is headers only: without a Windows package of it, the Linux
# package's headers serve, alone, without the rest of /usr/include.
find_package(CLI11 QUIET)
if(NOT CLI11_FOUND)
  set(CLI11_HEADERS ${CMAKE_BINARY_DIR}/cli11-include)
  file(MAKE_DIRECTORY ${CLI11_HEADERS})
  file(CREATE_LINK /usr/include/CLI ${CLI11_HEADERS}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 INTERFACE ${CLI11_HEADERS})
endif()

add_subdirectory(src)
add_subdirectory(apps)

if(TORVANE_TESTS)
  # GoogleTest from Debian's source package, built with the same
  # toolchain; it names its targets GTest::gtest, GTest::gmock and
  # GTest::gtest_main.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_subdirectory(tests/win32)
  add_subdirectory(tests/winwindow)
endif()
