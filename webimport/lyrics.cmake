# The lyrics fetcher and the mass lyrics import. The fetcher's text work, its two sites and the
# mass import's listing and run need no window and are tested directly; the windows are thin.
add_library(sv_lyrics STATIC
    ${CMAKE_CURRENT_LIST_DIR}/LyricsText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LyricsFetcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MassLyricsImport.cpp)
target_include_directories(sv_lyrics PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(sv_lyrics PUBLIC sv_core sv_engine_io sv_library_logic)

add_library(sv_lyrics_windows STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FrmImportLyrics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrmMassLyricsImport.cpp)
target_link_libraries(sv_lyrics_windows PUBLIC sv_lyrics sv_controlhost sv_drawn sv_windows sv_library)
