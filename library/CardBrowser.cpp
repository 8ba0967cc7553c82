/*
 * Loads a local page through navigate() and serves its pictures through loadResource(), which Qt
 * calls as the page asks for them. Both share address_, the base for relative picture paths.
 */
#include "library/CardBrowser.h"

#include <QFileInfo>
#include <QImage>
#include <QUrl>

namespace sv {

CardBrowser::CardBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("WebBrowser1"));
    // A clicked link does not replace the card.
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);
}

void CardBrowser::navigate(const QString& address) {
    // Set before the page loads, because loadResource() needs the new folder.
    address_ = address;
    if (address == QLatin1String("about:blank")) {
        setSource(QUrl());
        clear();
        return;
    }
    // The same file again is read anew: the card is rewritten in place.
    clearHistory();
    setSource(QUrl());
    setSource(QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath()));
    reload();
}

QVariant CardBrowser::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource) {
        QString path = name.isLocalFile() ? name.toLocalFile() : name.toString();
        // With the card at /a/card.htm, "img/x.jpg" becomes /a/img/x.jpg.
        if (QFileInfo(path).isRelative()) path = QFileInfo(QFileInfo(address_).absolutePath() + '/' + path).filePath();
        QImage image(path);
        if (image.isNull()) {
            // Nothing rather than a broken-picture sign.
            QImage none(1, 1, QImage::Format_ARGB32);
            none.fill(Qt::transparent);
            return none;
        }
        // A 320 by 200 picture becomes 160 by 100.
        if (image.width() > kMaxPicture || image.height() > kMaxPicture)
            image = image.scaled(kMaxPicture, kMaxPicture, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    return QTextBrowser::loadResource(type, name);
}

}  // namespace sv
