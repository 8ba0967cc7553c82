/*
 * Shows a balloon-shaped window in one of three modes and turns the user's action into a result.
 * Opening a box rebuilds the controls held in c_, measures the message, computes and applies a
 * layout, paints the balloon with its window mask, and then shows the window. For the two modal
 * modes answer stores ButtonResult, hides the window and emits answered, which ends the local
 * event loop in waitForAnswer. The result half then reads the controls before destroyWindow lets
 * them go, so that order has to stay. While no box is built c_ is null.
 */
#include "controls/drawn/msgFrm.h"

#include "controls/drawn/BalloonShape.h"
#include "controls/drawn/DesktopCompositing.h"
#include "controls/drawn/IconStrip.h"
#include "controls/drawn/ImageBox.h"
#include "controls/host/SystemColors.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

namespace sv {

// The controls of one call, made anew in their design state each time.
struct msgFrm::Controls {
    // The arrays of three from here to icons are indexed by layout mode: 0 message box, 1 input
    // box, 2 auto-closing message. The struct holds plain pointers; the widgets belong to the
    // window through Qt's parent chain.
    QWidget* frames[3] = {};
    QLabel* titles[3] = {};
    QLabel* messages[3] = {};
    QScrollArea* messageAreas[3] = {};  // the message's window: it scrolls when the box is cut to the screen
    ImageBox* icons[3] = {};
    QCheckBox* checks[2] = {};  // Check1 (message box), Check2 (input box)
    QPushButton* cmd[3] = {};   // CMD1(0..2)
    QPushButton* iCmd[2] = {};  // Cancel, OK
    QLineEdit* iTxt = nullptr;
    ImageBox* command1 = nullptr;
    QTimer* timer1 = nullptr;
    bool closeHot = false;      // Command1's tag "1": shown in its mouse-over look
};

namespace {
// The sans-serif hint steers Qt to a similar face where the named font is not installed.
QFont boxFont(bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    f.setBold(bold);
    return f;
}

// Sets the palette colour, the role and the auto-fill together: without auto-fill a child widget
// leaves its background to its parent, and the colour set here would not be painted.
void paintIn(QWidget* w, std::uint32_t bgr) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, SystemColors::toQColor(bgr));
    w->setPalette(pal);
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
}
}  // namespace

// A translucent window lets the alpha values of the balloon image reach the desktop. No controls
// exist yet; they are made when a box is opened.
msgFrm::msgFrm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(boxFont(false));
    resize(BalloonLayout::kWindowWidth, BalloonLayout::kDesignHeight);
}

// Frees the pointer table alone. The frames and the timer are children of this window, so
// QWidget's destructor deletes them.
msgFrm::~msgFrm() { delete c_; }

// The QPointer turns null if the window is deleted elsewhere, and the next call then makes a new
// one instead of returning a dangling reference.
msgFrm& msgFrm::instance() {
    static QPointer<msgFrm> box;
    if (!box) box = new msgFrm;
    return *box;
}

void msgFrm::destroyWindow() {
    hide();
    if (disposable_) deleteLater();
    if (!c_) return;
    // The frames go by deleteLater because this can run inside an event of one of their children,
    // such as the release of the close button in eventFilter. Deleting them here would pull the
    // object away under its own event handler.
    for (QWidget* f : c_->frames) {
        f->hide();
        f->deleteLater();
    }
    // The timer is stopped first so it cannot fire before its delayed deletion; its own timeout is
    // also one of the callers.
    if (c_->timer1) {
        c_->timer1->stop();
        c_->timer1->deleteLater();
    }
    delete c_;
    c_ = nullptr;
}

