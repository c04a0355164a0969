# SPDX-License-Identifier: GPL-3.0-or-later
# The unit tests of the link, packet, peer, server, console and disk image
# code, for the Linux and the Windows build alike. As in src/, the tests of a
# platform's back ends sit in posix/ and win32/ folders and a build takes
# only its own: the Linux ones beside the portable tests of the same code
# (pseudo-terminals, file modes, signals, links, resource limits, and the
# Linux host layer's own 8.3 aliases, paths and errno texts), the Windows
# ones in tests/win32/.
set(UNIT_TEST_PATTERNS ${CMAKE_CURRENT_LIST_DIR}/win32/*.cpp)
foreach(folder link packet peer server console diskimage)
  list(APPEND UNIT_TEST_PATTERNS ${CMAKE_CURRENT_LIST_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/${folder}/*/*.cpp)
endforeach()
file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${UNIT_TEST_PATTERNS})
torvane_platform_sources(UNIT_TEST_SOURCES)
