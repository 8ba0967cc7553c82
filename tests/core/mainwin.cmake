# Tests of the main window, the options holder and the small windows.
sv_add_test(core_mainwin_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuCaptionTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/DatabaseCommandsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/SmallWindowsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/OptionsHolderTest.cpp
            ${CMAKE_SOURCE_DIR}/tests/controls/QtTestMain.cpp
    LIBS sv_mainwin Qt6::Test
    LABELS core mainwin)

# Not a test: draws the windows into PNG files for a look at them.
add_executable(mainwin_screens ${CMAKE_CURRENT_LIST_DIR}/MainWindowScreens.cpp)
target_link_libraries(mainwin_screens PRIVATE sv_program)
target_compile_definitions(mainwin_screens PRIVATE SV_APP_DIR="${SV_APP_DIR}")
set_target_properties(mainwin_screens PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SV_TEST_BIN_DIR})

sv_add_test(core_program_windows_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramWindowsTest.cpp
            ${CMAKE_SOURCE_DIR}/tests/controls/QtTestMain.cpp
    LIBS sv_program Qt6::Test
    LABELS core mainwin)
add_dependencies(core_program_windows_test sv_libraries velumkit)
add_dependencies(core_mainwin_test sv_libraries)
