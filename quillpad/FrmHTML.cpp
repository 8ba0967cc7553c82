#include "quillpad/FrmHTML.h"

#include <QListWidget>

namespace sv::quillpad {

FrmHTML::FrmHTML(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmHTML"));
    setWindowTitle(QString::fromLatin1(kCaption));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("LstHTML"));
    list_->move(60 / 15, 60 / 15);
    resize(400, 300);
}

void FrmHTML::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The list fills the window less 100 twips each way, never below nothing.
    list_->resize(qMax(0, width() - 100 / 15), qMax(0, height() - 100 / 15));
}

}  // namespace sv::quillpad
