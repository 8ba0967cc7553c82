#include "engine/run/FileInstructions.h"

#include "engine/Interpreter.h"
#include "engine/ScriptText.h"
#include "engine/covers/CoverSaver.h"
#include "engine/covers/SafeFileName.h"
#include "engine/run/RunHost.h"
#include "engine/run/RunSettings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace sv {

namespace {

// The two characters after column `hash` (0: the text's first two) as a variable number.
std::optional<int> reference(const QByteArray& arg, qsizetype hash) {
    const auto number = ScriptText::strictNumber(ScriptText::mid(arg, hash + 1, 2));
    if (!number) return std::nullopt;
    const qint64 n = ScriptText::roundEven(*number);
    if (n < 0 || n >= EngineState::kVariableCount) return std::nullopt;
    return int(n);
}

}  // namespace

void FileInstructions::run(Interpreter& ip, Op op) {
    if (op == Op::TakeFile) takeFile(ip);
    if (op == Op::TakePoster) takePoster(ip);
}

void FileInstructions::takeFile(Interpreter& ip) {
    downloadFile(ip, settings_.downloadDir(), host_.searchTitle());
}

void FileInstructions::downloadFile(Interpreter& ip, const QString& downloadDir, const QString& title) {
    const QByteArray arg = ip.argument();
    const qsizetype p1 = ScriptText::findExact(arg, "#");
    const qsizetype p2 = p1 ? ScriptText::findExact(arg, "#", p1 + 1) : 0;
    if (p1 == 0 || p2 == 0) {
        ip.report(ReportKind::Incomplete);
        return;
    }
    const qsizetype p3 = ScriptText::findExact(arg, "#", p2 + 1);
    const auto a = reference(arg, p1);
    const auto b = reference(arg, p3);
    if (!a || !b) return;

    const EngineState& s = ip.state();
    const QByteArray address = ScriptText::replaceAll(ScriptText::trimSpaces(s.vars[*a]), " ", "%20",
                                                      ip.maxText());
    const auto target = SafeFileName::downloadTarget(downloadDir, title, ScriptText::decode(s.vars[*b]));
    if (!target) return;
    // The name is a free one, so nothing is replaced; a download that fails leaves no empty
    // file behind under it (page files keep the empty file their readers expect).
    if (ip.downloader().copyUrlToFile(address, *target)) QFile::remove(*target);
}

std::optional<QString> FileInstructions::downloadPicture(Interpreter& ip, bool reportMissing) {
    const QByteArray arg = ip.argument();
    const qsizetype p1 = ScriptText::findExact(arg, "#");
    if (p1 == 0) {
        if (reportMissing) ip.report(ReportKind::Incomplete);
        return std::nullopt;
    }
    const auto a = reference(arg, p1);
    if (!a) return std::nullopt;
    const QString buffer = ip.pagePath(QString::fromLatin1(kCoverBuffer));
    ip.downloader().copyUrlToFile(ip.state().vars[*a], buffer);
    return buffer;
}

QImage FileInstructions::readPicture(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

void FileInstructions::takePoster(Interpreter& ip) {
    const auto buffer = downloadPicture(ip, false);
    if (!buffer) return;
    host_.setStatusBlinking(false);
    host_.setStatusVisible(false);
    const QImage picture = readPicture(*buffer);
    if (picture.isNull()) return;
    host_.showCover(picture);
    // The marker says the box was filled: a cover that could not be written (no covers
    // folder, a failed write) leaves both box and marker as they were.
    if (const auto name = CoverSaver::SAVE_COVER(*buffer, settings_.coverFolder, host_.searchTitle(),
                                                 settings_.useImageConverter)) {
        host_.setFieldText(QStringLiteral("TxtCover"), *name);
        host_.setMarker(RunHost::kImagesMarker);
    }
}

}  // namespace sv
