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

// Whether path ends in a companion's ending, in any case of its letters: the engine takes a
// file of that name for the companion of the library named without the ending, whether that
// library is there now or comes later, and plays it into that library or deletes it at its
// next open; on a volume that ignores case (FAT, exFAT, a shared folder) "-JOURNAL" names the
// same file as "-journal". No library may have such a name.
bool isCompanionName(const std::string& path);

// Whether the file the engine handle db has open as "main" does not begin with the engine's
// header, as every database file does. Asked before any statement runs on db: the engine plays
// a journal beside a file into it before it reads the file's first page, so a file that is no
// library is looked at first. The bytes are read through the engine's own file: closing any
// descriptor of a file drops every lock the process holds on it, the engine's included, so no
// descriptor of the program's own is ever opened on a file the engine may have open. An empty
// file, or one that cannot be read, is left to the engine (false).
bool isNoDatabase(sqlite3* db);

// Puts the file finished (a whole library in itself, without companions) at target, in place
// of whatever is there. A kill at any moment leaves at target either the library that was
// there, whole with what its journal or log held, or the new one whole; no companion of the
// old file ever meets the new one. A file there whose first bytes are not a database's is no
// library: a journal or log beside it is only removed, never played into it. Returns false
// with errno set when the final rename fails (target stays as it was, its library whole).
// Raises Error 75 when the library at target is in use by another program, or when its
// journal or log cannot be folded into its main file (nothing replaced).
bool putLibraryInPlace(const std::string& finished, const std::string& target);

// Switches the open database db to the rollback-journal mode, which copies every committed row
// of its log into its main file and ends the log: SQLITE_OK once it is in that mode, the
// engine's error otherwise (SQLITE_BUSY while another connection has the log open).
int toRollbackJournal(sqlite3* db);

}  // namespace sv::db
