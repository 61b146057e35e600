#pragma once
// What the terminal shows: the screen rendered into terminal cells, one
// character and one VGA colour each (on black).

#include <cstdint>
#include <vector>

namespace vexo {

struct TerminalCell {
    char32_t glyph;
    uint8_t colour;
    bool operator==(const TerminalCell&) const = default;
};

constexpr uint8_t TEXT_COLOUR = 7;  // light grey

// The text memory, clipped to the window.
void renderTextImage(std::vector<TerminalCell>& image, int rows, int columns);
// The frame buffer scaled to the whole window in braille dots, with the text
// layer's rows on top at the matching heights.
void renderGraphicsImage(std::vector<TerminalCell>& image, int rows, int columns);

// The ANSI foreground code (30-37, 90-97) of a VGA colour index.
int ansiForeground(int vgaColour);

}  // namespace vexo
