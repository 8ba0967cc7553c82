# Structure checks run as tests (cmake -P):
#   -DCHECK=core-includes  core/ includes no window folder and no control library.
#   -DCHECK=file-lines     no program source file has 1,000 lines or more.
# SOURCE_DIR is the top of the source tree; FOLDERS the comma-separated folders to look in
# (file-lines). The test tree is never looked in, even when named: tests have no size cap.

# Files being split on their own branches, tolerated while still long; empty once they land.
set(SV_LONG_FILES_PENDING_SPLIT)

set(SV_LINE_LIMIT 1000)
set(SV_CORE_MUST_NOT_INCLUDE app windows library songs webimport quillpad controls)

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT CHECK)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<dir> -DCHECK=core-includes|file-lines [-DFOLDERS=a,b] -P CheckStructure.cmake")
endif()

set(failures "")

if(CHECK STREQUAL "core-includes")
  list(JOIN SV_CORE_MUST_NOT_INCLUDE "|" alternatives)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
      ${SOURCE_DIR}/core/*.cpp ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/core/*.c)
  foreach(f IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${alternatives})/")
    foreach(h IN LISTS hits)
      string(STRIP "${h}" h)
      string(APPEND failures "  ${f}: ${h}\n")
    endforeach()
  endforeach()
  if(failures)
    message(FATAL_ERROR "core/ must not include a window folder or a control library:\n${failures}")
  endif()
elseif(CHECK STREQUAL "file-lines")
  string(REPLACE "," ";" folders "${FOLDERS}")
  set(patterns "")
  foreach(folder IN LISTS folders)
    list(APPEND patterns ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.c)
  endforeach()
  file(GLOB_RECURSE found ${patterns})
  # Each file by its place in the tree, however its folder was named ("./tests", "tests/x",
  # "."), so that the test tree is left out whichever way it was reached.
  set(files "")
  foreach(f IN LISTS found)
    cmake_path(RELATIVE_PATH f BASE_DIRECTORY "${SOURCE_DIR}")
    cmake_path(NORMAL_PATH f)
    if(NOT f MATCHES "^tests(/|$)")
      list(APPEND files "${f}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  foreach(f IN LISTS files)
    file(READ ${SOURCE_DIR}/${f} text)
    string(REGEX MATCHALL "\n" ends "${text}")
    list(LENGTH ends lines)
    if(NOT text MATCHES "\n$" AND NOT text STREQUAL "")
      math(EXPR lines "${lines} + 1")
    endif()
    if(lines GREATER_EQUAL SV_LINE_LIMIT)
      if(f IN_LIST SV_LONG_FILES_PENDING_SPLIT)
        message(STATUS "tolerated until its split lands: ${f} (${lines} lines)")
      else()
        string(APPEND failures "  ${f}: ${lines} lines\n")
      endif()
    endif()
  endforeach()
  if(failures)
    message(FATAL_ERROR "source files must stay under ${SV_LINE_LIMIT} lines; split these along their seams:\n${failures}")
  endif()
else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
