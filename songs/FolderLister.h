#pragma once
// One folder's listing as the folder import walks it: its subfolders, its song files (names
// whose last three characters are "mp3" in any case) and the first picture of the folder
// (the cover candidate). Hidden entries (names starting with ".") are not listed, and names
// are ordered without regard to case (then by their exact text), so a walk's order does not
// depend on the order the file system happens to return.

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace sv {

struct FolderListing {
    bool ok = false;           // false: the folder could not be read (errorCode, errorText)
    int errorCode = 0;
    QString errorText;
    dev_t device = 0;          // identity of the folder, to see it again through a link
    ino_t inode = 0;
    QStringList folders;       // names of subfolders (links to folders included)
    QStringList songs;         // names of song files
    QString firstPicture;      // name of the first "*.jpg;*.jpeg;*.bmp;*.gif" file, or empty
    // Song files and subfolders whose names are not valid UTF-8: text cannot hold them, so a
    // path made of them would name another file. Shown with U+FFFD for the bad bytes.
    QStringList badNames;
};

class FolderLister {
public:
    // folder: a path with or without a trailing "/".
    static FolderListing list(const QString& folder);

    // The song-file test: the last three characters, lower-cased, are "mp3".
    static bool isSongName(const QString& name);
    // The picture test of the cover search (jpg, jpeg, bmp, gif in any case).
    static bool isPictureName(const QString& name);
    // The listing order: without regard to case, then by the exact text.
    static bool nameLess(const QString& a, const QString& b);
};

}  // namespace sv
