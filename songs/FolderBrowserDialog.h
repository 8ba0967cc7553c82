#pragma once
// The folder dialog of this program: a title line, the folder tree, an optional status line
// and edit box, OK and Cancel. It reports to a FolderDialogListener while it is open.

#include "songs/FolderDialogHost.h"

#include <QDialog>

class QDialogButtonBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QTreeView;

namespace sv {

class FolderBrowserDialog : public QDialog, public FolderDialogControl {
    Q_OBJECT

public:
    FolderBrowserDialog(const FolderDialogRequest& request, FolderDialogListener& listener);

    // Runs the dialog modally.
    static FolderDialogResult browse(const FolderDialogRequest& request, FolderDialogListener& listener);

    // FolderDialogControl
    QWidget* dialogWindow() override { return this; }
    void setSelection(const QString& path) override;
    void setStatusText(const QString& text) override;
    void enableOk(bool enabled) override;
    void takeFocus() override;

    // The state a caller (or a test) can read.
    QString selectedPath() const;
    QString statusLine() const;
    bool okEnabled() const;
    QLineEdit* editBox() const { return edit_; }
    FolderDialogResult result() const { return result_; }

    // What the OK button does: the folder named by the edit box or the selection.
    void acceptChoice();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void selectionMoved();

    FolderDialogRequest request_;
    FolderDialogListener& listener_;
    QFileSystemModel* model_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLabel* status_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    bool initialized_ = false;
    FolderDialogResult result_;
};

}  // namespace sv
