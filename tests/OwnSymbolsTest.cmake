# The duplicate-symbol guard (cmake/OwnSymbols.cmake) on planted libraries: it refuses a pair
# that gives names two definitions, and names each one; it refuses to pass when it has nothing
# to compare; it passes a library beside one that shares only identical inline code with it.
#   cmake -DNM=<nm> -DGUARD=<OwnSymbols.cmake> -DSOURCE_DIR=<top of the source tree>
#         -DONE=<lib.a> -DTWO=<lib.a> -DAPART=<lib.a> -DLINES=ON|OFF -P OwnSymbolsTest.cmake

cmake_minimum_required(VERSION 3.25)

set(failures "")

# Runs the guard on the libraries; "fails" is TRUE when it should refuse them, and every
# text of "names" must then appear in what it says.
function(expect what libraries fails names)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DNM=${NM} -DLIBRARIES=${libraries} -DSOURCE_DIR=${SOURCE_DIR}
                          -DLINES=${LINES} -P "${GUARD}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(said "${out}${err}")
  set(problems "")
  if(fails AND rc EQUAL 0)
    string(APPEND problems "    passed, but should have failed\n")
  elseif(NOT fails AND NOT rc EQUAL 0)
    string(APPEND problems "    failed, but should have passed\n")
  endif()
  foreach(name IN LISTS names)
    string(FIND "${said}" "${name}" at)
    if(at LESS 0)
      string(APPEND problems "    does not name ${name}\n")
    endif()
  endforeach()
  if(problems)
    set(failures "${failures}  ${what}:\n${problems}  the guard said:\n${said}\n" PARENT_SCOPE)
  endif()
endfunction()

set(planted "sv::Clash::size() const" "class sv::Members" "sv::Inline::value() const")
if(NOT LINES)
  list(POP_BACK planted)  # weak code is compared by its source lines only
endif()
expect("two libraries with a const member, a class and an inline member each of their own"
       "${ONE},${TWO}" TRUE "${planted}")
expect("one library alone" "${ONE}" TRUE "nothing to compare")
expect("a library beside one that shares only the same inline member with it" "${ONE},${APART}" FALSE "")

if(failures)
  message(FATAL_ERROR "The duplicate-symbol guard:\n${failures}")
endif()
