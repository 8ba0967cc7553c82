#pragma once
// What the import runner needs of the batch import window: the song tree (ticks, keys and
// texts, numbered from 1, and the library they were read from), the lists of songs imported
// and not imported, the batch progress bar, the engine option boxes as they stand, and the
// end of a batch. FrmWebImport implements it; tests record it.

#include "webimport/EngineOptions.h"
#include "webimport/SongNode.h"

#include <cstdint>

namespace sv {

class BatchWindow {
public:
    virtual ~BatchWindow() = default;

    virtual int songCount() const = 0;
    virtual SongNode song(int position) const = 0;  // 1..songCount()
    // The library the song tree was read from (LibraryDatabase::libraryId()): the songs' IDs
    // are saved into no other.
    virtual std::uint64_t listedLibrary() const = 0;

    // Entries go in at the top; an entry whose key the list holds already is not added.
    virtual void addImported(const SongNode& song) = 0;
    virtual void addNotImported(const SongNode& song) = 0;
    virtual void advanceProgress() = 0;

    virtual EngineOptions engineOptions() const = 0;

    // The runner has closed: the tabs and the song tree take input again and, when asked,
    // the songs not imported are selected in the song tree.
    virtual void batchEnded(bool selectNotImported) = 0;
};

}  // namespace sv
