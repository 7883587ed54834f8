# Removes what the last "cmake --install" of this build put in place, as its
# install_manifest.txt lists it: the files, then the folders it made (the entries ending in
# "/") once they are empty, deepest first; on a live prefix (no DESTDIR) it then refreshes
# the desktop's caches of entries and icons, as the install did.
#     [DESTDIR=...] cmake -DMANIFEST=build/install_manifest.txt -P cmake/uninstall.cmake
include("${CMAKE_CURRENT_LIST_DIR}/desktop_caches.cmake")
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No ${MANIFEST}: nothing was installed from this build (cmake --install first)")
endif()
file(STRINGS "${MANIFEST}" installed)
set(folders ${installed})
list(FILTER folders INCLUDE REGEX "/$")
list(FILTER installed EXCLUDE REGEX "/$")

set(applications "")
set(icons "")
foreach(listed IN LISTS installed)
  # The manifest names the files as installed with the prefix; a DESTDIR install put them
  # under DESTDIR.
  set(path "$ENV{DESTDIR}${listed}")
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  else()
    message(STATUS "Already gone: ${path}")
  endif()
  cmake_path(GET listed PARENT_PATH folder)
  # A manifest written before folders were listed: our own doc folder all the same.
  if(folder MATCHES "/vorn$")
    list(APPEND folders "${folder}/")
  endif()
  if(listed MATCHES "^(.*/applications)/[^/]+\\.desktop$")
    set(applications "${CMAKE_MATCH_1}")
  elseif(listed MATCHES "^(.*/icons/hicolor)/")
    set(icons "${CMAKE_MATCH_1}")
  endif()
endforeach()

# Deepest first: in reverse order, a folder comes before the folder that holds it. A
# folder that holds only the cache a refresh made there is empty of anything installed.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  set(path "$ENV{DESTDIR}${folder}")
  if(NOT IS_DIRECTORY "${path}")
    continue()
  endif()
  file(GLOB left LIST_DIRECTORIES true RELATIVE "${path}" "${path}/*" "${path}/.*")
  list(REMOVE_ITEM left . ..)
  set(others ${left})
  list(REMOVE_ITEM others ${VORN_CACHE_FILES})
  if(NOT others)
    message(STATUS "Removing the folder ${path}")
    file(REMOVE_RECURSE "${path}")
  endif()
endforeach()

if(applications OR icons)
  vorn_refresh_desktop_caches("${applications}" "${icons}")
endif()
