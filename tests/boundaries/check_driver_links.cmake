# One desktop per binary, checked on what the build made: no test binary of the null
# desktop (tests/**/*_null) needs a Qt library, and the driver's common part defines no
# strong symbol that a desktop's part defines too, nor does either define one twice.
#   cmake -DREADELF=... -DNM=... -DTESTS_DIR=... -DCOMMON=lib -DQT_DRIVER=lib -DNULL_DRIVER=lib
#         -P check_driver_links.cmake

set(failures "")

file(GLOB_RECURSE binaries LIST_DIRECTORIES false "${TESTS_DIR}/*_null")
set(checked 0)
foreach(binary ${binaries})
  execute_process(COMMAND ${READELF} -d ${binary} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    continue()  # not an ELF file
  endif()
  math(EXPR checked "${checked} + 1")
  string(REGEX MATCHALL "NEEDED[^\n]*\\[libQt[^]\n]*\\]" needed "${dynamic}")
  if(needed)
    string(REGEX MATCHALL "libQt[^]]*" qt "${needed}")
    list(JOIN qt ", " qt)
    list(APPEND failures "${binary} needs ${qt}")
  endif()
endforeach()
if(checked EQUAL 0)
  list(APPEND failures "no _null test binary under ${TESTS_DIR}")
endif()

# The strong definitions (code, data, read-only data) of a set of archives, one a line.
function(strong_symbols out)
  execute_process(COMMAND ${NM} --defined-only -g --format=posix ${ARGN} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${ARGN}")
  endif()
  string(REGEX MATCHALL "(^|\n)[^ \n]+ [TDRB] " lines "${listing}")
  set(symbols "")
  foreach(line ${lines})
    string(REGEX REPLACE "^\n?([^ ]+) .*" "\\1" symbol "${line}")
    list(APPEND symbols ${symbol})
  endforeach()
  set(${out} ${symbols} PARENT_SCOPE)
endfunction()

foreach(library ${QT_DRIVER} ${NULL_DRIVER})
  strong_symbols(symbols ${COMMON} ${library})
  list(LENGTH symbols all)
  set(once ${symbols})
  list(REMOVE_DUPLICATES once)
  list(LENGTH once distinct)
  if(NOT all EQUAL distinct)
    foreach(symbol ${once})
      list(FIND symbols ${symbol} first)
      list(REMOVE_AT symbols ${first})
    endforeach()
    list(REMOVE_DUPLICATES symbols)
    list(APPEND failures "defined twice in ${COMMON} and ${library}: ${symbols}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "${checked} _null binaries need no Qt library; the driver's parts define each symbol once")
