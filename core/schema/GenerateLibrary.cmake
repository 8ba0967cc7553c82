# Builds one library file from the schema and, optionally, a data file:
#   cmake -DSQLITE3=<sqlite3> -DSCHEMA=<sql> [-DDATA=<sql>] -DOUT=<file> -P GenerateLibrary.cmake
# The file is made beside its target and moved into place only when every statement ran.
set(tmp "${OUT}.tmp")
file(REMOVE "${tmp}")
foreach(sql IN ITEMS "${SCHEMA}" "${DATA}")
  if(sql)
    execute_process(COMMAND "${SQLITE3}" -bail "${tmp}" INPUT_FILE "${sql}"
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      file(REMOVE "${tmp}")
      message(FATAL_ERROR "Generating ${OUT} from ${sql} failed: ${err}")
    endif()
  endif()
endforeach()
file(RENAME "${tmp}" "${OUT}")
