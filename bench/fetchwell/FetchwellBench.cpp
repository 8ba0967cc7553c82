// Download speed of the download control against the curl command-line tool, on one file
// served from 127.0.0.1 by lighttpd (fast enough that the server is not what is measured).
// Each round downloads the file once with each, alternating which goes first:
//   ours    Downloader.DownloadFile into a target file, timed from the call to DownloadComplete,
//           waiting in the event loop as a program does
//   curl    `curl -s -o <file> <url>`, timed from start to exit
// Both replace an existing target of the same size in the output folder ("replace", the
// default) or write a new one ("fresh": the target is removed before the pass, untimed); after
// each pass the file written is flushed to disk, untimed, so every pass starts from the same
// state. It
// prints each round's seconds and the medians, and ours/curl in time. Resident memory: the
// process's peak after a first download of a file a tenth the size and after the rounds of the
// big one; equal peaks mean memory does not grow with the file.
//
// Run: build/bench/fetchwell_bench [rounds] [megabytes] [idle|busy] [replace|fresh]
//      (defaults 5, 1024, idle, replace)
// The output folder is $SV_BENCH_TMP (default /var/tmp; put it on the disk to measure). With
// "busy", `stress --hdd 2` writes into that folder during the rounds.

#include "controls/fetchwell/Downloader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using sv::fetchwell::Downloader;

namespace {

long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void makeFile(const QString& path, int megabytes) {
    QByteArray block(1 << 20, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char& c : block) c = char(generator.generate() & 0xFF);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < megabytes; ++i) {
        block[0] = char(i);
        f.write(block);
    }
}

// Writes what is still only in memory of the file to disk.
void flushToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::close(fd);
}

// Binds (port 0: a free one) or connects a loopback socket; the port bound, or 0 on failure.
int loopback(int port, bool connectTo) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(std::uint16_t(port));
    socklen_t len = sizeof addr;
    const bool ok = connectTo ? ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0
                              : ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
                                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    ::close(fd);
    return ok ? ntohs(addr.sin_port) : 0;
}

// lighttpd serving one folder on a free loopback port, for the life of the object.
class Lighttpd {
public:
    explicit Lighttpd(const QString& root) {
        port_ = loopback(0, false);
        QFile conf(config_.filePath("lighttpd.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("server.document-root = \"%1\"\nserver.bind = \"127.0.0.1\"\nserver.port = %2\n"
                                  "server.errorlog = \"%3\"\nserver.max-keep-alive-requests = 0\n")
                       .arg(root)
                       .arg(port_)
                       .arg(config_.filePath("error.log"))
                       .toUtf8());
        conf.close();
        process_.start("lighttpd", {"-D", "-f", conf.fileName()});
        for (int i = 0; i < 100; ++i) {
            if (loopback(port_, true)) return;
            QThread::msleep(50);
        }
        port_ = 0;
    }
    ~Lighttpd() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    bool up() const { return port_ != 0; }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    QTemporaryDir config_;
    QProcess process_;
    int port_ = 0;
};

double ours(const std::string& url, const QString& target) {
    Downloader d;
    d.setRequestTimeout(60);
    d.setURL(QString::fromStdString(url));
    d.setTargetFile(target);
    QEventLoop loop;
    bool done = false;
    bool failed = false;
    QObject::connect(&d, &Downloader::DownloadComplete, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(&d, &Downloader::DownloadError, [&](const QString& e) {
        std::fprintf(stderr, "ours: %s\n", qPrintable(e));
        failed = done = true;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    d.DownloadFile();
    if (!done) loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    return failed ? -1 : seconds;
}

double curl(const std::string& url, const QString& target) {
    QElapsedTimer timer;
    timer.start();
    const int rc = QProcess::execute("curl", {"-s", "-o", target, QString::fromStdString(url)});
    const double seconds = timer.nsecsElapsed() / 1e9;
    return rc == 0 ? seconds : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int megabytes = argc > 2 ? std::max(10, std::atoi(argv[2])) : 1024;
    const bool busy = argc > 3 && std::string(argv[3]) == "busy";
    const bool fresh = argc > 4 && std::string(argv[4]) == "fresh";
    const QString base = qEnvironmentVariableIsEmpty("SV_BENCH_TMP") ? QStringLiteral("/var/tmp")
                                                                     : qEnvironmentVariable("SV_BENCH_TMP");

    QTemporaryDir served(base + "/fetchwell-served-XXXXXX");
    QTemporaryDir out(base + "/fetchwell-out-XXXXXX");
    makeFile(served.filePath("big.bin"), megabytes);
    makeFile(served.filePath("small.bin"), megabytes / 10);
    Lighttpd server(served.path());
    if (!server.up()) {
        std::fprintf(stderr, "lighttpd did not start\n");
        return 1;
    }
    if (ours(server.url("/small.bin"), out.filePath("small.bin")) < 0) return 1;
    const long peakSmall = peakResidentKb();

    QProcess stress;
    if (busy) {
        // In a process group of its own, so its workers stop with it.
        stress.setChildProcessModifier([] { ::setpgid(0, 0); });
        stress.setWorkingDirectory(out.path());
        stress.start("stress", {"--hdd", "2"});
        if (!stress.waitForStarted()) {
            std::fprintf(stderr, "stress did not start\n");
            return 1;
        }
        QThread::sleep(3);
    }
    // Both sides replace an existing file.
    for (const char* name : {"ours.bin", "curl.bin"}) {
        QFile::copy(served.filePath("big.bin"), out.filePath(name));
        flushToDisk(out.filePath(name));
    }
    std::vector<double> oursTimes;
    std::vector<double> curlTimes;
    const auto pass = [&](bool isOurs) {
        const QString target = out.filePath(isOurs ? "ours.bin" : "curl.bin");
        if (fresh) QFile::remove(target);
        const double s = isOurs ? ours(server.url("/big.bin"), target) : curl(server.url("/big.bin"), target);
        flushToDisk(target);
        return s;
    };
    int status = 0;
    for (int round = 0; round < rounds && status == 0; ++round) {
        const bool oursFirst = round % 2 == 0;
        const double first = pass(oursFirst);
        const double second = pass(!oursFirst);
        const double a = oursFirst ? first : second;
        const double b = oursFirst ? second : first;
        if (a < 0 || b < 0 || QFileInfo(out.filePath("ours.bin")).size() != qint64(megabytes) << 20) {
            status = 1;
            break;
        }
        oursTimes.push_back(a);
        curlTimes.push_back(b);
        std::printf("round %d: ours %.3f s, curl %.3f s\n", round + 1, a, b);
        std::fflush(stdout);
    }
    if (busy) {
        ::kill(-pid_t(stress.processId()), SIGTERM);
        stress.waitForFinished(10000);
        // stress's workers leave their files when stopped.
        for (const QString& name : QDir(out.path()).entryList({"stress.*"}, QDir::Files)) QFile::remove(out.filePath(name));
    }
    if (status != 0) return status;
    const double mo = median(oursTimes);
    const double mc = median(curlTimes);
    std::printf("%s disk, %s target, median of %d rounds, %d MB: ours %.3f s (%.0f MB/s), curl %.3f s (%.0f MB/s), "
                "time ours/curl %.3f\n",
                busy ? "busy" : "idle", fresh ? "new" : "existing", rounds, megabytes, mo, megabytes / mo, mc, megabytes / mc, mo / mc);
    std::printf("peak resident memory: %ld kB after a %d MB download, %ld kB after the %d MB ones\n", peakSmall,
                megabytes / 10, peakResidentKb(), megabytes);
    return 0;
}
