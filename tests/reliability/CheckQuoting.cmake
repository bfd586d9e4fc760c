# Every text value reaches SQL through the one quoting routine (QuotedStr, which doubles inner
# quotes). Code that opens or closes an SQL text itself bypasses it, and is named here: a string
# literal ending in a quote (or a quote and a LIKE wildcard) followed by "+", "+" followed by a
# literal starting with one, a quote character added by "+", or a quoted "%1" filled by arg() (a
# typed date literal, date '%1', holds a date the program formats and is allowed).
# The report engine, which builds no SQL, is not read.
# Run as: cmake -DSRC=<source folder> -P CheckQuoting.cmake.

get_filename_component(SRC "${SRC}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "no source folder given (-DSRC=...)")
endif()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
set(checked 0)
set(offences "")
foreach(file IN LISTS files)
  if(file MATCHES "^reportengine/" OR file STREQUAL "common/Common.cpp")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SRC}/${file}" lines)
  set(previousOpens FALSE)
  foreach(line IN LISTS lines)
    # '"  then ")" or not, then "+" or the end of the line (the "+" comes on the next one)
    if(line MATCHES "'%?\"\\)?[ \t]*(\\+|$)"
       OR line MATCHES "\\+[ \t]*(QStringLiteral\\(|QLatin1String\\(|u)?\"%?'"
       OR line MATCHES "^[ \t]*(QStringLiteral\\(|QLatin1String\\(|u)?\"%?'"
       OR (line MATCHES "'%[0-9]+%?'" AND NOT line MATCHES "date '%[0-9]+'")
       OR line MATCHES "u'\\\\''[ \t]*\\+|\\+[ \t]*u'\\\\''")
      string(APPEND offences "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source file found under ${SRC}")
endif()
if(offences)
  message(FATAL_ERROR "SQL text quoted by hand instead of through QuotedStr:${offences}")
endif()
message(STATUS "quoting kept: ${checked} source files put no quote around a text by hand")
