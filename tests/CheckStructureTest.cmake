# The file-lines structure check never looks into the test tree, however its folder is named,
# and still finds a long program source file.
#   cmake -DCHECK_SCRIPT=<CheckStructure.cmake> -DSCRATCH=<empty folder to build a tree in>
#         -P CheckStructureTest.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${SCRATCH}")
string(REPEAT "x\n" 1200 long)
file(WRITE "${SCRATCH}/tests/x/Long.cpp" "${long}")
file(WRITE "${SCRATCH}/core/Short.cpp" "x\n")
file(WRITE "${SCRATCH}/core/Long.cpp" "${long}")

set(failures "")
# folders: the FOLDERS given; fails: whether the check must refuse them.
foreach(case IN ITEMS "tests|pass" "./tests|pass" "tests/x|pass" "tests/,tests/x/|pass" "core|fail" ".|fail")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 folders)
  list(GET case 1 expected)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${SCRATCH} -DCHECK=file-lines -DFOLDERS=${folders}
                          -P "${CHECK_SCRIPT}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "pass" AND NOT rc EQUAL 0)
    string(APPEND failures "  FOLDERS=${folders}: refused, though only the test tree is long:\n${err}\n")
  elseif(expected STREQUAL "fail" AND rc EQUAL 0)
    string(APPEND failures "  FOLDERS=${folders}: passed, though core/Long.cpp is long\n")
  elseif(expected STREQUAL "fail" AND (NOT err MATCHES "core/Long.cpp" OR err MATCHES "tests/x/Long.cpp"))
    string(APPEND failures "  FOLDERS=${folders}: should name core/Long.cpp only:\n${err}\n")
  endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")

if(failures)
  message(FATAL_ERROR "The file-lines check:\n${failures}")
endif()
