#pragma once
// LayoutSource: what the settings store asks of the library window when it saves: the two
// splitter bars' positions and the grid's columns (numbered from 1 in creation order).
// The library window registers itself with Settings::setLayoutSource() while it exists.
// Any member may throw; the save then skips that step, as it skips every failing step.

namespace sv {

class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    virtual double verticalSplitterLeft() const = 0;   // twips
    virtual double horizontalSplitterTop() const = 0;  // twips
    virtual int gridColumnTotal() const = 0;
    virtual int gridColumnPlace(int column) const = 0;   // display position from 1
    virtual int gridColumnPixels(int column) const = 0;  // width in pixels
    virtual bool gridColumnShown(int column) const = 0;
    virtual void setGridColumnShown(int column, bool shown) = 0;
};

}  // namespace sv
