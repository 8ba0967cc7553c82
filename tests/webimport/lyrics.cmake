# Tests of the lyrics fetcher and the mass lyrics import; the fetcher's run a local HTTP server.
sv_add_test(lyrics_text_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/LyricsTextTest.cpp LIBS sv_lyrics LABELS webimport)
sv_add_test(lyrics_fetcher_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/LyricsFetcherTest.cpp
    LIBS sv_lyrics sv_engine_test_support LABELS webimport)
sv_add_test(lyrics_mass_import_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/MassLyricsImportTest.cpp
    LIBS sv_lyrics sv_songs_testkit LABELS webimport)
add_dependencies(lyrics_mass_import_test sv_libraries)
if(TARGET velumkit)
  sv_add_test(lyrics_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrmMassLyricsImportTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/EditWindowLyricsTest.cpp ${CMAKE_SOURCE_DIR}/tests/VelumkitTestMain.cpp
      LIBS sv_lyrics_windows sv_songs_windows sv_songs_testkit sv_engine_test_support Qt6::Test SQLite::SQLite3 LABELS webimport)
  add_dependencies(lyrics_window_test velumkit sv_libraries)
endif()
