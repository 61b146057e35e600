/*
 * Checks that values streamed to `con` are formatted and land on the text screen at the current
 * position, which moves along with them.
 */
#include "display/console_stream.h"

#include <cstdint>
#include <limits>

#include "console/screen_contents.h"
#include "display/display_fixture.h"

namespace vexo {

namespace {

using ConsoleStreamTest = DisplayTest;

TEST_F(ConsoleStreamTest, WritesTextIntegersAndDoublesAtTheTextPosition) {
    moveTextCursor(3, 5);
    con << "a=" << int32_t{-42} << " b=" << 0.0428 << std::string(" c=") << std::numeric_limits<int32_t>::min();
    EXPECT_EQ(rowText(3), "    a=-42 b=0.0428 c=-2147483648");
    EXPECT_EQ(textRow(), 3);
    // Four blanks and 28 characters written end in column 32, so the next one goes to 33.
    EXPECT_EQ(textColumn(), 33);
}

TEST_F(ConsoleStreamTest, DoublesUseTheGeneralNumberFormat) {
    // Six significant digits, as with printf's %g: 123456789 is rounded to 1.23457e+08.
    con << 20.0 << " " << 1e-05 << " " << 123456789.0 << " " << -0.5;
    EXPECT_EQ(rowText(1), "20 1e-05 1.23457e+08 -0.5");
}

TEST_F(ConsoleStreamTest, EndOfLineGoesToColumnOneOfTheNextRow) {
    moveTextCursor(4, 10);
    con << "x" << endOfLine;
    EXPECT_EQ(textRow(), 5);
    EXPECT_EQ(textColumn(), 1);
}

}  // namespace

}  // namespace vexo
