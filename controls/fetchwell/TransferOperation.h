#pragma once
// Turns the arguments of the transfer component's Execute into one request of the engine's
// HTTP client. Only known operations pass: GET, HEAD and POST for HTTP(S); DIR, LS, GET, SIZE,
// PWD, CD, CDUP, MKDIR, RMDIR, DELETE, RENAME, CLOSE and QUIT for FTP(S). The protocol follows
// the address's scheme; names become FTP commands only as single lines, and nothing reaches a
// shell.

#include "engine/net/HttpClient.h"

#include <QString>
#include <QVariant>

namespace sv::fetchwell {

class TransferOperation {
public:
    // The transfer component's protocol enumeration.
    enum Protocol { Unknown = 0, Default = 1, Ftp = 2, Reserved = 3, Http = 4, Https = 5 };
    // Numbers of the errors Execute reports.
    static constexpr int kInvalidArgument = 5;
    static constexpr int kMalformedUrl = 35752;

    struct Settings {
        QString url;         // the component's URL
        QString remoteHost;  // used with protocol and remotePort when no URL is given
        int remotePort = 80;
        int protocol = Default;
        QString userName;
        QString password;
        QString proxy;
        QString ftpFolder;   // the folder CD moved to; empty: the address's own folder
    };

    enum class Kind {
        Transfer,      // a request whose body is the response
        ChangeFolder,  // CD / CDUP: on success the FTP folder becomes newFolder
        Nothing,       // CLOSE / QUIT: no connection is kept, so nothing to do
    };

    struct Parsed {
        Kind kind = Kind::Transfer;
        TransferRequest request;
        QString newFolder;
        QString localFile;  // FTP GET's second argument: where the received file is saved
        int errorNumber = 0;
        QString error;
        bool ok() const { return errorNumber == 0; }
    };

    // 2 for ftp:// and ftps://, 4 for http:// and https:// (after trimming, letter case
    // ignored), 0 for any other text.
    static int protocolOf(const QString& url);

    static Parsed parse(const Settings& settings, const QVariant& url, const QVariant& operation,
                        const QVariant& inputData, const QVariant& inputHeaders);
};

}  // namespace sv::fetchwell
