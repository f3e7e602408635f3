# Run at the end of an install: every program and library installed with debug information is
# stripped, and its debug information goes to <folder>/.debug/<file>.debug, which the stripped
# file names by its GNU debuglink: gdb finds it there wherever the tree was installed or moved
# to. Users run the optimised build make bench measures and can still debug it.
# CPack makes the package's zoziri-dbgsym from unstripped files itself (ZOZIRI_CPACK_INSTALL);
# cmake --install --strip has stripped the files already, and they have nothing left to keep.
# Set before: ZOZIRI_OBJCOPY, ZOZIRI_READELF.
if(ZOZIRI_CPACK_INSTALL)
  return()
endif()

set(installed ${CMAKE_INSTALL_MANIFEST_FILES})
foreach(file IN LISTS installed)
  set(path "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${path}" OR NOT EXISTS "${path}")
    continue()
  endif()
  file(READ "${path}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  execute_process(COMMAND "${ZOZIRI_READELF}" --section-headers --wide "${path}" OUTPUT_VARIABLE sections
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT sections MATCHES "\\.debug_info ")
    continue()
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(name "${file}" NAME)
  set(debug "${folder}/.debug/${name}.debug")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${folder}/.debug")
  message(STATUS "Debug information: $ENV{DESTDIR}${debug}")
  execute_process(COMMAND "${ZOZIRI_OBJCOPY}" --only-keep-debug "${path}" "$ENV{DESTDIR}${debug}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD "$ENV{DESTDIR}${debug}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  execute_process(COMMAND "${ZOZIRI_OBJCOPY}" --strip-unneeded "--add-gnu-debuglink=$ENV{DESTDIR}${debug}" "${path}"
                  COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${debug}")
endforeach()
