/*
 * Checks the layout of the title page and of the exit notice by drawing each on a cleared text
 * screen and reading its rows back. Trailing blanks are cut from the rows, so an empty string
 * stands for a blank row. Both tests also fix the final text position, on which later output
 * depends.
 */
#include "display/banner.h"

#include <string>

#include "console/screen_contents.h"
#include "display/display_fixture.h"

namespace vexo {

namespace {

using BannerTest = DisplayTest;

// For a blank row this gives npos, which matches none of the expected indents.
size_t leadingBlanks(const std::string& row) { return row.find_first_not_of(' '); }

TEST_F(BannerTest, TitlePageRowsAndIndents) {
    showBanner();
    for (int row : {1, 2, 8, 12, 13, 14, 16, 17, 19, 20, 21, 23}) EXPECT_EQ(rowText(row), "") << row;
    for (int row = 3; row <= 7; ++row) {
        const std::string text = rowText(row);
        // The rows of the large title may start in either of two columns; beyond that they may
        // hold only blanks and "#".
        EXPECT_TRUE(leadingBlanks(text) == 30 || leadingBlanks(text) == 31) << row;
        EXPECT_EQ(text.find_first_not_of(" #"), std::string::npos) << row;
    }
    EXPECT_EQ(rowText(9), std::string(21, ' ') + "A PROGRAM FOR IMAGE-RECONSTRUCTION TYPE");
    EXPECT_EQ(rowText(10), std::string(18, ' ') + "CALCULATIONS OF ATOMIC DISTRIBUTION FUNCTIONS");
    EXPECT_EQ(rowText(11), std::string(28, ' ') + "FOR DISORDERED MATERIALS");
    EXPECT_EQ(leadingBlanks(rowText(15)), 31u);
    EXPECT_EQ(leadingBlanks(rowText(18)), 24u);
    EXPECT_EQ(leadingBlanks(rowText(22)), 24u);
    EXPECT_EQ(rowText(24), std::string(25, ' ') + "( press any key to continue )");
    EXPECT_EQ(textRow(), 24);
    // 25 blanks and 29 characters fill 54 columns, so the position waits just behind the prompt.
    EXPECT_EQ(textColumn(), 55);
}

TEST_F(BannerTest, ExitNoticeLayout) {
    showExitNotice();
    EXPECT_NE(rowText(1).find("vexo project"), std::string::npos);
    EXPECT_NE(rowText(3).find("warranty"), std::string::npos);
    EXPECT_NE(rowText(4).find("liability"), std::string::npos);
    EXPECT_EQ(rowText(6), "Any comments and suggestions about the software are wellcome and have to be");
    EXPECT_EQ(rowText(7), "addressed to:");
    for (int row = 9; row <= 12; ++row) EXPECT_NE(rowText(row), "") << row;
    EXPECT_NE(rowText(14).find("@example.org"), std::string::npos);
    for (int row : {2, 5, 8, 13, 15}) EXPECT_EQ(rowText(row), "") << row;
    EXPECT_EQ(textRow(), 16);
    EXPECT_EQ(textColumn(), 1);
}

}  // namespace

}  // namespace vexo
