#pragma once
// Utility: the file and path helpers. Paths use "/" as their only separator.
//
// getFileName("/a/b.mp3") = "b.mp3"; a path without "/" is returned whole; "/a/" gives "".
// getFolder("/a/b.mp3") = "/a" (no trailing "/"); "a.mp3" gives ""; "/a.mp3" gives "".
// fileExists(path): true for an existing file, false for folders, the empty path, anything else.
// copyFile(source, target, chunkSize): the target ends with exactly the source's bytes, copied
//   in pieces of chunkSize bytes (the last one shorter, never empty). The target is replaced
//   only when the whole copy succeeded: the copy is made beside it as a library copy is (see
//   kCopyTempPrefix), flushed and renamed over it, so that a kill leaves a file that the next
//   library copy into the folder removes. A source and target naming the same file leave it
//   intact. A missing source raises error 53. A failing copy shows "Errore nella copia del
//   file, probabilmente è bloccato per aggiornamento", restores the mouse pointer and tries
//   again, at most kCopyAttempts times in all; then it raises error 75. When it returns
//   normally the copy has been made; the result is the number of pieces written.
//   Given place, the finished copy is put at the target's name by it instead of a rename.

#include <QString>

#include <cstddef>
#include <functional>
#include <string>

namespace sv {

class Services;

QString getFileName(const QString& path);
QString getFolder(const QString& path);
bool fileExists(const QString& path);
// Whether both names lead to one file (its device and inode): also a link and the file it leads
// to, and two hard links of a file. False when either is not there.
bool isSameFile(const QString& a, const QString& b);

inline constexpr int kCopyChunkSize = 32765;
// A copy in the making is ".sv-copy-" and a random part (see core/StaleFiles.h) beside its
// target, locked while it is written.
inline constexpr const char* kCopyTempPrefix = ".sv-copy-";
inline constexpr int kCopyAttempts = 3;
inline constexpr const char* kCopyFailedMessage =
    "Errore nella copia del file, probabilmente \u00e8 bloccato per aggiornamento";

// The mode a file made now gets: read and write for all, less the process's umask. The umask is
// read from /proc/self/status, never set and set back (another thread making a file meanwhile
// would get none); 0644 when /proc cannot tell.
unsigned newFileMode();

std::size_t copyFile(const QString& source, const QString& target, const int& chunkSize);
std::size_t copyFile(const QString& source, const QString& target, const int& chunkSize, Services& services);
// Puts the finished copy (its temporary name) at the target's name (a link's target's): false
// with errno set when it cannot (an attempt that failed); it may raise sv::Error, which ends
// the copy.
using PlaceCopy = std::function<bool(const std::string& finished, const std::string& target)>;
std::size_t copyFile(const QString& source, const QString& target, const int& chunkSize, Services& services,
                     const PlaceCopy& place);

}  // namespace sv
