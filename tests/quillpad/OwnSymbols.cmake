# Quillpad's libraries define no function or object that another library of the build defines
# too. Quillpad's windows carry the names of Sonavelle's (both have an FrmImportEngine), so they
# live in their own namespace; a class of the same name in the same namespace would give a
# program that links both libraries one definition for two different classes, without a word
# from the linker when it pulls in only one of them.
#   cmake -DNM=<nm> -DOWN=<library>,<library> -DLIB_DIR=<folder of every static library>
#         -P OwnSymbols.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT NM OR NOT OWN OR NOT LIB_DIR)
  message(FATAL_ERROR "usage: cmake -DNM=<nm> -DOWN=<lib>,<lib> -DLIB_DIR=<dir> -P OwnSymbols.cmake")
endif()

# The global functions and objects a library defines (code, data, read-only data, zeroed data)
# that belong to the program's namespace.
function(defined_symbols library out)
  execute_process(COMMAND "${NM}" --defined-only --extern-only "${library}"
                  OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${library}: ${err}")
  endif()
  string(REGEX MATCHALL " [TDRB] _Z[^\n]*N2sv[^\n]*" lines "${text}")
  list(TRANSFORM lines REPLACE "^ [TDRB] " "")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" own "${OWN}")
set(owned "")
foreach(library IN LISTS own)
  file(REAL_PATH "${library}" library)
  defined_symbols("${library}" symbols)
  foreach(s IN LISTS symbols)
    set("own_${s}" "${library}")
  endforeach()
  list(APPEND owned "${library}")
endforeach()

find_program(CXXFILT c++filt)
file(GLOB libraries "${LIB_DIR}/*.a")
set(failures "")
foreach(library IN LISTS libraries)
  file(REAL_PATH "${library}" library)
  if(library IN_LIST owned)
    continue()
  endif()
  defined_symbols("${library}" symbols)
  foreach(s IN LISTS symbols)
    set(name "own_${s}")
    if(DEFINED "${name}")
      get_filename_component(a "${${name}}" NAME)
      get_filename_component(b "${library}" NAME)
      set(shown "${s}")
      if(CXXFILT)
        execute_process(COMMAND "${CXXFILT}" "${s}" OUTPUT_VARIABLE shown OUTPUT_STRIP_TRAILING_WHITESPACE)
      endif()
      string(APPEND failures "  ${shown} (${a}, ${b})\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Defined in a Quillpad library and in another one:\n${failures}")
endif()
