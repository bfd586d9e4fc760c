# The layer rule, checked on the sources. The folders from bottom to top:
#   common, reportengine, data, columns, platform beside the subsystems' cores (masterdata, users,
#   documents, reports), columns/ui, the subsystems' ui/, shell, app.
# A file includes headers of its own folder and of folders below it, never above or beside it:
# platform and the subsystems' cores do not include each other, and one subsystem's windows open
# another's only through the factories the main window registers (platform/WindowFactories.h).
# The subsystems' cores may include each other.
# Run as: cmake -DSRC=<source folder> -P CheckLayers.cmake. Silent when the rule holds; otherwise
# fails naming every offending line.

get_filename_component(SRC "${SRC}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "no source folder given (-DSRC=...)")
endif()

set(subsystems "masterdata|users|documents|reports")

# The layer of a path: its name (a subsystem's core and windows carry the subsystem's name) and
# its height. Paths outside our folders get no layer.
function(layer_of path out_name out_rank)
  if(path MATCHES "^app/")
    set(name app)
    set(rank 8)
  elseif(path MATCHES "^shell/")
    set(name shell)
    set(rank 7)
  elseif(path MATCHES "^(${subsystems})/ui/")
    set(name "${CMAKE_MATCH_1}/ui")
    set(rank 6)
  elseif(path MATCHES "^columns/ui/")
    set(name columns/ui)
    set(rank 5)
  elseif(path MATCHES "^(${subsystems})/")
    set(name "${CMAKE_MATCH_1}")
    set(rank 4)
  elseif(path MATCHES "^platform/")
    set(name platform)
    set(rank 4)
  elseif(path MATCHES "^columns/")
    set(name columns)
    set(rank 3)
  elseif(path MATCHES "^data/")
    set(name data)
    set(rank 2)
  elseif(path MATCHES "^reportengine/")
    set(name reportengine)
    set(rank 1)
  elseif(path MATCHES "^common/")
    set(name common)
    set(rank 0)
  else()
    set(name "")
    set(rank -1)
  endif()
  set(${out_name} "${name}" PARENT_SCOPE)
  set(${out_rank} ${rank} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
set(checked 0)
set(offences "")
foreach(file IN LISTS files)
  layer_of("${file}" from from_rank)
  if(from_rank LESS 0)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SRC}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
    layer_of("${header}" to to_rank)
    if(to_rank LESS 0 OR to STREQUAL from OR to_rank LESS from_rank)
      continue()
    endif()
    # Beside each other on the same height: only the subsystems' cores may use one another.
    if(to_rank EQUAL from_rank AND from_rank EQUAL 4 AND from MATCHES "^(${subsystems})$"
       AND to MATCHES "^(${subsystems})$")
      continue()
    endif()
    if(to_rank EQUAL from_rank)
      set(why "beside")
    else()
      set(why "above")
    endif()
    string(APPEND offences "\n  ${file}: ${line}   (${to} is ${why} ${from})")
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source file found under ${SRC}")
endif()
if(offences)
  message(FATAL_ERROR "includes that run against the layers:${offences}")
endif()
