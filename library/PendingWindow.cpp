/*
 * Builds a separate top-level window, titled by the caller, around one centred, word-wrapped note;
 * the layout and label belong to the window through Qt's parent links, so nothing deletes them
 * here.
 */
#include "library/PendingWindow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace sv {

PendingWindow::PendingWindow(const QString& objectName, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("Feature not ready yet, this is an ALPHA release of Sonavelle, STAY TUNED!"), this);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    resize(420, 160);
}

}  // namespace sv
