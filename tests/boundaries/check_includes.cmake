# Fails when a source under ROOT's FOLDERS (a ;-list) includes a header whose path begins
# as FORBIDDEN (a regular expression) says, by default a path that climbs out of the file's
# folder ("../user/desktop.h"): a service's contracts are reached by the service's name
# ("user/desktop.h"), from the include folder its target exports. WHY names the rule.
if(NOT DEFINED FORBIDDEN)
  set(FORBIDDEN "\\.\\./")
  set(WHY "by a path out of the file's folder, not by the service's name")
endif()
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.c)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} forbidden REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${FORBIDDEN}")
    foreach(line IN LISTS forbidden)
      file(RELATIVE_PATH shown ${ROOT} ${source})
      string(STRIP "${line}" line)
      list(APPEND found "${shown}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(found)
  list(LENGTH found count)
  list(JOIN found "\n  " listed)
  message(FATAL_ERROR "${count} include(s) ${WHY}:\n  ${listed}")
endif()
