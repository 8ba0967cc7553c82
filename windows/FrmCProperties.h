#pragma once
// The collection properties window: a white title band with a picture, two rules and a Close
// button. No command opens it in this release.

#include <QWidget>

namespace sv {

class FrmCProperties : public QWidget {
    Q_OBJECT
public:
    explicit FrmCProperties(QWidget* parent = nullptr);
};

}  // namespace sv