// Tears down the former controls first, so that no text, tick mark or button tag of an earlier box
// carries over. All three frames are built whatever the mode, and opening shows the one that is
// needed.
void msgFrm::buildWindow(BalloonLayout::Mode mode) {
    destroyWindow();
    c_ = new Controls;
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (mode == BalloonLayout::AutoClose) flags |= Qt::WindowStaysOnTopHint | Qt::Tool;
    else flags |= Qt::Dialog;
    // Changing window flags hides a widget, and Qt applies a new modality at the next show, so
    // both are set here, before the opening methods call show.
    setWindowFlags(flags);
    setWindowModality(mode == BalloonLayout::AutoClose ? Qt::NonModal : Qt::ApplicationModal);
    for (int i = 0; i < 3; ++i) {
        QWidget* f = new QWidget(this);
        f->hide();
        c_->frames[i] = f;
        c_->titles[i] = new QLabel(f);
        c_->titles[i]->setFont(boxFont(true));
        auto* area = new QScrollArea(f);
        area->setFrameShape(QFrame::NoFrame);
        // The text wraps to the label's width, so there is no sideways scrolling to offer.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setAutoFillBackground(false);
        area->viewport()->setAutoFillBackground(false);
        c_->messageAreas[i] = area;
        // Made without a parent because setWidget below hands the label to the scroll area, which
        // then owns it.
        c_->messages[i] = new QLabel;
        c_->messages[i]->setWordWrap(true);
        c_->messages[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        area->setWidget(c_->messages[i]);
        // Must come after setWidget, which switches auto-fill on for the widget it is given.
        c_->messages[i]->setAutoFillBackground(false);  // the balloon's colour shows through
        c_->icons[i] = new ImageBox(f);
    }
    for (int i = 0; i < 2; ++i) {
        c_->checks[i] = new QCheckBox(c_->frames[i]);
        c_->checks[i]->hide();
    }
    for (int i = 0; i < 3; ++i) {
        c_->cmd[i] = new QPushButton(c_->frames[0]);
        c_->cmd[i]->hide();
        // The result code is read from the button's tag at the moment of the click, so
        // SetupButtons can fill in the codes after this connection is made.
        connect(c_->cmd[i], &QPushButton::clicked, this, [this, i] {
            answer(c_->cmd[i]->property("tag").toInt());
        });
    }
    c_->iCmd[0] = new QPushButton(QStringLiteral("Cancel"), c_->frames[1]);
    c_->iCmd[1] = new QPushButton(QStringLiteral("OK"), c_->frames[1]);
    c_->iTxt = new QLineEdit(c_->frames[1]);
    QWidget::setTabOrder(c_->iTxt, c_->iCmd[0]);
    connect(c_->iCmd[0], &QPushButton::clicked, this, [this] { answer(-1); });
    // OK answers only when the box holds some text; with an empty one it stays open. ButtonResult
    // is then 0, but Cancel, Escape and closing the window store -1 over it through answer.
    connect(c_->iCmd[1], &QPushButton::clicked, this, [this] {
        ButtonResult = 0;
        if (!c_->iTxt->text().isEmpty()) answer(0);
    });
    c_->command1 = new ImageBox(c_->frames[2]);
    c_->command1->setMouseTracking(true);
    // Both the close button and the frame around it are watched by eventFilter: the button for its
    // looks and clicks, the frame to notice that the mouse has left the button. Mouse tracking
    // makes moves arrive with no button held.
    c_->command1->installEventFilter(this);
    c_->frames[2]->setMouseTracking(true);
    c_->frames[2]->installEventFilter(this);
    c_->timer1 = new QTimer(this);
    // Built idle; MsgAuto_box starts it if the message has a positive display time.
    c_->timer1->setSingleShot(true);
    connect(c_->timer1, &QTimer::timeout, this, [this] { destroyWindow(); });
    pointerStyle_ = BalloonShape::None;
    shadowOffset_ = 0;
}

// Common start of the three modes. The text has to be in the label before measureMessage can ask
// for its height, and BalloonColor has to be set before the frame, the check box and the icon are
// painted with it.
void msgFrm::opening(BalloonLayout::Mode mode, const QString& prompt, const QString& title,
                     std::uint32_t backColor, int shadowOffset) {
    buildWindow(mode);
    c_->titles[mode]->setText(title);
    c_->messages[mode]->setText(prompt);
    BalloonColor = BalloonButtons::balloonColor(backColor);
    shadowOffset_ = shadowOffset;
    paintIn(c_->frames[mode], BalloonColor);
    c_->frames[mode]->show();
}

// Asks the wrapping label how tall the text gets at the layout's message width. The lower limit of
// 1 keeps the layout working with a positive height even if the label gives none.
int msgFrm::measureMessage(BalloonLayout::Mode mode) const {
    QLabel* label = c_->messages[mode];
    return std::max(label->heightForWidth(BalloonLayout::messageWidth()), 1);
}

// Uses the available geometry, which leaves out taskbars and docks. With no screen at all, four
// times the design height serves as the limit.
int msgFrm::screenHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : BalloonLayout::kDesignHeight * 4;
}

