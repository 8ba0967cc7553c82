# Tests of the engine's download, cover and release-check side; they run a local HTTP server.
add_library(sv_engine_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/FixtureServer.cpp)
target_include_directories(sv_engine_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(sv_engine_test_support PRIVATE SV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(sv_engine_test_support PUBLIC Qt6::Core)

sv_add_test(engine_download_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebDownloaderTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ReleaseCheckTest.cpp
    LIBS sv_engine_io sv_engine_test_support
    LABELS engine)
sv_add_test(engine_cover_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CoverSaverTest.cpp
    LIBS sv_engine_io sv_engine_test_support
    LABELS engine)
sv_add_test(engine_run_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/RunDriverTest.cpp
    LIBS sv_engine_io sv_engine_test_support
    LABELS engine)
