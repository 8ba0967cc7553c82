#pragma once
// "Remember That...": the three nesting rules of the script language, for the user to read.

#include <QWidget>

namespace sv::quillpad {

class FrmRemember : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Remember That...";
    static const QStringList& rules();

    explicit FrmRemember(QWidget* parent = nullptr);
};

}  // namespace sv::quillpad
