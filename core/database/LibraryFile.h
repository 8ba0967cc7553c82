#pragma once
// Putting a finished library file in the place of another file. A library is its main file and,
// while a write is unfinished or its log not yet copied back, a companion beside it: the
// rollback journal ("-journal") or the write-ahead log and its index ("-wal", "-shm"). The
// engine pairs a companion with a main file by name alone, so a companion of the file replaced
// that met the new file at its next open would be played into it and damage it.

#include <string>

struct sqlite3;

namespace sv::db {

// The endings of a library file's companions.
inline constexpr const char* kCompanionEndings[] = {"-journal", "-wal", "-shm"};

// Puts the file finished (a whole library in itself, without companions) at target, in place
// of whatever is there. A kill at any moment leaves at target either the library that was
// there, whole with what its journal or log held, or the new one whole; no companion of the
// old file ever meets the new one. Returns false with errno set when the final rename fails
// (target stays as it was, its library whole). Raises Error 75 when the library at target is
// in use by another program, or when its journal or log cannot be folded into its main file
// (nothing replaced).
bool putLibraryInPlace(const std::string& finished, const std::string& target);

// Switches the open database db to the rollback-journal mode, which copies every committed row
// of its log into its main file and ends the log: SQLITE_OK once it is in that mode, the
// engine's error otherwise (SQLITE_BUSY while another connection has the log open).
int toRollbackJournal(sqlite3* db);

}  // namespace sv::db
