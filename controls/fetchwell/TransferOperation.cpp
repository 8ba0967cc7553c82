/*
 * Checks the arguments of one Execute call and builds the request for them, without any network
 * traffic of its own. The address is settled first, as its scheme decides which verbs are known;
 * then the operation text is split into a verb and arguments. HTTP verbs choose a method, while
 * FTP verbs choose a folder or file address or a list of raw commands. A refusal comes back as a
 * Parsed with an error number. No state is kept between calls, so the caller must carry newFolder
 * into the next call's Settings.
 */
#include "controls/fetchwell/TransferOperation.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace sv::fetchwell {

namespace {

using Parsed = TransferOperation::Parsed;

// The number must not be 0, because Parsed::ok() tests only the number and not the text.
Parsed failure(int number, const QString& text) {
    Parsed p;
    p.errorNumber = number;
    p.error = text;
    return p;
}

// Text of nothing but spaces counts as missing too, so such a URL argument falls back to the
// settings.
bool isMissing(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

// Default, Reserved and any unknown number fall to http.
QString schemeFor(int protocol) {
    switch (protocol) {
    case TransferOperation::Ftp: return QStringLiteral("ftp");
    case TransferOperation::Https: return QStringLiteral("https");
    default: return QStringLiteral("http");
    }
}

// A leading "/" makes the name start from the root, whatever the folder: "pub" and "a.txt" give
// "pub/a.txt", but "pub" and "/etc" give "etc".
QString joinPath(const QString& folder, const QString& name) {
    if (name.startsWith('/')) return name.mid(1);
    if (folder.isEmpty()) return name;
    return folder + "/" + name;
}

// A folder path with "." and ".." resolved, without leading or trailing "/".
QString normalFolder(const QString& path) {
    // For example "/a/./b/../c/" gives "a/c". A ".." at the root is dropped, so the result never
    // climbs above it, and the root itself is the empty string.
    QStringList parts;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << part;
    }
    return parts.join('/');
}

// "/" stays as the separator and other reserved characters are escaped: "my dir/a#b" becomes
// "my%20dir/a%23b", so the "#" cannot start a fragment.
std::string encodedPath(const QString& path) {
    return QUrl::toPercentEncoding(path, "/").toStdString();
}

}  // namespace

// The secure schemes share the number of their plain ones, so https gives Http and never Https.
int TransferOperation::protocolOf(const QString& url) {
    const QString u = url.trimmed().toLower();
    if (u.startsWith("ftp://") || u.startsWith("ftps://")) return Ftp;
    if (u.startsWith("http://") || u.startsWith("https://")) return Http;
    return Unknown;
}

