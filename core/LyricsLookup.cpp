/*
 * Keeps the fetcher in a function-local static, built on first use, so installing one during
 * another file's static initialisation works too.
 */
#include "core/LyricsLookup.h"

namespace sv {

namespace {
LyricsFetcher& installedFetcher() {
    static LyricsFetcher fetcher;
    return fetcher;
}
}  // namespace

void installLyricsFetcher(LyricsFetcher f) { installedFetcher() = std::move(f); }

QString importLyrics(const QString& artist, const QString& title, bool showMessages) {
    const LyricsFetcher& f = installedFetcher();
    return f ? f(artist, title, showMessages) : QString();
}

}  // namespace sv
