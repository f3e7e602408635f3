# What a host project finds once zoziri is installed: the CMake package and the pkg-config
# file; and make package: a Debian package of the whole install.
include(CMakePackageConfigHelpers)

set(ZOZIRI_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zoziri)
set(ZOZIRI_QT_VERSION ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})

install(EXPORT zoziriTargets NAMESPACE zoziri:: DESTINATION ${ZOZIRI_CMAKE_DIR})
configure_package_config_file(cmake/zoziriConfig.cmake.in ${PROJECT_BINARY_DIR}/zoziriConfig.cmake
                              INSTALL_DESTINATION ${ZOZIRI_CMAKE_DIR})
# A host asks for the release it was written for, or an earlier one; which builds can load
# together is the SONAME's business.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zoziriConfigVersion.cmake
                                 COMPATIBILITY AnyNewerVersion)
install(FILES ${PROJECT_BINARY_DIR}/zoziriConfig.cmake ${PROJECT_BINARY_DIR}/zoziriConfigVersion.cmake
        DESTINATION ${ZOZIRI_CMAKE_DIR})

# The file finds the prefix from where it lies, so that a tree installed anywhere is found.
file(RELATIVE_PATH ZOZIRI_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" ZOZIRI_PC_TO_PREFIX "${ZOZIRI_PC_TO_PREFIX}")
configure_file(cmake/zoziri.pc.in ${PROJECT_BINARY_DIR}/zoziri.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zoziri.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zoziri)
set(CPACK_PACKAGE_VENDOR "the zoziri developers")
set(CPACK_PACKAGE_CONTACT "zoziri developers <zoziri@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "RAM-content editor for hardware designers")
set(CPACK_PACKAGE_DESCRIPTION
    "zoziri shows the initial content of a RAM block, seen through a write port
and a read port of different shapes, as an address/data grid; words are edited
in hexadecimal, binary or decimal, and content comes from Intel-HEX and
Motorola S-record files and goes out to them or to Verilog memory files.
The package holds the editor module, the host libraries it calls with their
headers, CMake package and pkg-config file, and the program zoziri-host, which
runs the editor and converts content files from scripts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Debian's libqt6gui6 also holds the platform plugins the window loads (xcb, offscreen), so the
# computed dependencies suffice; make test's package check names the plugins' package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The shlibs file names the libraries a host links, by their SONAMEs, as dh_makeshlibs does. It
# is written here, not by CPack (CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS), which takes every shared
# object for a library and warns about the editor's part: a module the program loads, which has
# no SONAME and is no library to depend on.
get_property(zoziri_shared_libraries GLOBAL PROPERTY ZOZIRI_SHARED_LIBRARIES)
set(zoziri_shlibs "")
foreach(library IN LISTS zoziri_shared_libraries)
  string(APPEND zoziri_shlibs "$<TARGET_FILE_PREFIX:${library}>$<TARGET_FILE_BASE_NAME:${library}> ${ZOZIRI_SOVERSION}"
         " ${CPACK_PACKAGE_NAME} (= ${PROJECT_VERSION})\n")
endforeach()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/shlibs CONTENT "${zoziri_shlibs}")
# The libraries lie in the loader's own folders: its cache is renewed once after dpkg's run.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/triggers ${PROJECT_BINARY_DIR}/shlibs)
# The package's files are stripped, and their debug information goes to a package of its own,
# zoziri-dbgsym, under /usr/lib/debug/.build-id where a debugger looks for it: users run the
# build the benchmarks measure, and can still debug it. CPack takes the debug information from
# unstripped files only, and strips them itself.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# So the install that CPack runs leaves the files unstripped (cmake/SeparateDebugInfo.cmake).
set(CPACK_CUSTOM_INSTALL_VARIABLES ZOZIRI_CPACK_INSTALL=ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebugSymbolsPackage.cmake)

# Debian's policy: every package carries its copyright and a change log in its doc folder.
configure_file(cmake/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
zoziri_gzip(${PROJECT_BINARY_DIR}/changelog changelog.gz)
install(FILES cmake/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
