#pragma once
// A small stand-in for a window that a later release of the program brings (the folder import
// and the batch web import): a single window with its caption and a short note.

#include <QWidget>

namespace sv {

class PendingWindow : public QWidget {
    Q_OBJECT
public:
    PendingWindow(const QString& objectName, const QString& caption, QWidget* parent = nullptr);
};

}  // namespace sv