// Applies a computed layout to the controls of its mode and sizes the window. The layout is kept
// because SetupButtons later takes the button rectangles from it, and DrawBalloon relies on the
// new window size.
void msgFrm::place(const BalloonLayout& l) {
    layout_ = l;
    const int m = l.mode;
    c_->frames[m]->setGeometry(l.frame);
    c_->titles[m]->setGeometry(l.title);
    QScrollArea* area = c_->messageAreas[m];
    area->setGeometry(l.message);
    if (l.messageScrolls) {
        // The text keeps its own height beside the scroll bar; the box shows a part of it.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The scroll bar takes its width from the text, which then wraps sooner and grows taller.
        // With a message 200 wide and a bar 16 wide, the label becomes 184 wide and as tall as its
        // text needs at 184.
        const int width = std::max(1, l.message.width() - area->verticalScrollBar()->sizeHint().width());
        c_->messages[m]->resize(width, c_->messages[m]->heightForWidth(width));
    } else {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        c_->messages[m]->resize(l.message.size());
    }
    c_->icons[m]->setGeometry(l.icon);
    // The auto-closing mode, 2, has no check box, and a null rectangle means that the layout left
    // none room. Otherwise the box stays hidden as it was built.
    if (m < 2 && !l.check.isNull()) {
        paintIn(c_->checks[m], BalloonColor);
        c_->checks[m]->setGeometry(l.check);
        c_->checks[m]->show();
    }
    if (m == BalloonLayout::Input) {
        c_->iTxt->setGeometry(l.text);
        c_->iCmd[0]->setGeometry(l.buttons.value(0));
        c_->iCmd[1]->setGeometry(l.buttons.value(1));
    }
    if (m == BalloonLayout::AutoClose) c_->command1->setGeometry(l.close);
    resize(BalloonLayout::kWindowWidth, l.windowHeight);
}

// Shows the box and returns without waiting. The button set comes first because the layout needs
// the button positions. DrawBalloon follows place since it works from the window's size, and
// SetupButtons needs the stored layout.
void msgFrm::openMsgBox(const QString& prompt, int buttons, const QString& title, bool center,
                        const QString& checkCaption, const QString& caption1, const QString& caption2,
                        const QString& caption3, std::uint32_t backColor, double x, double y,
                        int shadowOffset) {
    opening(BalloonLayout::Message, prompt, title, backColor, shadowOffset);
    set_ = BalloonButtons::buttonSet(buttons, caption1, caption2, caption3);
    const bool hasCheck = !checkCaption.isEmpty();
    c_->checks[0]->setText(checkCaption);
    const BalloonLayout l = BalloonLayout::compute(
        BalloonLayout::Message, measureMessage(BalloonLayout::Message), BalloonButtons::iconCell(buttons) != 0,
        hasCheck, BalloonButtons::lefts(BalloonButtons::layoutCount(set_), BalloonLayout::frameWidthTwips()),
        screenHeight());
    place(l);
    DrawBalloon(center, x, y, shadowOffset);
    SetupButtons(buttons, caption1, caption2, caption3);
    SetDisplayIcon(buttons, 0);
    SetDefaultButton(buttons);
    // Until a button answers, the box answers as if it were closed.
    closeValue_ = BalloonButtons::closeValue(set_);
    ButtonResult = closeValue_;
    // Set before show, so an event that arrives while the window appears already finds a box that
    // can be answered.
    waiting_ = true;
    show();
    focusDefault();
}

// Reads the check box before destroyWindow drops the controls. With no controls left, the box
// counts as not ticked.
short msgFrm::msgBoxResult() {
    const bool checked = c_ && c_->checks[0]->isChecked();
    const int result = BalloonButtons::messageResult(ButtonResult, checked);
    waiting_ = false;
    destroyWindow();
    return short(result);
}

short msgFrm::msg_Box(const QString& prompt, int buttons, const QString& title, bool center,
                      const QString& checkCaption, const QString& caption1, const QString& caption2,
                      const QString& caption3, std::uint32_t backColor, double x, double y,
                      int shadowOffset) {
    // The nested window can live on the stack because its own call does not return before it has
    // been answered.
    if (waiting_) {
        // Asked again while a box still waits (from a timer, say): a second window answers
        // this call, so the first keeps its own answer.
        msgFrm nested;
        // SetDefaultButton works from the former index as well as from the buttons value, so the
        // index travels to the nested window and back as if one window had handled both calls.
        nested.DefaultButtonIndex = DefaultButtonIndex;
        const short result = nested.msg_Box(prompt, buttons, title, center, checkCaption, caption1, caption2,
                                            caption3, backColor, x, y, shadowOffset);
        DefaultButtonIndex = nested.DefaultButtonIndex;
        return result;
    }
    openMsgBox(prompt, buttons, title, center, checkCaption, caption1, caption2, caption3, backColor, x, y,
               shadowOffset);
    waitForAnswer();
    return msgBoxResult();
}

