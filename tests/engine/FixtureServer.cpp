/*
 * Runs a Python server as a child process and talks to it over two pipes. The constructor waits
 * until the child prints its port as one line, so the port is known once the object exists. The
 * write end of the child's stdin stays open for the object's lifetime; the destructor closes it,
 * waits for the child and kills it if needed.
 */
#include "FixtureServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace sv::test {

FixtureServer::FixtureServer(const std::string& root)
    : FixtureServer(root, "tests/engine/fixture_http_server.py", "http") {}

FixtureServer::FixtureServer(const std::string& root, const std::string& scriptPath, const std::string& scheme)
    : scheme_(scheme) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    const std::string script = std::string(SV_SOURCE_DIR) + "/" + scriptPath;
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // The child must also drop its copy of in[1], or its stdin would never reach end of file.
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        // The system's interpreter, which has the Debian Python packages the servers use.
        const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
        execlp(python, python, script.c_str(), "--root", root.c_str(), static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit skips the exit handlers copied from the test
        // process.
        _exit(127);
    }
    close(in[0]);
    // With this end still open here, the read below would block for ever if the child died without
    // printing.
    close(out[1]);
    stdinFd_ = in[1];
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    port_ = line.empty() ? 0 : std::stoi(line);
    if (port_ <= 0) throw std::runtime_error("the fixture server " + scriptPath + " did not start");
}

FixtureServer::~FixtureServer() {
    if (stdinFd_ >= 0) close(stdinFd_);
    if (pid_ <= 0) return;
    // Polls 50 times, 20 ms apart, so the child has about a second to exit.
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

std::string FixtureServer::url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

int FixtureServer::refusedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back.
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace sv::test
