# No name gets two definitions from the libraries of the build. A program that links two
# libraries which both define a name stops with "multiple definition" only when it needs both
# object files; when it pulls in one, it quietly takes that one, and code compiled against one
# class runs with another's members. Quillpad's windows carry the names of Sonavelle's (both
# have an FrmImportEngine): this check makes sure such names stay apart.
#
# Over every object file of every library given:
# - A strong definition (code, data, read-only data, zeroed data), whatever its name, stands in
#   one object file only.
# - A class of the project's namespace sv has its out-of-line members (functions, const ones
#   included, and static data) in one library. Two libraries that define members of one class
#   name hold either one class split between them or two classes under one name, and nothing in
#   the symbols tells which; the second is the silent clash, so both are refused. A name counts
#   as a class when a symbol shows it is one: a const member, a constructor or destructor, a
#   vtable or type information.
# - Weak definitions that name the project's namespace (inline functions and members,
#   templates, vtables and type information of classes without a key function): the same inline
#   function is rightly compiled into every object file that uses it, so meeting a weak name
#   twice is no fault; two different definitions under it are. Their code cannot tell: one
#   inline function compiles to code of different sizes in different object files, since what
#   the compiler inlines into it depends on the file around it. Where it was written can:
#   copies of one definition come from one line of one source file, two definitions from two
#   places. So weak functions are compared by the file and line of their definition, taken from
#   the debug information, and weak data (vtables, type information, static locals), whose size
#   no inlining changes, by size. A file counts from the top of the source tree it was compiled
#   in, since an object file from the shared compiler cache may name another checkout. A file
#   given as the object file's own source is not trusted: the line tables name the file being
#   compiled for members the compiler writes itself (implicit destructors, thunks), so there the
#   line alone is compared. What this cannot see is one definition that a macro makes
#   different in two object files, or a class without a single symbol.
# - A check that reads nothing passes nothing: fewer than two libraries, a library that defines
#   nothing, or weak functions without debug information (unless LINES=OFF says the build has
#   none, which is then said loudly) fail.
#
#   cmake -DNM=<nm> -DLIBRARIES=<library.a>,<library.a>,... -DSOURCE_DIR=<top of the source tree>
#         [-DLINES=OFF] -P OwnSymbols.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT NM OR NOT LIBRARIES OR NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DNM=<nm> -DLIBRARIES=<lib.a>,<lib.a> -DSOURCE_DIR=<dir> [-DLINES=OFF] -P OwnSymbols.cmake")
endif()
if(NOT DEFINED LINES)
  set(LINES ON)
endif()

string(REPLACE "," ";" libraries "${LIBRARIES}")
list(REMOVE_DUPLICATES libraries)
list(LENGTH libraries library_count)
if(library_count LESS 2)
  message(FATAL_ERROR "${library_count} library given: nothing to compare (\"${LIBRARIES}\")")
endif()

# The project's namespace anywhere in a mangled name: as the scope of the name itself or of a
# template argument.
set(own_namespace "N[rVKRO]*2sv")

# A source file as the top of its source tree sees it ("core/Error.h"); a file outside the tree
# keeps its full path.
function(tree_file path out)
  if(DEFINED "tree_${path}")
    set(${out} "${tree_${path}}" PARENT_SCOPE)
    return()
  endif()
  cmake_path(NORMAL_PATH path OUTPUT_VARIABLE normal)
  set(found "${normal}")
  set(rest "${normal}")
  while(rest MATCHES "^/?[^/]*/(.+)$")
    set(rest "${CMAKE_MATCH_1}")
    if(EXISTS "${SOURCE_DIR}/${rest}")
      set(found "${rest}")
      break()
    endif()
  endwhile()
  set("tree_${path}" "${found}" PARENT_SCOPE)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The class of the project's namespace a mangled name belongs to ("sv::db::Connection"), empty
# when it belongs to none that can be told (a free function, a template); evidence is 1 when
# the symbol itself shows that the scope is a class and no namespace.
function(class_of name out_class out_evidence)
  set(${out_class} "" PARENT_SCOPE)
  set(${out_evidence} 0 PARENT_SCOPE)
  if(NOT name MATCHES "^_Z(T[VIS])?N([rVKRO]*)2sv(.*)$")
    return()
  endif()
  set(whole_scope "${CMAKE_MATCH_1}")
  set(qualifiers "${CMAKE_MATCH_2}")
  set(rest "${CMAKE_MATCH_3}")
  set(evidence 0)
  if(whole_scope OR qualifiers MATCHES "K")
    set(evidence 1)
  endif()
  set(parts sv)
  while(TRUE)
    if(rest MATCHES "^([0-9]+)(.*)$")
      set(length ${CMAKE_MATCH_1})
      set(tail "${CMAKE_MATCH_2}")
      string(LENGTH "${tail}" available)
      if(length GREATER available)
        return()
      endif()
      string(SUBSTRING "${tail}" 0 ${length} part)
      string(SUBSTRING "${tail}" ${length} -1 rest)
      list(APPEND parts "${part}")
    elseif(rest MATCHES "^(C[123]|D[012])(.*)$")
      # A constructor or destructor: every part so far names the class.
      set(whole_scope 1)
      set(evidence 1)
      set(rest "${CMAKE_MATCH_2}")
      break()
    else()
      break()
    endif()
  endwhile()
  # Anything but the end of the name here (template arguments, an operator) is not followed.
  if(NOT rest MATCHES "^E")
    return()
  endif()
  if(NOT whole_scope)
    list(POP_BACK parts)
  endif()
  list(LENGTH parts depth)
  if(depth LESS 2)
    return()
  endif()
  list(JOIN parts "::" class)
  set(${out_class} "${class}" PARENT_SCOPE)
  set(${out_evidence} ${evidence} PARENT_SCOPE)
