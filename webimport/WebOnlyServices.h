#pragma once
// The program's services while a script runs: everything goes to the installed services,
// except that only http and https addresses are opened. An address a script builds (a query
// page, a candidate page) never opens a local file or another program.

#include "core/Services.h"

namespace sv {

class WebOnlyServices : public Services {
public:
    explicit WebOnlyServices(Services& inner) : inner_(inner) {}

    static bool isWebAddress(const QString& text);

    MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override {
        return inner_.message(text, buttons, icon, title);
    }
    QString openFileName(const FileDialogRequest& request) override { return inner_.openFileName(request); }
    QString saveFileName(const FileDialogRequest& request) override { return inner_.saveFileName(request); }
    QString pickFolder(const QString& title, const QString& start) override { return inner_.pickFolder(title, start); }
    bool openWithAssociated(const QString& fileOrAddress) override;
    bool startProcess(const QString& program, const QStringList& arguments, const QString& folder) override {
        return inner_.startProcess(program, arguments, folder);
    }
    bool playSound(const QString& soundFile) override { return inner_.playSound(soundFile); }
    void restoreDefaultCursor() override { inner_.restoreDefaultCursor(); }

private:
    Services& inner_;
};

}  // namespace sv
