#pragma once
// A site with settable ambient and extender values that records what the control reports
// (changed properties, beeps, messages). Form hosts use it for each control they create;
// tests use it to watch a control.

#include "controls/host/ControlSite.h"

#include <QStringList>
#include <functional>

namespace sv {

class SimpleSite : public ControlSite {
public:
    struct Message {
        QString text;
        QString title;
        int icon = 0;
    };

    SimpleSite();
    explicit SimpleSite(QString displayName);

    bool userMode() const override { return userMode_; }
    QString displayName() const override { return displayName_; }
    bool displayAsDefault() const override { return displayAsDefault_; }
    bool displayAsCancel() const override { return displayAsCancel_; }
    int parentScaleMode() const override { return parentScaleMode_; }
    bool parentIsMdi() const override { return parentIsMdi_; }
    std::uint32_t ambientBackColor() const override { return backColor_; }
    QFont ambientFont() const override;
    QString toolTipText() const override { return toolTip_; }
    int extenderLeft() const override { return left_; }
    int extenderTop() const override { return top_; }
    const SystemColors& systemColors() const override;

    void propertyChanged(const QString& name) override;
    void beep() override;
    void messageBox(const QString& text, const QString& title, int icon) override;

    void setUserMode(bool on) { userMode_ = on; }
    void setDisplayName(const QString& name) { displayName_ = name; }
    void setDisplayAsDefault(bool on) { displayAsDefault_ = on; }
    void setDisplayAsCancel(bool on) { displayAsCancel_ = on; }
    void setParentWindow(int scaleMode, bool isMdi) {
        parentScaleMode_ = scaleMode;
        parentIsMdi_ = isMdi;
    }
    void setAmbientBackColor(std::uint32_t ole) { backColor_ = ole; }
    void setAmbientFont(const QFont& font) { font_ = font; hasFont_ = true; }
    void setToolTipText(const QString& text) { toolTip_ = text; }
    void setPosition(int left, int top) { left_ = left; top_ = top; }
    void setSystemColors(std::shared_ptr<const SystemColors> colors) { colors_ = std::move(colors); }
    void setAudible(bool on) { audible_ = on; }
    // Called on every change report, after it is recorded (a form marks itself dirty here).
    void setChangeHandler(std::function<void(const QString&)> handler) { onChange_ = std::move(handler); }
    // Called on every message a control shows, after it is recorded (a window hands it to
    // its message service here).
    void setMessageHandler(std::function<void(const Message&)> handler) { onMessage_ = std::move(handler); }

    const QStringList& changes() const { return changes_; }
    void clearChanges() { changes_.clear(); }
    int beeps() const { return beeps_; }
    const QList<Message>& messages() const { return messages_; }

private:
    bool userMode_ = true;
    QString displayName_;
    bool displayAsDefault_ = false;
    bool displayAsCancel_ = false;
    int parentScaleMode_ = Twips;
    bool parentIsMdi_ = false;
    std::uint32_t backColor_ = SystemColors::systemColor(SystemColors::ButtonFace);
    QFont font_;
    bool hasFont_ = false;
    QString toolTip_;
    int left_ = 0;
    int top_ = 0;
    std::shared_ptr<const SystemColors> colors_;
    bool audible_ = false;
    std::function<void(const QString&)> onChange_;
    std::function<void(const Message&)> onMessage_;
    QStringList changes_;
    int beeps_ = 0;
    QList<Message> messages_;
};

}  // namespace sv
