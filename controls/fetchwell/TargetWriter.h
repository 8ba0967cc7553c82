#pragma once
// Puts a finished download in place of its target file, whole or not at all.
//
// - A symbolic link is followed (through every link of a chain) and the file it leads to is
//   replaced, so the link stays a link and the file it names gets the new content; a link that
//   leads nowhere is refused.
// - A target the user may not write (its mode, an immutable file, a read-only mount) is
//   refused and left as it is; so is anything but a regular file.
// - The replaced file keeps its permissions and, where the user may give it away, its owner;
//   a new file gets the mode a new file gets from the umask.
// - The new content arrives by rename, so readers see the old file or the new one, never a
//   half-written one. A target with other hard links therefore becomes a file of its own: its
//   name gets the new content, the other names keep the old one.

#include <QString>
#include <optional>

namespace sv::fetchwell {

class TargetWriter {
public:
    // The file a download into path writes (absolute, links followed); nothing for a link that
    // leads nowhere or loops.
    static std::optional<QString> resolve(const QString& path);

    // Moves the finished spool file over the target (path as given: links are followed here);
    // false with the reason in error, the target then left as it was. The spool is best in the
    // target's folder; from elsewhere it is copied.
    static bool replace(const QString& spoolPath, const QString& target, QString& error);
};

}  // namespace sv::fetchwell
