# Run by "cmake --install" after the files are in place: the desktop's caches of entries
# and icons, on a live prefix only.
include("${CMAKE_CURRENT_LIST_DIR}/desktop_caches.cmake")
vorn_installed_path(applications "${VORN_APPLICATIONS_DIR}")
vorn_installed_path(icons "${VORN_ICONS_DIR}")
vorn_refresh_desktop_caches("${applications}" "${icons}")
