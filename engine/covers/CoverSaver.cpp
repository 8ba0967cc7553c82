/*
 * Turns a picture file into a new file in the cover folder, and gives its name back only after the
 * bytes are written and flushed. SAVE_COVER settles a free name first, then reads the source and,
 * on request, passes the bytes through toJpeg. Both report failure by an empty result, and the
 * target is opened only once the bytes are ready, so a bad picture leaves no file behind.
 */
#include "engine/covers/CoverSaver.h"

#include "engine/covers/SafeFileName.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace sv {

QByteArray CoverSaver::toJpeg(const QByteArray& picture) {
    QBuffer in;
    in.setData(picture);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) return {};
    // JPEG stores no transparency, so the picture is painted over white first; the painter must
    // end before its image is handed on.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image)) return {};
    return jpeg;
}

std::optional<QString> CoverSaver::SAVE_COVER(const QString& source, const QString& coverFolder,
                                              const QString& title, bool convert) {
    const QString stem = SafeFileName::capBytes(SafeFileName::coverName(title), SafeFileName::kMaxStemBytes);
    const auto name = SafeFileName::freeName(coverFolder, stem, QStringLiteral(".jpg"));
    if (!name) return std::nullopt;

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = in.readAll();
    in.close();
    if (convert) {
        bytes = toJpeg(bytes);
        if (bytes.isEmpty()) return std::nullopt;
    }

    // NewOnly: a file that appeared since the name was chosen is never replaced.
    QFile out(QDir(coverFolder).filePath(*name));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return std::nullopt;
    // QFile buffers writes, so a full disk may show only at the flush; a short write or failed
    // flush removes the partial file.
    const bool ok = out.write(bytes) == bytes.size() && out.flush();
    out.close();
    if (!ok) {
        out.remove();
        return std::nullopt;
    }
    return name;
}

}  // namespace sv
