#pragma once
// Downloads an address into a file for the engine. The real client (libcurl, progress in the
// host window) is supplied by the run driver; tests use a fake that copies fixture files.

#include <QByteArray>
#include <QString>

namespace sv {

class PageDownloader {
public:
    virtual ~PageDownloader() = default;
    // Replaces `target` with what `address` returns. An empty address or target downloads
    // nothing and leaves the target as it was. Returns the web error: true when the address
    // could not be opened (the target is then an empty file).
    virtual bool copyUrlToFile(const QByteArray& address, const QString& target) = 0;
};

}  // namespace sv
