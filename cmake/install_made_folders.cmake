# Run by "cmake --install" before it puts any file in place: lists in the install's
# manifest (as entries ending in "/") the folders of VORN_FOLDERS that it is about to make,
# so that the uninstall removes them once empty and leaves the folders that were there
# before. The folders the last install from this build made count too while that install
# is still in place here, so that installing again over it loses none of them.
include("${CMAKE_CURRENT_LIST_DIR}/desktop_caches.cmake")

set(made)
foreach(dir IN LISTS VORN_FOLDERS)
  vorn_installed_path(dir "${dir}")
  while(NOT dir STREQUAL "/" AND NOT IS_DIRECTORY "$ENV{DESTDIR}${dir}")
    list(APPEND made "${dir}/")
    cmake_path(GET dir PARENT_PATH dir)
  endwhile()
endforeach()

if(EXISTS "${VORN_LAST_MANIFEST}")
  file(STRINGS "${VORN_LAST_MANIFEST}" last)
  set(last_folders ${last})
  list(FILTER last_folders INCLUDE REGEX "/$")
  list(FILTER last EXCLUDE REGEX "/$")
  set(in_place TRUE)
  foreach(file IN LISTS last)
    if(NOT EXISTS "$ENV{DESTDIR}${file}" AND NOT IS_SYMLINK "$ENV{DESTDIR}${file}")
      set(in_place FALSE)
      break()
    endif()
  endforeach()
  if(in_place AND last)
    list(APPEND made ${last_folders})
  endif()
endif()

list(REMOVE_DUPLICATES made)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${made})
