#pragma once
// The picture file dialog of the property page, through the program's file dialog service.

#include <QString>

namespace sv::velumtabs {

class mCommonDialog {
public:
    // filter is written with "|" separators ("All Picture Files|*.bmp;*.ico;*.gif"). The chosen
    // path, or the empty text when the user cancels.
    static QString ShowOpenDialog(const QString& title, const QString& filter, const QString& defaultExtension);
};

}  // namespace sv::velumtabs
