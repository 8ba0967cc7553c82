#pragma once
// The wait window: a borderless "please wait" panel (the themed container) with a status line
// and the drawn progress bar. Long operations show it, write Label1 and drive ProgressBar1;
// the window has no behaviour of its own.

#include <QWidget>

class QLabel;

namespace sv {

class XPContainer;
class ucProgressBar;

class FrmWait : public QWidget {
    Q_OBJECT
public:
    explicit FrmWait(QWidget* parent = nullptr);

    // The single instance, created hidden on first use.
    static FrmWait& instance();
    static bool exists();

    XPContainer* XPContainer1 = nullptr;
    ucProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
};

}  // namespace sv