TransferOperation::Parsed TransferOperation::parse(const Settings& settings, const QVariant& urlArg,
                                                   const QVariant& operationArg, const QVariant& inputData,
                                                   const QVariant& inputHeaders) {
    // The address: Execute's own, else the component's URL, else protocol and remote host.
    QString address = isMissing(urlArg) ? settings.url.trimmed() : urlArg.toString().trimmed();
    // The port setting counts only when the address is built from remoteHost. Otherwise this stays
    // 0 and a port written in the URL remains part of the address.
    long port = 0;
    if (address.isEmpty() && !settings.remoteHost.trimmed().isEmpty()) {
        address = schemeFor(settings.protocol) + "://" + settings.remoteHost.trimmed() + "/";
        port = settings.remotePort > 0 ? settings.remotePort : 0;
    }
    const int protocol = protocolOf(address);
    if (protocol == Unknown)
        return failure(kMalformedUrl, QStringLiteral("URL is malformed: only http, https, ftp and ftps addresses are allowed"));
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty()) return failure(kMalformedUrl, QStringLiteral("URL is malformed"));

    // Runs of white space count as one separator and there is no quoting: "get  a.txt  b.txt"
    // gives the verb GET with the arguments "a.txt" and "b.txt". An empty operation means GET.
    const QStringList words = operationArg.toString().simplified().split(' ', Qt::SkipEmptyParts);
    const QString verb = words.isEmpty() ? QStringLiteral("GET") : words.first().toUpper();
    const QStringList args = words.mid(1);
    for (const QString& a : args)
        if (a.contains('\r') || a.contains('\n')) return failure(kInvalidArgument, QStringLiteral("A name must be one line"));

    Parsed p;
    TransferRequest& r = p.request;
    r.schemes = TransferSchemes::WebAndFtp;
    r.userName = settings.userName.toStdString();
    r.password = settings.password.toStdString();
    r.proxy = settings.proxy.trimmed().toStdString();
    r.port = port;

    if (protocol == Http) {
        r.address = address.toStdString();
        if (!args.isEmpty()) return failure(kInvalidArgument, QStringLiteral("Operation %1 takes no arguments").arg(verb));
        if (verb == "GET") {
            r.method = TransferRequest::Method::Get;
        } else if (verb == "HEAD") {
            r.method = TransferRequest::Method::Head;
        } else if (verb == "POST") {
            r.method = TransferRequest::Method::Post;
            // Only POST reads inputData; the other verbs ignore it.
            r.body = inputData.toByteArray().toStdString();
        } else {
            return failure(kInvalidArgument, QStringLiteral("Unknown operation for HTTP: %1").arg(verb));
        }
        if (!isMissing(inputHeaders)) {
            // The three line endings may be mixed. Empty lines are skipped, so a closing line
            // break adds no empty header.
            static const QRegularExpression lineBreaks(QStringLiteral("\r\n|\r|\n"));
            for (const QString& line : inputHeaders.toString().split(lineBreaks, Qt::SkipEmptyParts))
                r.headers.push_back(line.toStdString());
        }
        return p;
    }

    // FTP: the authority of the address, and a current folder.
    const QString base = url.scheme().toLower() + "://" + url.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded);
    // url.path() is already decoded, so the folder is kept as plain text and is percent-encoded
    // just once, when an address is built from it.
    const QString folder = settings.ftpFolder.isEmpty() ? normalFolder(url.path()) : settings.ftpFolder;
    const auto folderAddress = [&](const QString& f) {
        // The closing "/" marks a folder rather than a file. The root adds none, as base already
        // gets its own: "pub" ends in "/pub/" and the root in "/".
        return (base + "/").toStdString() + encodedPath(f.isEmpty() ? f : f + "/");
    };
    const auto needs = [&](int count) { return args.size() == count; };

    // The current folder is the default address; verbs that name another folder or a file replace
    // it below.
    r.address = folderAddress(folder);
    if (verb == "DIR" || verb == "LS") {
        if (args.size() > 1) return failure(kInvalidArgument, QStringLiteral("%1 takes at most one folder").arg(verb));
        // With the folder "pub", "DIR linux" lists "pub/linux/" and "DIR .." lists the root.
        if (!args.isEmpty()) r.address = folderAddress(normalFolder(joinPath(folder, args[0])));
        r.listNamesOnly = verb == "LS";
    } else if (verb == "GET" || verb == "RECV") {
        if (args.isEmpty() || args.size() > 2)
            return failure(kInvalidArgument, QStringLiteral("GET takes a remote file and an optional local file"));
        r.address = (base + "/").toStdString() + encodedPath(joinPath(folder, args[0]));
        if (args.size() == 2) p.localFile = args[1];
    } else if (verb == "SIZE" || verb == "MKDIR" || verb == "RMDIR" || verb == "DELETE") {
        if (!needs(1)) return failure(kInvalidArgument, QStringLiteral("%1 takes one name").arg(verb));
        // The verbs are the component's own words, while the control connection needs the
        // protocol's: MKDIR is sent as MKD, RMDIR as RMD and DELETE as DELE.
        const QString command = verb == "SIZE" ? "SIZE" : verb == "MKDIR" ? "MKD" : verb == "RMDIR" ? "RMD" : "DELE";
        // Servers may refuse SIZE in text mode, where the size on the wire differs from the file's.
        if (verb == "SIZE") r.ftpCommands.push_back("TYPE I");
        r.ftpCommands.push_back((command + " " + args[0]).toStdString());
    } else if (verb == "RENAME") {
        if (!needs(2)) return failure(kInvalidArgument, QStringLiteral("RENAME takes the old and the new name"));
        // The order matters: FTP requires RNTO to follow RNFR directly.
        r.ftpCommands.push_back(("RNFR " + args[0]).toStdString());
        r.ftpCommands.push_back(("RNTO " + args[1]).toStdString());
    } else if (verb == "PWD") {
        if (!needs(0)) return failure(kInvalidArgument, QStringLiteral("PWD takes no arguments"));
        r.ftpCommands.push_back("PWD");
    } else if (verb == "CD" || verb == "CDUP") {
        if (verb == "CD" ? !needs(1) : !needs(0))
            return failure(kInvalidArgument, QStringLiteral("%1 takes %2").arg(verb, verb == "CD" ? "one folder" : "no arguments"));
        p.kind = Kind::ChangeFolder;
        // CDUP is a CD to "..": from "pub/linux" it gives "pub", and at the root it stays there.
        p.newFolder = normalFolder(verb == "CD" ? joinPath(folder, args[0]) : folder + "/..");
        r.address = folderAddress(p.newFolder);
        // The move is tried with a request for the new folder that needs no listing; the caller
        // takes over newFolder only if it succeeds.
        r.method = TransferRequest::Method::Head;
    } else if (verb == "CLOSE" || verb == "QUIT") {
        p.kind = Kind::Nothing;
    } else {
        return failure(kInvalidArgument, QStringLiteral("Unknown operation for FTP: %1").arg(verb));
    }
    return p;
}

}  // namespace sv::fetchwell
