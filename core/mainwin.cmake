# The main window, its menus, toolbar and pictures, the options holder and the small windows.
# Included from this folder's CMakeLists.txt.
if(SV_FUZZ)
  return()
endif()

# The drawn pictures and the About box's sparkle, shared with Quillpad (which links no
# control library).
add_library(sv_artwork STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Artwork.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SparkleAnimation.cpp)
target_include_directories(sv_artwork PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(sv_artwork PUBLIC Qt6::Gui)

add_library(sv_mainwin STATIC
    ${CMAKE_CURRENT_LIST_DIR}/MenuCaption.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DatabaseCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mMDIMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrmAbout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrmCProperties.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrmShowMonitor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrmWait.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrmConfiguration.cpp)
target_include_directories(sv_mainwin PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(sv_mainwin PUBLIC sv_artwork sv_core sv_drawn sv_velumkit_controls Qt6::Widgets SQLite::SQLite3)

# The program starts with this main window, the library window inside it and the folder
# import window beside them.
add_library(sv_program STATIC ${CMAKE_CURRENT_LIST_DIR}/ProgramStart.cpp)
target_link_libraries(sv_program PUBLIC sv_mainwin sv_library sv_songs_windows sv_webimport_windows
    sv_lyrics_windows)
target_link_libraries(sonavelle PRIVATE sv_program)
# Start-up registers the control library of the program folder: build it with the program.
add_dependencies(sonavelle velumkit)
