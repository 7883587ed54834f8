# Removes what the last "cmake --install" of this build put in place, as its
# install_manifest.txt lists, then its own doc folder once empty.
#     [DESTDIR=...] cmake -DMANIFEST=build/install_manifest.txt -P cmake/uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No ${MANIFEST}: nothing was installed from this build (cmake --install first)")
endif()
file(STRINGS "${MANIFEST}" installed)
set(folders)
foreach(listed IN LISTS installed)
  # The manifest names the files as installed with the prefix; a DESTDIR install put them
  # under DESTDIR.
  set(path "$ENV{DESTDIR}${listed}")
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
    cmake_path(GET path PARENT_PATH folder)
    list(APPEND folders "${folder}")
  else()
    message(STATUS "Already gone: ${path}")
  endif()
endforeach()
# Then our own folders (share/doc/vorn) once empty; the shared ones (bin, the icon theme's)
# stay.
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  file(GLOB left "${folder}/*")
  if(folder MATCHES "/vorn$" AND IS_DIRECTORY "${folder}" AND NOT left)
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
