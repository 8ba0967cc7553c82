#pragma once
// One tab of the strip: its caption, its width as the host set it, its picture, whether it is
// enabled, whether it takes the width of its caption and its tool tip. The layout writes where it last stood.

#include "controls/host/Picture.h"
#include "controls/velumtabs/mXPWells.h"

#include <QString>

namespace sv::velumtabs {

struct cTabs {
    QString TabCaption;
    int TabLeft = 0;
    int TabTop = 0;
    int TabWidth = 0;
    int TabHeight = 0;
    Picture TabPicture;  // also reached as TabIcon
    bool TabEn = false;
    bool TabAutoSize = false;
    QString TabToolTip;  // shown when the pointer rests on the tab
    // The caption's extent as last measured; laying out and painting the tab fill it.
    mutable MeasuredCaption measuredCaption;
};

}  // namespace sv::velumtabs