// The layout gets an empty list of button positions, as this mode has its own Cancel and OK. The
// close value is -1, the same number Cancel sends, so closing and cancelling give the same result.
void msgFrm::openInputBox(const QString& prompt, int buttons, const QString& title, const QString& defaultText,
                          bool center, const QString& checkCaption, std::uint32_t backColor, double x, double y,
                          int shadowOffset) {
    opening(BalloonLayout::Input, prompt, title, backColor, shadowOffset);
    c_->checks[1]->setText(checkCaption);
    place(BalloonLayout::compute(BalloonLayout::Input, measureMessage(BalloonLayout::Input),
                                 BalloonButtons::iconCell(buttons) != 0, !checkCaption.isEmpty(), {}, screenHeight()));
    c_->iTxt->setText(defaultText);
    DrawBalloon(center, x, y, shadowOffset);
    SetDisplayIcon(buttons, 1);
    closeValue_ = -1;
    ButtonResult = closeValue_;
    waiting_ = true;
    show();
    c_->iTxt->setFocus();
}

// The text and the tick are read before the controls go. A ButtonResult of -1 marks the input as
// cancelled, and without controls the result is an empty string.
QString msgFrm::inputBoxResult() {
    QString result;
    if (c_)
        result = BalloonButtons::inputResult(c_->iTxt->text(), c_->checks[1]->isChecked(), ButtonResult == -1);
    waiting_ = false;
    destroyWindow();
    return result;
}

QString msgFrm::input_box(const QString& prompt, int buttons, const QString& title, const QString& defaultText,
                          bool center, const QString& checkCaption, std::uint32_t backColor, double x, double y,
                          int shadowOffset) {
    if (waiting_) {
        msgFrm nested;
        return nested.input_box(prompt, buttons, title, defaultText, center, checkCaption, backColor, x, y,
                                shadowOffset);
    }
    openInputBox(prompt, buttons, title, defaultText, center, checkCaption, backColor, x, y, shadowOffset);
    waitForAnswer();
    return inputBoxResult();
}

// Returns 0 without waiting for the message to go. The normal path reuses this window, since no
// modal box is using its controls.
int msgFrm::MsgAuto_box(const QString& prompt, int buttons, const QString& title, int seconds, bool center,
                        std::uint32_t backColor, double x, double y, int shadowOffset) {
    if (waiting_) {
        // A modal box waits on this window: the message gets a window of its own, which goes
        // away when it closes, instead of taking the waiting box down with it.
        auto* own = new msgFrm;
        own->disposable_ = true;
        return own->MsgAuto_box(prompt, buttons, title, seconds, center, backColor, x, y, shadowOffset);
    }
    opening(BalloonLayout::AutoClose, prompt, title, backColor, shadowOffset);
    place(BalloonLayout::compute(BalloonLayout::AutoClose, measureMessage(BalloonLayout::AutoClose),
                                 BalloonButtons::iconCell(buttons) != 0, false, {}, screenHeight()));
    DrawBalloon(center, x, y, shadowOffset);
    SetDisplayIcon(buttons, 2);
    setCloseLook(IconStrip::CloseNormal);
    show();
    raise();
    const int interval = BalloonButtons::autoCloseInterval(seconds);
    // With an interval of 0 or less the timer stays idle, and the message remains until its close
    // button or the window's close ends it.
    if (interval > 0) c_->timer1->start(interval);
    return 0;
}

// Runs a local event loop until answered is emitted. If the box has already been answered the
// signal is past and would not come again, so the method returns at once.
void msgFrm::waitForAnswer() {
    if (!waiting_) return;
    QEventLoop loop;
    connect(this, &msgFrm::answered, &loop, &QEventLoop::quit);
    loop.exec();
}

// Hides the window but leaves the controls in place for the result half. waiting_ is cleared
// before the signal, so a listener already sees the box as answered, and a second answer stores
// its value without emitting again.
void msgFrm::answer(int result) {
    ButtonResult = result;
    hide();
    if (waiting_) {
        waiting_ = false;
        emit answered();
    }
}

