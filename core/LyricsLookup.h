#pragma once
// The song edit window asks for a song's lyrics through this hook, so the songs folder does not
// depend on the web import folder. The web import module installs the real fetcher at start-up;
// tests install their own.

#include <QString>
#include <functional>

namespace sv {

// artist, title, showMessages -> the lyrics, or an empty text when none were found.
using LyricsFetcher = std::function<QString(const QString&, const QString&, bool)>;

// Installs f (an empty function removes it).
void installLyricsFetcher(LyricsFetcher f);
// Calls the installed fetcher; an empty text when none is installed.
QString importLyrics(const QString& artist, const QString& title, bool showMessages);

}  // namespace sv
