#pragma once
// The folder import window: a list of folders built with the folder picker, "Start
// Scanning..." to walk them into the library, "Cancel" to stop a running scan. The walk and
// the rows are MusicImporter's; this window only shows them.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QStatusBar;
class QTreeWidget;

namespace sv {

class ControlRegistry;
class FormHost;
class MusicImporter;

class FrmImportMP3 : public QWidget {
    Q_OBJECT

public:
    explicit FrmImportMP3(QWidget* parent = nullptr);
    ~FrmImportMP3() override;

    // The window's single instance, created on first use.
    static FrmImportMP3& instance();
    static bool hasInstance();

    // Walks every listed folder into the library, then reloads the library window.
    Q_INVOKABLE void importMusic();

    // True while a scan runs (the program's database commands wait for it).
    bool isScanning() const { return scanning_; }
    // Asks a running scan to stop after the file in hand, for the program's shutdown: the
    // rows done are kept and the scan ends without its closing messages.
    void stopScan();

    // What reloads the library window at the end of a scan. Without one, the window looks for
    // the library window (FrmGriglia) and calls its LOADING_THE_WHOLE_DB.
    static void setLibraryReload(std::function<void()> reload);

    // Makes the library window's "Scan Folder" icon open this window's single instance.
    static void attachToLibraryWindow();

    // The listed folders, in list order.
    QStringList folders() const;

    // The window's parts, for the program and its tests.
    QWidget* control(const QString& name) const;
    QTreeWidget* folderList() const { return TreeView1; }
    QCheckBox* pictureCheck() const { return ChkPicture; }
    QLabel* fileLabel() const { return Label1; }
    QStatusBar* statusBar() const { return StatusBar1; }

    // The click handlers of the buttons.
    void AddFolderClick();
    void StartClick();
    void CancelClick();

signals:
    void scanningChanged(bool scanning);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString CHOOSE_FOLDER();
    void setScanning(bool on);
    void setControlEnabled(const QString& name, bool enabled);
    void setControlVisible(const QString& name, bool visible);
    void requestStop();
    void reloadLibrary();
    void reportFailures();

    std::unique_ptr<ControlRegistry> registry_;
    std::unique_ptr<FormHost> host_;
    QTreeWidget* TreeView1 = nullptr;
    QCheckBox* ChkPicture = nullptr;
    QLabel* Label1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    bool scanning_ = false;
    bool closeAfterScan_ = false;
    bool endQuietly_ = false;
    MusicImporter* running_ = nullptr;
    struct Failure {
        QString path;
        QString text;
    };
    QList<Failure> lastFailures_;
};

}  // namespace sv