void msgFrm::DrawBalloon(bool center, double x, double y, int shadowOffset) {
    // A point given far off (or infinite) is first brought onto the whole desktop, then onto
    // the screen that holds it.
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect desktop = primary ? primary->virtualGeometry() : QRect(0, 0, 1024, 768);
    // If no usable point was given, the mouse position takes its place.
    const QPoint target = BalloonShape::givenTarget(x, y, desktop).value_or(QCursor::pos());
    // screenAt finds nothing for a point in a gap between screens of different size; the primary
    // screen then steps in. A centred box goes to the primary screen wherever the target lies.
    QScreen* screen = center ? primary : QGuiApplication::screenAt(target);
    if (!screen) screen = primary;
    const QRect area = screen ? screen->geometry() : desktop;
    const QPoint onScreen = BalloonShape::givenTarget(target.x(), target.y(), area).value_or(target);
    if (center) {
        pointerStyle_ = BalloonShape::None;
        move(BalloonShape::centred(area, size()));
    } else {
        // The pointer style follows from the target's place on its screen, and the window position
        // from the style and the size. The style therefore has to be settled before the move.
        pointerStyle_ = BalloonShape::pointerStyle(onScreen, area);
        move(BalloonShape::windowPosition(pointerStyle_, onScreen, size()));
    }
    shadowOffset_ = shadowOffset;
    shadow_ = DesktopCompositing::active();
    reshape();
}

// Image and mask are made from the same size, pointer style and shadow flag. Changing one of these
// without calling this would leave the painted balloon and the window's outline apart.
void msgFrm::reshape() {
    balloon_ = BalloonShape::paint(size(), BalloonColor, pointerStyle_, shadowOffset_, shadow_);
    setMask(BalloonShape::windowRegion(size(), pointerStyle_, shadow_));
    update();
}

// Works on the current balloon image only, so the next reshape paints over it with a new one. An
// empty region means that nothing was painted.
QRegion msgFrm::SetPointer(int style) {
    const QRegion region = BalloonShape::paintAlternatePointer(balloon_, style, BalloonColor);
    if (region.isEmpty()) return BalloonShape::pointerRegion(pointerStyle_, size());
    update();
    return region;
}

// Hides all three buttons before showing those in the set, so a smaller set leaves none of a
// former one visible. The caption, result code and rectangle are each taken by the button's slot.
void msgFrm::SetupButtons(int buttons, const QString& caption1, const QString& caption2, const QString& caption3) {
    set_ = BalloonButtons::buttonSet(buttons, caption1, caption2, caption3);
    for (QPushButton* b : c_->cmd) b->hide();
    for (const BalloonButton& b : set_) {
        QPushButton* button = c_->cmd[b.slot];
        button->setText(b.caption);
        button->setProperty("tag", b.code);
        // A slot beyond the layout's list keeps its present geometry instead of reading past the
        // end.
        if (b.slot < layout_.buttons.size()) button->setGeometry(layout_.buttons[b.slot]);
        button->show();
    }
}

void msgFrm::SetDefaultButton(int buttons) {
    DefaultButtonIndex = BalloonButtons::defaultButton(buttons, DefaultButtonIndex);
}

// Does nothing unless the message box frame is visible, so the shared showEvent can call it in
// every mode. A negative slot leaves the focus where it is.
void msgFrm::focusDefault() {
    if (!c_ || !c_->frames[0]->isVisible()) return;
    const int slot = BalloonButtons::focusSlot(DefaultButtonIndex, set_);
    if (slot >= 0) {
        c_->cmd[slot]->setDefault(true);
        c_->cmd[slot]->setFocus();
    }
}

void msgFrm::SetDisplayIcon(int buttons, int mode) {
    // The mode is limited to 0 to 2 and so cannot index past the three icons.
    ImageBox* image = c_->icons[std::clamp(mode, 0, 2)];
    const int cell = BalloonButtons::iconCell(buttons);
    if (cell == 0) {
        // The layout already moved the title to the message's left edge.
        image->hide();
        return;
    }
    IconStrip::LoadStripIcon(image, cell, IconStrip::kCellSize, BalloonColor);
    image->show();
}

void msgFrm::setCloseLook(int cell) {
    IconStrip::LoadStripIcon(c_->command1, cell, IconStrip::kCellSize, BalloonColor);
}

void msgFrm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode replaces the window's pixels, alpha included. Blending instead would lay a
    // translucent shadow over whatever the window held before.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), balloon_);
}

void msgFrm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    focusDefault();
}

