// Download speed of the download control against the curl command-line tool, on one file
// served from 127.0.0.1 by the tests' fixture server. Each round downloads the file once with
// each, alternating which goes first:
//   ours    Downloader.DownloadFile into a target file, timed from the call to DownloadComplete
//   curl    `curl -s -o <file> <url>`, timed from start to exit
// It prints each round's seconds and the medians (and ours/curl in throughput). Resident
// memory: the process's peak after a first download of a file a tenth the size and after
// the rounds of the big one; equal peaks mean memory does not grow with the file.
//
// Run: build/bench/fetchwell_bench [rounds] [megabytes]   (defaults 5 and 200)

#include "FixtureServer.h"
#include "controls/fetchwell/Downloader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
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

double ours(const std::string& url, const QString& target) {
    Downloader d;
    d.setRequestTimeout(60);
    d.setURL(QString::fromStdString(url));
    d.setTargetFile(target);
    bool done = false;
    bool failed = false;
    QObject::connect(&d, &Downloader::DownloadComplete, [&] { done = true; });
    QObject::connect(&d, &Downloader::DownloadError, [&](const QString& e) {
        std::fprintf(stderr, "ours: %s\n", qPrintable(e));
        failed = done = true;
    });
    QElapsedTimer timer;
    timer.start();
    d.DownloadFile();
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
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
    const int megabytes = argc > 2 ? std::max(10, std::atoi(argv[2])) : 200;

    QTemporaryDir served;
    QTemporaryDir out;
    makeFile(served.filePath("big.bin"), megabytes);
    makeFile(served.filePath("small.bin"), megabytes / 10);
    sv::test::FixtureServer server(served.path().toStdString());

    if (ours(server.url("/small.bin"), out.filePath("small.bin")) < 0) return 1;
    const long peakSmall = peakResidentKb();

    std::vector<double> oursTimes;
    std::vector<double> curlTimes;
    for (int round = 0; round < rounds; ++round) {
        double a = 0;
        double b = 0;
        if (round % 2 == 0) {
            a = ours(server.url("/big.bin"), out.filePath("ours.bin"));
            b = curl(server.url("/big.bin"), out.filePath("curl.bin"));
        } else {
            b = curl(server.url("/big.bin"), out.filePath("curl.bin"));
            a = ours(server.url("/big.bin"), out.filePath("ours.bin"));
        }
        if (a < 0 || b < 0) return 1;
        if (QFileInfo(out.filePath("ours.bin")).size() != qint64(megabytes) << 20) return 1;
        oursTimes.push_back(a);
        curlTimes.push_back(b);
        std::printf("round %d: ours %.3f s, curl %.3f s\n", round + 1, a, b);
    }
    const double mo = median(oursTimes);
    const double mc = median(curlTimes);
    std::printf("median of %d rounds, %d MB: ours %.3f s (%.0f MB/s), curl %.3f s (%.0f MB/s), "
                "throughput ours/curl %.2f\n",
                rounds, megabytes, mo, megabytes / mo, mc, megabytes / mc, mc / mo);
    std::printf("peak resident memory: %ld kB after a %d MB download, %ld kB after the %d MB ones\n", peakSmall,
                megabytes / 10, peakResidentKb(), megabytes);
    return 0;
}
