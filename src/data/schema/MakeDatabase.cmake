# Creates a Firebird database file from a schema script:
#   cmake -DISQL=<isql-fb> -DSCRIPT=<schema.sql> -DOUT=<file.mdb> [-DGFIX=<gfix> -DBUFFERS=<pages>]
#         [-DUPGRADE=<tool>] -P MakeDatabase.cmake
# UPGRADE (not empty) is run on the new database to bring it to the newest schema version.
# BUFFERS (not 0) is stored in the database header as its page cache size, which every connection
# then uses.
# The database is built under a temporary name and renamed at the end, so a failed script never
# leaves a half-made database where the program looks for one.
set(tmp "${OUT}.building")
set(gen "${OUT}.sql")
file(REMOVE "${tmp}" "${gen}")
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
file(READ "${SCRIPT}" body)
file(WRITE "${gen}" "create database '${tmp}' user 'sysdba' page_size 8192 default character set utf8;\n${body}")
execute_process(COMMAND "${ISQL}" -q -ch UTF8 -i "${gen}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE "${gen}")
if(NOT rc EQUAL 0 OR err MATCHES "Statement failed|error")
  file(REMOVE "${tmp}")
  message(FATAL_ERROR "Building ${OUT} from ${SCRIPT} failed:\n${out}\n${err}")
endif()
if(UPGRADE)
  execute_process(COMMAND "${UPGRADE}" "${tmp}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE "${tmp}")
    message(FATAL_ERROR "Upgrading ${OUT} failed:\n${out}\n${err}")
  endif()
endif()
if(BUFFERS)
  execute_process(COMMAND "${GFIX}" -user sysdba -buffers "${BUFFERS}" "${tmp}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE "${tmp}")
    message(FATAL_ERROR "Setting the page cache of ${OUT} failed:\n${out}\n${err}")
  endif()
endif()
file(RENAME "${tmp}" "${OUT}")
