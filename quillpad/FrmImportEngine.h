#pragma once
// Quillpad's result window "ScriptEngine - Importing Movie": the boxes and markers the
// instructions fill, the candidate list, the blinking status and the buttons Save
// Information, Skip and STOP!. The window only shows; the editor window runs the commands
// its signals ask for.
//
// Quillpad's windows live in sv::quillpad: Sonavelle's import runner window has this class's
// name, and one program may link both.

#include <QStringList>
#include <QWidget>

#include <map>

class QCheckBox;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace sv::quillpad {

class FrmImportEngine : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "ScriptEngine - Importing Movie";
    static constexpr const char* kSearching = "Searching Information...";
    static constexpr int kDefaultWidth = 1180;
    static constexpr int kDefaultHeight = 780;
    // The left column's width at the default size, its least; it grows with the window.
    static constexpr int kLeftColumnWidth = 380;
    // TxtShowVar shows a page line's head of at most this many characters: far more than the
    // box shows at once, and laid out in a few milliseconds (64 KiB took 20-30).
    static constexpr int kShownVariableChars = 8 * 1024;
    static constexpr const char* kProcessing = "Processing Information...";

    explicit FrmImportEngine(QWidget* parent = nullptr);

    // Boxes by name ("TxtPlot", "TxtRightPage", "TxtShowVar", "TxtCover", "TxtMovieTitle").
    QString fieldText(const QString& box) const;
    void setFieldText(const QString& box, const QString& text);
    // Marker n ticked, its caption green.
    void setMarker(int index);
    bool markerTicked(int index) const;

    void addCandidate(const QString& line);
    void clearCandidates();
    QStringList candidates() const;
    void showVariable(const QString& text);
    QString movieTitle() const;
    void setCover(const QImage& picture);
    bool hasCover() const;

    // The blinking "Searching Information..." while the engine works; off hides it.
    void setStatusBlinking(bool on);
    // The blinking "Processing Information..." while a page is cut into lines.
    void setPageProcessing(bool on);
    // The status label shown steady with a caption, green for "Import Complete !".
    void setStatusCaption(const QString& caption, bool green);
    void setCandidateListEnabled(bool enabled);
    // "Save Information" enabled again (after a candidate page could not be read).
    void enableSave();

    // The window's clearing (Skip, a candidate's double click): the fields of the first
    // markers and the producer-to-web boxes, the picture, the status line and the shown
    // line; markers 0 to 13 unticked. The later fields keep their values.
    void PULISCI_TEXTBOX();
    // A new run starts: every field, marker, the picture, the candidate list and the status
    // empty, so no value of the last run is left (the typed movie title stays).
    void clearForRun();

    // Controls by name for tests and the editor.
    QListWidget* candidateList() const { return list_; }
    QLabel* statusLabel() const { return label5_; }
    QTimer* blinkTimer() const { return timer1_; }
    QPushButton* searchAgainButton() const { return command4_; }
    QPushButton* saveButton() const { return command1_; }
    QCheckBox* marker(int index) const;

    // The candidate item's address, as a double click and the preview take it: the text
    // before "--->" less its last two characters, untrimmed.
    static QString candidateAddress(const QString& item);
    // The candidate item as the list shows it in `width` pixels: whole when it fits, else the
    // address is cut in its middle so that "--->" and the title after it show from their
    // start; a title longer than the whole width is cut at its end.
    static QString shownCandidate(const QString& item, const QFontMetrics& metrics, int width);

signals:
    // A candidate line was double-clicked (the fields were cleared first).
    void candidateChosen(const QString& item);
    void saveRequested();
    void skipRequested();
    void stopRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onBlink();
    void onCandidateDoubleClicked();
    void onPreview();
    void onStop();
    void untick(int index);
    QWidget* box(const QString& name) const;

    std::map<QString, QWidget*> boxes_;  // by lower-case name
    QCheckBox* markers_[33] = {};
    QLineEdit* movieTitle_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* cover_ = nullptr;
    QPlainTextEdit* showVar_ = nullptr;
    QTimer* timer1_ = nullptr;
    QString blinkCaption_;
    QPushButton* command1_ = nullptr;
    QPushButton* command4_ = nullptr;
};

}  // namespace sv::quillpad
