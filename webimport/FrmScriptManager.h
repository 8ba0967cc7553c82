#pragma once
// The script library manager: the active scripts of the scripts folder and the obsolete ones
// of its "obsolete" subfolder, moves between the two (never over a script of the same name),
// "Edit" in Quillpad and a script's header details. The folder work is ScriptFolder's.

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace sv {

class FrmScriptManager : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Script's Manager [0.1]";
    static constexpr const char* kReport = "If you get this error please report it to me!, I will try to fix it";

    explicit FrmScriptManager(QWidget* parent = nullptr);

    static FrmScriptManager& instance();
    static bool hasInstance();

    // Loads the folder chosen by the script folder mode and fills both lists.
    void load();
    void LOAD_ACTIVE_SCRIPTS();
    void LOAD_OBSOLETE_SCRIPTS();

    // Moves the selected scripts of one list into the other folder, then fills both lists.
    void moveToObsolete();
    void moveToActive();
    // "Edit" of each list: the selected script in Quillpad.
    void editActive();
    void editObsolete();
    // The details of the selected active script; the text the details box shows.
    QString showDetails();

    // What runs when the window closes (the batch window refreshes its script tree).
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

    QString activeFolder() const;
    QString obsoleteFolder() const;
    QListWidget* activeList() const { return LstActive; }
    QListWidget* obsoleteList() const { return LstObsolete; }
    QLabel* activeCount() const { return Label1; }
    QLabel* obsoleteCount() const { return Label2; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool fill(QListWidget* list, QLabel* count, const QString& folder);
    void move(QListWidget* list, const QString& from, const QString& to);
    void edit(QListWidget* list, const QString& folder);

    QString folderName_;
    QListWidget* LstActive = nullptr;
    QListWidget* LstObsolete = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    std::function<void()> onClose_;
};

}  // namespace sv
