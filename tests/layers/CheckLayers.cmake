# The layer rule, checked on the sources: a file of a core folder includes no header of a window
# folder (any ui/ folder, platform/, shell/), and platform/ includes none of ui/ or shell/.
# Run as: cmake -DSRC=<source folder> -P CheckLayers.cmake. Fails naming every offending line.

get_filename_component(SRC "${SRC}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "no source folder given (-DSRC=...)")
endif()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
set(checked 0)
set(offences "")
foreach(file IN LISTS files)
  # The layer of a file is its path: shell/ and app/ are the top, ui/ folders hold windows,
  # platform/ the widget stand-ins, everything else is core.
  if(file MATCHES "^(shell|app)/" OR file MATCHES "(^|/)ui/")
    continue()
  elseif(file MATCHES "^platform/")
    set(forbidden "\"(shell/|([^\"]*/)?ui/)")
  else()
    set(forbidden "\"(platform/|shell/|([^\"]*/)?ui/)")
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SRC}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    if(line MATCHES "${forbidden}")
      string(APPEND offences "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no core or platform file found under ${SRC}")
endif()
if(offences)
  message(FATAL_ERROR "a lower layer includes a window header:${offences}")
endif()
message(STATUS "layers kept: ${checked} core and platform files include no window header")
