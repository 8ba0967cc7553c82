#pragma once
// The lookup-list editor ("Listwright"): the entries of one lookup table (the program-wide
// BufferTable) with New, Save, Delete, Refresh and Exit. The table work is LookupList's; this
// window only shows it. Closing it refills the song edit window's combos when that window is
// open. The entries are rows of one library: when another file becomes the library, the window
// closes as Exit closes it (LibrarySwitch). Save and Delete act on the entry chosen only while
// its row still holds what the window showed; when another program changed or deleted it (or
// put another entry into its row) they say so, write nothing, and the list is read again. A
// press of Save or Delete never ends unsaid: without an entry chosen they ask for one. Save
// never writes a text the Data box cut: an entry longer than the box keeps its text unless
// the user typed another. The window lists one table at a time (BufferTable); listing another
// one ends the choice, the adding and what the boxes showed, so Save and Delete act only on an
// entry of the list shown.

#include "songs/LookupList.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QTreeWidget;

namespace sv {

class ControlRegistry;
class FormHost;

class FrmBuffer : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kHeading = "Listwright 1.0";
    // What Save and Delete say when no entry is chosen.
    static constexpr const char* kChooseToSave =
        "No entry is chosen in the list: nothing was saved. Click the entry to change, or press New to add one.";
    static constexpr const char* kChooseToDelete =
        "No entry is chosen in the list: nothing was deleted. Click the entry to delete.";

    explicit FrmBuffer(QWidget* parent = nullptr);
    ~FrmBuffer() override;

    // The single instance, created on first use; existing() gives it only when it is there.
    static FrmBuffer& instance();
    static FrmBuffer* existing();

    // Refills the list from the table BufferTable names (a name that is no lookup table shows
    // an empty list). Another table than the one listed before empties the boxes and leaves no
    // entry chosen.
    void LOAD_DB_BUFFER();
    // The list title (Label7).
    void setHeading(const QString& title);
    QString heading() const;

    // The window's parts, for the program and its tests.
    QWidget* control(const QString& name) const;
    QTreeWidget* list() const { return ListView1; }
    QString idText() const;
    QString dataText() const;
    void setIdText(const QString& text);
    void setDataText(const QString& text);
    bool adding() const { return adding_; }
    // Selects the entry with that key (LookupList::Entry::key) in the list, as a click does;
    // false when it is not listed.
    bool selectEntry(qint64 key);

    // The buttons and the list click.
    void NEW_BUFFER_ENTRY();
    void SAVE_BUFFER_ENTRY();
    void DELETE_BUFFER_ENTRY();
    void listClick();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The key of the entry chosen in the list: each list item is bound to its row, so two
    // entries that share an ID are never taken for one another.
    std::optional<qint64> selectedKey() const;
    // The entry chosen, as the window showed it: as the boxes were filled when it was chosen
    // (or saved), else as it was listed.
    std::optional<LookupList::Entry> selectedEntry() const;
    // The entry Save and Delete act on: the one chosen in the list, else the one the boxes were
    // filled from (a reload leaves its line unchosen when another program changed it, and
    // Save and Delete then say so); none when the boxes show no entry.
    std::optional<LookupList::Entry> actedOn() const;
    // No entry chosen, nothing being added, the boxes empty.
    void forgetChoice();
    // Tells that the entry shown was changed or deleted by another program and nothing was
    // done (`what`: "saved", "deleted"; a Save adds that the boxes keep what was typed), and
    // lists what the library holds now.
    void changedElsewhere(const LookupList::Entry& shown, const char* what);

    std::unique_ptr<ControlRegistry> registry_;
    std::unique_ptr<FormHost> host_;
    QLabel* Label7 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    bool adding_ = false;
    QString proposedId_;  // the ID text New proposed
    std::optional<LookupList::Entry> chosen_;  // the entry the boxes were filled from
    // The Data box's text as filled from chosen_ (or saved): shorter than chosen_'s text when
    // the box cannot hold it whole.
    QString filledData_;
    bool listing_ = false;  // the window itself lists the entries or chooses one
    QString listedTable_;   // the table whose entries the list shows
};

}  // namespace sv
