# The fuzz build exercises the interpreter core only.
if(SV_FUZZ)
  return()
endif()

# Page downloads, line splitting, cover saving and the release check: the engine's input and
# output side, a library of its own so the interpreter core stays free of the network.
add_library(sv_engine_io STATIC
    ${CMAKE_CURRENT_LIST_DIR}/net/HttpClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net/ProgressText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net/WebDownloader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net/QueryText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net/ReleaseCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/covers/SafeFileName.cpp
    ${CMAKE_CURRENT_LIST_DIR}/covers/CoverSaver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run/CandidateLine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run/FileInstructions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run/QueryAddress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run/RunDriver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run/RunSettings.cpp)
target_include_directories(sv_engine_io PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(sv_engine_io PUBLIC sv_engine sv_core CURL::libcurl Qt6::Gui)
sv_fuzz_instrument(sv_engine_io)
