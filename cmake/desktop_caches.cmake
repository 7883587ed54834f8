# The desktop's caches of installed desktop entries and icons, shared by the install and
# the uninstall. Only for a live prefix: a package's install (DESTDIR) leaves them to the
# package system's triggers.

# The file a cache folder holds once refreshed, made by the tools below and not by us.
set(VORN_CACHE_FILES mimeinfo.cache icon-theme.cache)

# Refreshes the MIME cache of the desktop entries in applications_dir (file managers offer
# "Open with" from it) and the icon theme's cache in icons_dir, where the tools exist. An
# icon theme is cached only where it has an index or already a cache: elsewhere the
# desktop reads the folders themselves, and a cache made there would go stale unseen.
function(vorn_refresh_desktop_caches applications_dir icons_dir)
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
  endif()
  find_program(VORN_UPDATE_DESKTOP_DATABASE update-desktop-database)
  if(VORN_UPDATE_DESKTOP_DATABASE AND IS_DIRECTORY "${applications_dir}")
    message(STATUS "Refreshing the MIME cache: ${applications_dir}")
    execute_process(COMMAND "${VORN_UPDATE_DESKTOP_DATABASE}" -q "${applications_dir}")
  endif()
  find_program(VORN_UPDATE_ICON_CACHE NAMES gtk-update-icon-cache gtk4-update-icon-cache)
  if(VORN_UPDATE_ICON_CACHE AND (EXISTS "${icons_dir}/index.theme" OR EXISTS "${icons_dir}/icon-theme.cache"))
    message(STATUS "Refreshing the icon cache: ${icons_dir}")
    execute_process(COMMAND "${VORN_UPDATE_ICON_CACHE}" -q -t -f "${icons_dir}")
  endif()
endfunction()

# A folder of the install (GNUInstallDirs: relative to the prefix, or absolute) as the
# manifest names it: absolute, without DESTDIR.
function(vorn_installed_path out dir)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()
