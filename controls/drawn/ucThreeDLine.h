#pragma once
// The 3-D line control: an etched separator (a line in LineColour with a white line beside
// it) that lies horizontally when the control is wider than high and vertically otherwise.
// The control keeps its length and makes itself 50 twips thick whenever its size changes;
// the size is settled in the resize handling, never while painting.

#include "controls/host/Control.h"

#include <QImage>

namespace sv {

class ucThreeDLine : public Control {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Sonavelle.ucThreeDLine")
    Q_PROPERTY(int LineStyle READ LineStyle WRITE setLineStyle)
    Q_PROPERTY(uint LineColour READ LineColour WRITE setLineColour)

public:
    static constexpr const char* kProgId = "Sonavelle.ucThreeDLine";
    static constexpr std::uint32_t kDefaultColour = 0x969696;  // RGB(150, 150, 150)

    explicit ucThreeDLine(QWidget* parent = nullptr);

    // A control placed anew takes the stored default colour, grey, like a loaded one without
    // a stored colour.
    void initProperties() override;
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;

    // Reading either property redraws the line on the parent's present back colour: the
    // control draws only when a property is read or set, on loading and saving, and on a
    // resize, so a form that changed its colour brings its lines along by reading one.
    int LineStyle();
    void setLineStyle(int v);
    uint LineColour();
    void setLineColour(uint ole);

    int lineStyle() const { return style_; }
    uint lineColour() const { return colour_; }
    // The strip as last drawn.
    const QImage& surface() const { return image_; }
    Q_INVOKABLE void Refresh();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    // Makes the control thin across its line (its length kept).
    void settleSize();
    // The parent's back colour (its BackColor member, else its window colour); the control's
    // own when it has no parent.
    std::uint32_t backColor() const;
    void render();

    int style_ = 0;
    std::uint32_t colour_ = kDefaultColour;
    bool settling_ = false;
    QImage image_;
};

}  // namespace sv
