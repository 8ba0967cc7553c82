#pragma once
// The two download instructions: a file for the user into the "download" folder, and the
// song's cover, which is shown in the runner and saved into the covers folder.

#include "engine/Dialect.h"

#include <QImage>
#include <QString>

#include <optional>

namespace sv {

class Interpreter;
class RunHost;
struct RunSettings;

class FileInstructions {
public:
    FileInstructions(RunHost& host, const RunSettings& settings) : host_(host), settings_(settings) {}

    // Runs `op` (TakeFile or TakePoster) on the interpreter's current line.
    void run(Interpreter& ip, Op op);

    static constexpr const char* kCoverBuffer = "buffercover.jpg";

    // The steps both programs share. The file of the current line's two references is
    // downloaded into `downloadDir` under "<title> - <name>", never outside that folder; a
    // refused or failed download leaves nothing there.
    static void downloadFile(Interpreter& ip, const QString& downloadDir, const QString& title);
    // The picture whose address the line's reference holds, downloaded into the cover buffer
    // of the page folder; the buffer's path, or nothing when the reference is missing (reported
    // when `reportMissing`) or names no variable.
    static std::optional<QString> downloadPicture(Interpreter& ip, bool reportMissing);
    // The picture in a file, whatever its extension says; a null image when it holds none.
    static QImage readPicture(const QString& path);

private:
    void takeFile(Interpreter& ip);
    void takePoster(Interpreter& ip);

    RunHost& host_;
    const RunSettings& settings_;
};

}  // namespace sv