endfunction()

find_program(CXXFILT c++filt)
function(shown name out)
  set(text "${name}")
  if(CXXFILT)
    execute_process(COMMAND "${CXXFILT}" "${name}" OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(failures "")
set(classes "")
set(own_symbols 0)
set(weak_compared 0)
set(weak_functions_compared 0)
set(weak_without_line 0)
foreach(library IN LISTS libraries)
  get_filename_component(library_name "${library}" NAME)
  execute_process(COMMAND "${NM}" -A -l -S --defined-only "${library}"
                  OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${library}: ${err}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  set(defined 0)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[^\t]*:([^:\t]+):[0-9a-f]+ ([0-9a-f]+ )?([A-Za-z]) ([^\t ]+)(\t(.*):([0-9]+))?$")
      continue()
    endif()
    set(member "${CMAKE_MATCH_1}")
    set(size "${CMAKE_MATCH_2}")
    set(type "${CMAKE_MATCH_3}")
    set(name "${CMAKE_MATCH_4}")
    set(file "${CMAKE_MATCH_6}")
    set(line_number "${CMAKE_MATCH_7}")
    set(where "${library_name}(${member})")
    if(NOT type MATCHES "^[TDRBWVu]$")
      continue()  # local symbols, and what no other object file can take
    endif()
    math(EXPR defined "${defined} + 1")
    if(name MATCHES "${own_namespace}")
      math(EXPR own_symbols "${own_symbols} + 1")
    endif()

    class_of("${name}" class evidence)
    if(class)
      if(evidence)
        set("is_class_${class}" 1)
      endif()
      list(APPEND classes "${class}")
    endif()

    if(type MATCHES "^[TDRB]$")
      if(DEFINED "strong_${name}")
        shown("${name}" text)
        string(APPEND failures "  ${text}: defined in ${strong_${name}} and in ${where}\n")
      else()
        set("strong_${name}" "${where}")
      endif()
      if(class AND NOT "${library_name}" IN_LIST "libraries_of_${class}")
        list(APPEND "libraries_of_${class}" "${library_name}")
      endif()
      continue()
    endif()

    if(NOT name MATCHES "${own_namespace}")
      continue()
    endif()
    # The definition as compared: file and line for code, size for data.
    if(type STREQUAL "W")
      if(line_number STREQUAL "")
        math(EXPR weak_without_line "${weak_without_line} + 1")
        continue()
      endif()
      tree_file("${file}" file)
      get_filename_component(file_name "${file}" NAME)
      string(REGEX REPLACE "\\.o(bj)?$" "" own_source "${member}")
      if(file_name STREQUAL own_source)
        set(file "")
      endif()
      set(definition "${file}:${line_number}")
    else()
      set(definition "${size}")
    endif()
    if(NOT DEFINED "weak_${name}")
      set("weak_${name}" "${definition}")
      set("weak_where_${name}" "${where}")
      continue()
    endif()
    math(EXPR weak_compared "${weak_compared} + 1")
    if(type STREQUAL "W")
      math(EXPR weak_functions_compared "${weak_functions_compared} + 1")
    endif()
    set(first "${weak_${name}}")
    set(differ FALSE)
    if(type STREQUAL "W")
      string(REGEX MATCH "^(.*):([0-9]+)$" ignored "${first}")
      set(first_file "${CMAKE_MATCH_1}")
      set(first_line "${CMAKE_MATCH_2}")
      if(NOT first_line STREQUAL line_number OR (first_file AND file AND NOT first_file STREQUAL file))
        set(differ TRUE)
      endif()
    elseif(NOT first STREQUAL definition)
      set(differ TRUE)
    endif()
    if(differ AND NOT DEFINED "weak_reported_${name}")
      set("weak_reported_${name}" 1)
      shown("${name}" text)
      if(type STREQUAL "W")
        string(APPEND failures "  ${text}: two definitions, at ${first} in ${weak_where_${name}} and at ${definition} in ${where}\n")
      else()
        string(APPEND failures "  ${text}: two definitions, of sizes 0x${first}and 0x${definition}in ${weak_where_${name}} and ${where}\n")
      endif()
    endif()
  endforeach()
  if(defined EQUAL 0)
    message(FATAL_ERROR "${library} defines nothing that another object file could take: nothing to compare")
  endif()
endforeach()

list(REMOVE_DUPLICATES classes)
set(class_count 0)
foreach(class IN LISTS classes)
  if(NOT DEFINED "is_class_${class}")
    continue()
  endif()
  math(EXPR class_count "${class_count} + 1")
  list(LENGTH "libraries_of_${class}" spread)
  if(spread GREATER 1)
    list(JOIN "libraries_of_${class}" ", " where)
    string(APPEND failures "  class ${class}: members defined in ${where}\n")
  endif()
endforeach()

if(own_symbols EQUAL 0 AND NOT failures)
  message(FATAL_ERROR "No definition of namespace sv was read from ${LIBRARIES}: nothing to compare")
endif()
if(weak_without_line GREATER 0 AND weak_functions_compared EQUAL 0 AND NOT failures)
  if(LINES)
    message(FATAL_ERROR "The libraries carry no debug information: weak definitions cannot be compared "
                        "(build with -g, or pass LINES=OFF for a build without it)")
  endif()
  message("*** NOT CHECKED: weak definitions of namespace sv (the build has no debug information) ***")
endif()

if(failures)
  message(FATAL_ERROR "Names defined twice in the libraries of the build:\n${failures}")
endif()
message(STATUS "${library_count} libraries: every strong name defined once, ${class_count} classes "
               "each in one library, ${weak_compared} repeated weak definitions of namespace sv alike")
