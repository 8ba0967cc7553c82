// The protocol of an address and the Execute operations the transfer component lets through.

#include "controls/fetchwell/TransferOperation.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::fetchwell;

// Expects 2 for ftp and ftps, 4 for http and https, and 0 for any other scheme or none. Leading
// blanks and letter case must not change the answer. A host that merely starts with "ftp." stays
// 0, because only what stands before "://" at the start counts.
TEST(TransferOperation, TheProtocolFollowsTheSchemeOnly) {
    const struct {
        const char* url;
        int protocol;
    } cases[] = {
        {"ftp://host/file", 2},          {"  FTPS://host/file ", 2},
        {"http://host/a", 4},            {"HTTPS://host/a", 4},
        {"http://ftp.example.com/FTP://x", 4},  // "FTP." and "FTP://" inside do not make it FTP
        {"ftp.example.com/file", 0},     {"file:///etc/passwd", 0},
        {"gopher://host/", 0},           {"", 0},
        {"javascript:alert(1)", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TransferOperation::protocolOf(c.url), c.protocol) << c.url;
}

// The stored URL ends in the folder /pub/, so each row shows how an argument meets that folder.
// Listing, GET and the CD forms change the address and send no raw commands, while SIZE, MKDIR,
// RENAME and the like keep the address and add FTP commands.
TEST(TransferOperation, KnownOperationsBecomeRequests) {
    TransferOperation::Settings s;
    s.url = "ftp://127.0.0.1:2121/pub/";
    s.userName = "u";
    s.password = "p";
    // The first blank ends the remote name, so "GET a file.bin" asks for pub/a. A "%" in a name is
    // plain text and gets escaped: my%20file becomes my%2520file. "CD ../x" climbs out of pub and
    // gives /x/.
    const struct {
        const char* operation;
        const char* address;
        std::vector<std::string> commands;
        bool namesOnly;
    } cases[] = {
        {"DIR", "ftp://127.0.0.1:2121/pub/", {}, false},
        {"ls sub", "ftp://127.0.0.1:2121/pub/sub/", {}, true},
        {"GET a file.bin", "ftp://127.0.0.1:2121/pub/a", {}, false},
        {"GET my%20file", "ftp://127.0.0.1:2121/pub/my%2520file", {}, false},
        {"SIZE f.bin", "ftp://127.0.0.1:2121/pub/", {"TYPE I", "SIZE f.bin"}, false},
        {"MKDIR new", "ftp://127.0.0.1:2121/pub/", {"MKD new"}, false},
        {"RMDIR old", "ftp://127.0.0.1:2121/pub/", {"RMD old"}, false},
        {"DELETE f", "ftp://127.0.0.1:2121/pub/", {"DELE f"}, false},
        {"RENAME a b", "ftp://127.0.0.1:2121/pub/", {"RNFR a", "RNTO b"}, false},
        {"PWD", "ftp://127.0.0.1:2121/pub/", {"PWD"}, false},
        {"CD ../x", "ftp://127.0.0.1:2121/x/", {}, false},
        {"CDUP", "ftp://127.0.0.1:2121/", {}, false},
    };
    for (const auto& c : cases) {
        // The empty second argument makes parse fall back to the URL in the settings.
        const auto p = TransferOperation::parse(s, {}, c.operation, {}, {});
        // An ASSERT, since the request means nothing once the operation was refused.
        ASSERT_TRUE(p.ok()) << c.operation << ": " << p.error.toStdString();
        EXPECT_EQ(p.request.address, c.address) << c.operation;
        EXPECT_EQ(p.request.ftpCommands, c.commands) << c.operation;
        EXPECT_EQ(p.request.listNamesOnly, c.namesOnly) << c.operation;
        EXPECT_EQ(p.request.userName, "u");
        EXPECT_EQ(p.request.schemes, TransferSchemes::WebAndFtp);
    }
    // The second word of GET names the local file and stays out of the address.
    EXPECT_EQ(TransferOperation::parse(s, {}, "GET a b", {}, {}).localFile, "b");
    // newFolder has no slash at either end, unlike the address of the same request.
    EXPECT_EQ(TransferOperation::parse(s, {}, "CD sub", {}, {}).newFolder, "pub/sub");
    EXPECT_EQ(TransferOperation::parse(s, {}, "QUIT", {}, {}).kind, TransferOperation::Kind::Nothing);

    // A URL given with the call wins over the stored one, even with another protocol.
    const auto head = TransferOperation::parse(s, "http://h/x", "HEAD", {}, {});
    EXPECT_EQ(head.request.method, TransferRequest::Method::Head);
    EXPECT_EQ(head.request.address, "http://h/x");
    // The header text is cut at CR LF into one entry per line, and the last line needs no line
    // end.
    const auto post = TransferOperation::parse(s, "https://h/x", "POST", "a=1", "X-One: 1\r\nX-Two: 2");
    EXPECT_EQ(post.request.method, TransferRequest::Method::Post);
    EXPECT_EQ(post.request.body, "a=1");
    EXPECT_EQ(post.request.headers, (std::vector<std::string>{"X-One: 1", "X-Two: 2"}));
    EXPECT_EQ(TransferOperation::parse(s, "http://h/x", {}, {}, {}).request.method, TransferRequest::Method::Get);

    // Without a URL, the remote host with the protocol and port.
    TransferOperation::Settings host;
    host.remoteHost = "127.0.0.1";
    host.remotePort = 2121;
    host.protocol = TransferOperation::Ftp;
    // A bare host gets its scheme from the protocol setting. Its port travels in request.port and
    // does not appear in the address, whereas a port written in a URL stays there.
    const auto fromHost = TransferOperation::parse(host, {}, "DIR", {}, {});
    EXPECT_EQ(fromHost.request.address, "ftp://127.0.0.1/");
    EXPECT_EQ(fromHost.request.port, 2121);
}

TEST(TransferOperation, EverythingElseIsRefused) {
    TransferOperation::Settings ftp;
    ftp.url = "ftp://h/";
    const struct {
        QVariant url;
        const char* operation;
        int error;
    } cases[] = {
        {{}, "SITE EXEC rm -rf /", TransferOperation::kInvalidArgument},
        {{}, "RENAME onlyone", TransferOperation::kInvalidArgument},
        {{}, "MKDIR", TransferOperation::kInvalidArgument},
        {{}, "PUT x", TransferOperation::kInvalidArgument},
        {"http://h/", "DELETE x", TransferOperation::kInvalidArgument},
        {"http://h/", "GET x", TransferOperation::kInvalidArgument},
        {"file:///etc/passwd", "GET", TransferOperation::kMalformedUrl},
        {"ftp:///nohost", "DIR", TransferOperation::kMalformedUrl},
        {"sh -c reboot", "GET", TransferOperation::kMalformedUrl},
    };
    for (const auto& c : cases) {
        const auto p = TransferOperation::parse(ftp, c.url, c.operation, {}, {});
        EXPECT_EQ(p.errorNumber, c.error) << c.operation;
        // A refusal must carry a message as well as its number.
        EXPECT_FALSE(p.error.isEmpty());
    }
    // With neither a URL nor a remote host there is no address to build, which counts as a
    // malformed URL.
    EXPECT_EQ(TransferOperation::parse({}, {}, "GET", {}, {}).errorNumber, TransferOperation::kMalformedUrl);
}
