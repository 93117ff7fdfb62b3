# tallyreel-newdb into an empty folder; the sqlcipher shell reads it with the key;
# a wrong key fails; a second run refuses to overwrite.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${NEWDB} ${WORK}/data RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "first run failed: ${rc}")
endif()
execute_process(COMMAND sqlcipher ${WORK}/data/Tallyreel.mdb
  "PRAGMA key='qx7vlwt3ke'; SELECT db_version FROM database_info; SELECT count(*) FROM dances;"
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
string(REGEX REPLACE "[\r\n]+" "|" out "${out}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "(^|\\|)4\\.6\\|17\\|?$")
  message(FATAL_ERROR "sqlcipher read: rc=${rc} out=${out}")
endif()
execute_process(COMMAND sqlcipher ${WORK}/data/Tallyreel.mdb
  "PRAGMA key='wrong'; SELECT count(*) FROM dances;"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0 AND out MATCHES "17")
  message(FATAL_ERROR "a wrong key read the database")
endif()
file(SHA256 ${WORK}/data/Tallyreel.mdb before)
execute_process(COMMAND ${NEWDB} ${WORK}/data RESULT_VARIABLE rc ERROR_VARIABLE err)
file(SHA256 ${WORK}/data/Tallyreel.mdb after)
if(rc EQUAL 0 OR NOT before STREQUAL after)
  message(FATAL_ERROR "second run did not refuse: rc=${rc} ${err}")
endif()
# Beside a backup or a compaction's copy (the competitions may be in them: a
# database moved away, a compaction stopped between its renames) it makes
# nothing, and names the file it found.
foreach(found Tallyreel.bak TallyreelTemp.mdb TallyreelPrevious.bak)
  set(dir ${WORK}/beside-${found})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/${found} "the competitions")
  execute_process(COMMAND ${NEWDB} ${dir} RESULT_VARIABLE rc ERROR_VARIABLE err)
  file(GLOB left RELATIVE ${dir} ${dir}/*)
  file(READ ${dir}/${found} kept)
  if(rc EQUAL 0 OR NOT left STREQUAL "${found}" OR NOT kept STREQUAL "the competitions"
     OR NOT err MATCHES "${dir}/${found} is there" OR NOT err MATCHES "Start Tallyreel")
    message(FATAL_ERROR "beside ${found}: rc=${rc} left=${left} ${err}")
  endif()
endforeach()
message(STATUS "newdb tool ok")
