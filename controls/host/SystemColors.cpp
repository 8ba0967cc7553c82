/*
 * Holds a fixed-size table of colours packed as 0xBBGGRR and resolves OLE colours against it,
 * checking each index before it reaches the table.
 */
#include "controls/host/SystemColors.h"

namespace sv {

SystemColors::SystemColors() {
    const int rgbTable[kCount][3] = {
        {212, 208, 200}, {0, 78, 152},    {0, 84, 227},    {122, 150, 223}, {255, 255, 255},
        {255, 255, 255}, {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {255, 255, 255},
        {212, 208, 200}, {212, 208, 200}, {128, 128, 128}, {49, 106, 197},  {255, 255, 255},
        {236, 233, 216}, {172, 168, 153}, {172, 168, 153}, {0, 0, 0},       {216, 228, 248},
        {255, 255, 255}, {113, 111, 100}, {241, 239, 226}, {0, 0, 0},       {255, 255, 225},
        {181, 181, 181}, {0, 0, 128},     {61, 149, 255},  {157, 185, 235}, {49, 106, 197},
        {236, 233, 216}};
    // The rows are written red, green, blue and packed with red lowest: {0, 78, 152} becomes
    // 0x984E00.
    for (int i = 0; i < kCount; ++i) table_[i] = bgr(rgbTable[i][0], rgbTable[i][1], rgbTable[i][2]);
}

std::uint32_t SystemColors::rgb(int index) const {
    if (index < 0 || index >= kCount) return 0;
    return table_[index];
}

void SystemColors::setRgb(int index, std::uint32_t value) {
    if (index < 0 || index >= kCount) return;
    // Clearing the high byte keeps a table entry from looking like a system colour itself.
    table_[index] = value & 0xFFFFFF;
}

std::uint32_t SystemColors::translate(std::uint32_t ole) const {
    if (isSystemColor(ole)) {
        // All 31 lower bits form the index: 0x8000000F is entry 15, 0xD8E9EC by default, while
        // 0x80000100 is index 256 and gives 0.
        const std::uint32_t index = ole & 0x7FFFFFFFu;
        return index < std::uint32_t(kCount) ? table_[index] : 0;
    }
    return ole & 0xFFFFFF;
}

}  // namespace sv