void msgFrm::closeEvent(QCloseEvent* e) {
    // Closed by the window manager or Alt+F4: a modal box answers with its set's cancel value
    // (Cancel for the input box), whatever was pressed before; the auto-closing message goes.
    e->accept();
    // answer keeps the controls for the result half, which removes them later. A message nobody
    // waits for has no such half, so it is torn down here.
    if (waiting_) answer(closeValue_);
    else destroyWindow();
}

// Escape gives the same answer as closing the window, but just while a modal box waits; otherwise
// the key takes its usual way.
void msgFrm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && waiting_) {
        answer(closeValue_);
        return;
    }
    QWidget::keyPressEvent(e);
}

void msgFrm::startDrag(QPoint globalPos) {
    // The pointer no longer points anywhere once the balloon moves.
    pointerStyle_ = BalloonShape::None;
    reshape();
    // The window system is asked to carry out the move first. If there is no native window or it
    // declines, mouseMoveEvent moves the window itself.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    // Keeps the distance from the window's corner to the mouse. A press at (510, 320) on a window
    // at (500, 300) gives (10, 20), so a mouse at (600, 400) puts the window at (590, 380).
    dragOffset_ = globalPos - pos();
}

void msgFrm::mousePressEvent(QMouseEvent* e) {
    // Presses on the frames and labels reach the window too; the auto-closing message stays put.
    if (e->button() != Qt::LeftButton || !c_ || c_->frames[2]->isVisible()) return;
    startDrag(e->globalPosition().toPoint());
}

// No release handler is needed: the first move without the left button held ends the drag.
void msgFrm::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ && (e->buttons() & Qt::LeftButton)) move(e->globalPosition().toPoint() - dragOffset_);
    else dragging_ = false;
}

bool msgFrm::eventFilter(QObject* watched, QEvent* event) {
    // Controls handed to deleteLater can still receive events after c_ is null, so this test comes
    // before any use of it.
    if (!c_) return QWidget::eventFilter(watched, event);
    if (watched == c_->command1) {
        switch (event->type()) {
        case QEvent::MouseMove:
            // closeHot keeps the icon from being loaded again on each small move over the button.
            if (!c_->closeHot) {
                setCloseLook(IconStrip::CloseOver);
                c_->closeHot = true;
            }
            return true;  // not passed on to the frame, which would put the normal look back
        case QEvent::Leave:
            setCloseLook(IconStrip::CloseNormal);
            c_->closeHot = false;
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) setCloseLook(IconStrip::ClosePressed);
            return true;
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton) return true;
            setCloseLook(IconStrip::CloseOver);
            // Only a release inside the button closes the message, so a press can be taken back by
            // dragging off it. destroyWindow comes last because the code above still needs c_.
            if (c_->command1->rect().contains(me->position().toPoint())) {
                c_->timer1->stop();
                destroyWindow();
            }
            return true;
        }
        default: break;
        }
    } else if (watched == c_->frames[2] && event->type() == QEvent::MouseMove && c_->closeHot) {
        setCloseLook(IconStrip::CloseNormal);
        c_->closeHot = false;
    }
    return QWidget::eventFilter(watched, event);
}

// These accessors give null before a box is opened and after its controls are dropped. The caller
// must not keep the pointers past that, and the index has to fit its array: 0 to 2, or 0 to 1 for
// inputButton.
QWidget* msgFrm::frame(int mode) const { return c_ ? c_->frames[mode] : nullptr; }
QLabel* msgFrm::titleLabel(int mode) const { return c_ ? c_->titles[mode] : nullptr; }
QLabel* msgFrm::messageLabel(int mode) const { return c_ ? c_->messages[mode] : nullptr; }
ImageBox* msgFrm::iconImage(int mode) const { return c_ ? c_->icons[mode] : nullptr; }
QPushButton* msgFrm::messageButton(int slot) const { return c_ ? c_->cmd[slot] : nullptr; }
QPushButton* msgFrm::inputButton(int index) const { return c_ ? c_->iCmd[index] : nullptr; }
// Mode 2 gives null because the auto-closing message has no check box.
QCheckBox* msgFrm::checkBox(int mode) const { return c_ && mode < 2 ? c_->checks[mode] : nullptr; }
QLineEdit* msgFrm::textBox() const { return c_ ? c_->iTxt : nullptr; }
ImageBox* msgFrm::closeButton() const { return c_ ? c_->command1 : nullptr; }
QTimer* msgFrm::autoCloseTimer() const { return c_ ? c_->timer1 : nullptr; }

}  // namespace sv
