#pragma once
// Starts the local HTTP fixture server (tests/engine/fixture_http_server.py) for one test
// process and stops it when the object goes.

#include <string>

namespace sv::test {

class FixtureServer {
public:
    // Serves the files of `root`. Throws std::runtime_error when the server cannot start.
    explicit FixtureServer(const std::string& root);
    // Another fixture server script (a path under the source folder) that takes --root and
    // prints its port the same way, reached with the given scheme.
    FixtureServer(const std::string& root, const std::string& script, const std::string& scheme);
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    int port() const { return port_; }
    // "<scheme>://127.0.0.1:<port>" followed by the path (which starts with "/").
    std::string url(const std::string& path) const;

    // A loopback port on which nothing listens, so a connection is refused.
    static int refusedPort();

private:
    int pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
    std::string scheme_ = "http";
};

}  // namespace sv::test
