# Tests of the main window, the options holder and the small windows.
sv_add_test(core_mainwin_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuCaptionTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/DatabaseCommandsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/SmallWindowsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/OptionsHolderTest.cpp
            ${CMAKE_SOURCE_DIR}/tests/controls/drawn/GuiTestMain.cpp
    LIBS sv_mainwin Qt6::Test
    LABELS core mainwin)
