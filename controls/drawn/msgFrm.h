#pragma once
// The balloon message box: the program's own message window, drawn as a pale yellow speech
// balloon with a pointer and a drop shadow. Three calls:
// - msg_Box: modal, up to three buttons (standard sets or three captions of the caller's
//   own), an optional check box; returns the button's result code, plus 100 when the check
//   box is ticked.
// - MsgAuto_box: not modal, on top of every window, closes itself after its seconds or by its
//   own small close button.
// - input_box: modal prompt with a one-line text box; returns the text (after "¬" when the
//   check box is ticked), or the empty text on Cancel.
// Each blocking call is an open... half that shows the box and returns at once, and a result
// half read once the box was answered; the blocking form waits in between. Closing the window
// other than by a button answers with the set's cancel value, never an older answer.
// The arithmetic lives in BalloonButtons, BalloonLayout, BalloonShape and IconStrip.

#include "controls/drawn/BalloonButtons.h"
#include "controls/drawn/BalloonLayout.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace sv {

class ImageBox;

class msgFrm : public QWidget {
    Q_OBJECT

public:
    explicit msgFrm(QWidget* parent = nullptr);
    ~msgFrm() override;
    // The program's single box, made on first use.
    static msgFrm& instance();

    short msg_Box(const QString& prompt, int buttons = 0, const QString& title = {}, bool center = false,
                  const QString& checkCaption = {}, const QString& caption1 = {},
                  const QString& caption2 = {}, const QString& caption3 = {},
                  std::uint32_t backColor = 0, double x = 0, double y = 0, int shadowOffset = 0);
    int MsgAuto_box(const QString& prompt, int buttons = 0, const QString& title = {}, int seconds = 0,
                    bool center = false, std::uint32_t backColor = 0, double x = 0, double y = 0,
                    int shadowOffset = 0);
    QString input_box(const QString& prompt, int buttons = 0, const QString& title = {},
                      const QString& defaultText = {}, bool center = false,
                      const QString& checkCaption = {}, std::uint32_t backColor = 0, double x = 0,
                      double y = 0, int shadowOffset = 0);

    // The halves of the modal calls.
    void openMsgBox(const QString& prompt, int buttons = 0, const QString& title = {}, bool center = false,
                    const QString& checkCaption = {}, const QString& caption1 = {},
                    const QString& caption2 = {}, const QString& caption3 = {},
                    std::uint32_t backColor = 0, double x = 0, double y = 0, int shadowOffset = 0);
    short msgBoxResult();
    void openInputBox(const QString& prompt, int buttons = 0, const QString& title = {},
                      const QString& defaultText = {}, bool center = false,
                      const QString& checkCaption = {}, std::uint32_t backColor = 0, double x = 0,
                      double y = 0, int shadowOffset = 0);
    QString inputBoxResult();
    // True from opening a modal box until one of its buttons (or the window's close) answers.
    bool waiting() const { return waiting_; }

    // Places the window and cuts it to the balloon: pointing at (x, y) (the mouse pointer when
    // either is 0), or in the middle of the screen without a pointer.
    void DrawBalloon(bool center, double x, double y, int shadowOffset);
    // The second pointer painter (nothing in the box calls it): paints a pointer with a small
    // shadow bar onto the balloon and returns its region, leaving the window's shape alone;
    // a style outside 1 to 4 paints nothing and returns the current pointer's region.
    QRegion SetPointer(int style);
    void SetupButtons(int buttons, const QString& caption1, const QString& caption2, const QString& caption3);
    void SetDefaultButton(int buttons);
    // mode 0 message box, 1 input box, 2 auto-closing message.
    void SetDisplayIcon(int buttons, int mode);

    std::uint32_t BalloonColor = 0;
    int ButtonResult = 0;
    int DefaultButtonIndex = 0;

    // What the window shows, for its owner and tests.
    const QImage& balloon() const { return balloon_; }
    int pointerStyle() const { return pointerStyle_; }
    const BalloonLayout& layout() const { return layout_; }
    QWidget* frame(int mode) const;
    QLabel* titleLabel(int mode) const;
    QLabel* messageLabel(int mode) const;
    ImageBox* iconImage(int mode) const;
    QPushButton* messageButton(int slot) const;       // CMD1(slot)
    QPushButton* inputButton(int index) const;        // iCmd(0) Cancel, iCmd(1) OK
    QCheckBox* checkBox(int mode) const;
    QLineEdit* textBox() const;
    ImageBox* closeButton() const;                    // Command1
    QTimer* autoCloseTimer() const;

signals:
    // A modal box was answered (its window is hidden).
    void answered();

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Controls;
    void buildWindow(BalloonLayout::Mode mode);
    void destroyWindow();
    void opening(BalloonLayout::Mode mode, const QString& prompt, const QString& title,
                 std::uint32_t backColor, int shadowOffset);
    int measureMessage(BalloonLayout::Mode mode) const;
    void place(const BalloonLayout& l);
    // The tallest the box may be: the primary screen's free height.
    static int screenHeight();
    void answer(int result);
    void waitForAnswer();
    void focusDefault();
    void setCloseLook(int cell);
    void startDrag(QPoint globalPos);
    // Paints the balloon for the current pointer and cuts the window to it.
    void reshape();

    Controls* c_ = nullptr;
    BalloonLayout layout_;
    QList<BalloonButton> set_;
    QImage balloon_;
    int pointerStyle_ = 0;
    int shadowOffset_ = 0;
    bool shadow_ = true;  // the desktop shows the shadow translucent
    bool waiting_ = false;
    int closeValue_ = 0;  // the answer when the window is closed without a button
    bool disposable_ = false;  // a window of its own for one message: deleted when it closes
    QPoint dragOffset_;
    bool dragging_ = false;
};

}  // namespace sv
