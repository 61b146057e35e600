/*
 * Checks the grid of character cells behind the console: where text lands, how it wraps and
 * scrolls, how positions are clamped, and what clears it. Each test writes through the public
 * calls and reads back single cells and the text position, both counted from 1. The last test
 * covers messages that bypass the grid because standard error is a separate pipe.
 */
#include <string>

#include "console/messages.h"
#include "console/screen_contents.h"
#include "console_fixture.h"

namespace vexo {

namespace {

// The range must lie on the screen, as textCell() gives 0 rather than a blank outside it.
std::string rowText(int row, int from, int count) {
    std::string text;
    for (int c = from; c < from + count; ++c) text += textCell(row, c);
    return text;
}

class TextScreen : public ConsoleOnPipes {
protected:
    // The cells are kept with the log backend too, so no terminal is needed.
    void SetUp() override { open(false); }
};

TEST_F(TextScreen, LineFeedAndCarriageReturnMoveToColumnOne) {
    writeTextAtCursor("abc\ndef");
    EXPECT_EQ(rowText(1, 1, 3), "abc");
    EXPECT_EQ(rowText(2, 1, 3), "def");
    EXPECT_EQ(textRow(), 2);
    EXPECT_EQ(textColumn(), 4);
    writeTextAtCursor("\rX");
    // A carriage return erases nothing: only the "d" under the new character is replaced.
    EXPECT_EQ(rowText(2, 1, 3), "Xef");
    EXPECT_EQ(textColumn(), 2);
}

TEST_F(TextScreen, WrapsPastColumnEighty) {
    moveTextCursor(3, 78);
    writeTextAtCursor("abcd");
    EXPECT_EQ(rowText(3, 78, 3), "abc");
    EXPECT_EQ(textCell(4, 1), 'd');
    EXPECT_EQ(textRow(), 4);
    EXPECT_EQ(textColumn(), 2);
    // A text that fills the row to its end leaves the position on the next.
    moveTextCursor(6, 1);
    writeTextAtCursor(std::string(80, 'x').c_str());
    EXPECT_EQ(textRow(), 7);
    EXPECT_EQ(textColumn(), 1);
    // The wrap came with the 80th character and was not put off until the next one, so the return
    // goes to the start of row 7, not back to row 6.
    writeTextAtCursor("\r");
    EXPECT_EQ(textRow(), 7);
}

TEST_F(TextScreen, ScrollsUpAtTheBottomOfEachMode) {
    for (const int mode : {TEXT_MODE, GRAPHICS_MODE}) {
        setScreenMode(mode);
        const int rows = mode == TEXT_MODE ? 25 : 30;
        writeTextAtCursor("top\nsecond");
        moveTextCursor(rows, 1);
        writeTextAtCursor("last\n");
        // The line feed on the bottom row moved everything up by one, so "top" is gone.
        EXPECT_EQ(rowText(1, 1, 6), "second") << mode;
        EXPECT_EQ(rowText(rows - 1, 1, 4), "last") << mode;
        EXPECT_EQ(rowText(rows, 1, 4), "    ") << mode;
        EXPECT_EQ(textRow(), rows) << mode;
        // The bottom right cell scrolls at once, as it wraps.
        moveTextCursor(rows, 80);
        writeTextAtCursor("Z");
        EXPECT_EQ(textCell(rows - 1, 80), 'Z') << mode;
        EXPECT_EQ(textRow(), rows) << mode;
        EXPECT_EQ(textColumn(), 1) << mode;
    }
}

TEST_F(TextScreen, CursorMovesAreClampedIntoTheScreen) {
    moveTextCursor(0, -5);
    EXPECT_EQ(textRow(), 1);
    EXPECT_EQ(textColumn(), 1);
    moveTextCursor(99, 81);
    EXPECT_EQ(textRow(), 25);
    EXPECT_EQ(textColumn(), 80);
    setScreenMode(GRAPHICS_MODE);
    moveTextCursor(99, 200);
    EXPECT_EQ(textRow(), 30);
    EXPECT_EQ(textColumn(), 80);
    // Row 31 lies beyond the 30 rows of graphics mode and column 81 beyond the row: 0 tells such
    // cells from blank ones.
    EXPECT_EQ(textCell(31, 1), 0);
    EXPECT_EQ(textCell(1, 81), 0);
}

TEST_F(TextScreen, EraseAndModeSwitchClearAndGoHome) {
    moveTextCursor(10, 10);
    writeTextAtCursor("text");
    eraseScreen();
    EXPECT_EQ(textCell(10, 10), ' ');
    EXPECT_EQ(textRow(), 1);
    EXPECT_EQ(textColumn(), 1);
    writeTextAtCursor("more");
    moveTextCursor(20, 5);
    setScreenMode(GRAPHICS_MODE);
    // "more" was written here after the erase had gone home, so a blank proves that the switch
    // cleared the cells.
    EXPECT_EQ(textCell(1, 1), ' ');
    EXPECT_EQ(textRow(), 1);
    EXPECT_EQ(textColumn(), 1);
}

TEST_F(TextScreen, ErrorLineGoesToStandardErrorWhenThatIsNoScreen) {
    moveTextCursor(12, 1);
    writeErrorLine("overflow");
    EXPECT_EQ(err.drain(), "overflow\n");
    // Standard error is not the screen here, so the bottom row stays untouched, and the detail
    // below is written at once rather than held until the end.
    EXPECT_EQ(textCell(25, 1), ' ');
    reportDetail("line 3: not a number");
    EXPECT_EQ(err.drain(), "vexo: line 3: not a number\n");
}

}  // namespace

}  // namespace vexo
