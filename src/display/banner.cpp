/*
 * Writes the title page and the closing notice through the console stream, each on an erased
 * screen. Text is placed by counted blanks and line ends from the top, so inserting or removing a
 * line shifts all that follows it.
 */
#include "display/banner.h"

#include <string>

#include "console/console.h"
#include "console/keyboard.h"
#include "display/console_stream.h"

namespace vexo {

namespace {

// A count of 1 only ends the current line; each further one leaves a blank row.
void endLines(int count) {
    for (int i = 0; i < count; ++i) con << endOfLine;
}

void writeIndented(int blanks, const char* text) { con << std::string(blanks, ' ') << text; }

}  // namespace

void showBanner() {
    eraseScreen();
    endLines(2);
    // The name in block letters, near the middle of the screen.
    const char* const name[] = {
        "# #  ###  # #  ###", "# #  #    # #  # #", "# #  ##    #   # #", "# #  #    # #  # #", " #   ###  # #  ###",
    };
    for (const char* row : name) {
        writeIndented(30, row);
        endLines(1);
    }
    endLines(1);
    writeIndented(21, "A PROGRAM FOR IMAGE-RECONSTRUCTION TYPE");
    endLines(1);
    writeIndented(18, "CALCULATIONS OF ATOMIC DISTRIBUTION FUNCTIONS");
    endLines(1);
    writeIndented(28, "FOR DISORDERED MATERIALS");
    endLines(1);
    // Counted from row 1, these line ends put the version on row 15 and the key prompt on row 24,
    // so the page fits 25 rows without scrolling.
    endLines(3);
    writeIndented(31, "vexo version 1.0");
    endLines(3);
    writeIndented(24, "Monte Carlo reconstruction of G(R) from F(Q)");
    endLines(4);
    writeIndented(24, "The vexo project and its contributors");
    endLines(2);
    writeIndented(25, "( press any key to continue )");
    // Any key will do, so its value is dropped; when nobody can answer, the page does not wait.
    if (promptCanBeAnswered()) readKey();
}

void showExitNotice() {
    eraseScreen();
    con << "vexo is free software of the vexo project, made for research and teaching.";
    endLines(2);
    // Lines broken by hand stay under 80 characters: one of exactly 80 wraps by itself, and its
    // line end would then add a blank row.
    con << "Neither the vexo project nor its contributors give any warranty, expressed or" << endOfLine
        << "implied, or take any liability or responsibility for the use of the software.";
    endLines(2);
    con << "Any comments and suggestions about the software are wellcome and have to be\naddressed to:";
    endLines(2);
    for (const char* line :
         {"The vexo project", "c/o Maintainers", "Issue tracker of the vexo repository", "example.org"}) {
        con << line;
        endLines(1);
    }
    endLines(1);
    con << "E-mail: vexo-maintainers@example.org";
    endLines(2);
}

}  // namespace vexo
