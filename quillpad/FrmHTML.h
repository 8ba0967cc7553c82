#pragma once
// "HTML Window": a resizable window holding one list; nothing in the program shows it.

#include <QWidget>

class QListWidget;

namespace sv::quillpad {

class FrmHTML : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "HTML Window";
    explicit FrmHTML(QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QListWidget* list_ = nullptr;
};

}  // namespace sv::quillpad
