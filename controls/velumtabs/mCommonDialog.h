#pragma once
// The file dialogs of the library (the property page uses the open dialog), through the
// program's file dialog service.

#include <QString>

namespace sv::velumtabs {

class mCommonDialog {
public:
    // filter is written with "|" separators ("All Picture Files|*.bmp;*.ico;*.gif"). The chosen
    // path, or the empty text when the user cancels.
    static QString ShowOpenDialog(const QString& title, const QString& filter, const QString& defaultExtension);
    // The file to save to, or the empty text when the user cancels. A name typed without an
    // extension gets defaultExtension (without its dot), so the picture is saved with the
    // extension its format needs to be opened again.
    static QString ShowSaveDialog(const QString& title, const QString& filter, const QString& defaultExtension);
    // The filter as one NUL-separated record: each "|" a NUL character and one more NUL at the
    // end ("A|*.a" gives "A\0*.a\0"), so a reader of the record finds its end without a count.
    static QString MakeDialogFilter(const QString& filter);
};

}  // namespace sv::velumtabs
