#include "display/status_screen.h"

#include <cstdio>
#include <string>

#include "console/console.h"
#include "display/console_stream.h"

namespace vexo {

void showStatusScreen(const Calculation& calc) {
    if (calc.walk.thermalising != 0) {
        moveTextCursor(15, 1);
        con << "Thermalising ... " << calc.walk.nTherm << " accepted steps.";
    }
    moveTextCursor(5, 1);
    con << "Rmax = " << calc.grid.Rmax << "    dR = " << calc.grid.dR << "    nG = " << calc.grid.nG << endOfLine
        << endOfLine;
    moveTextCursor(5, 50);
    con << "dG = " << calc.walk.dG;
    moveTextCursor(7, 1);
    con << "Qmax = " << calc.data.Qmax << "    dQ = " << calc.data.dQ << "    nQ = " << calc.data.nQ << endOfLine
        << endOfLine << endOfLine;

    // The header shares its column widths with the progress line.
    char header[96];
    std::snprintf(header, sizeof header, "%-8s%-10s%-11s%-11s%-12s%-10s%-9s%-7s\n\n", "Steps", "Acpt.(%)", "chi2(Q)",
                  "Noise(R)", "Probab.", "Density", "Norm(G)", "Adv.");
    writeTextAtCursor(header);

    // Passes rows 12 to 17 without erasing them: the progress line and the
    // thermalisation notice stay.
    for (int row = 12; row <= 17; ++row) con << endOfLine;
    con << "Keyboard commands:" << endOfLine << endOfLine << "<I> Display the Structure Factor." << endOfLine
        << "<G> Display the Reduced RDF." << endOfLine << "<Q> Quit the program.";
    moveTextCursor(12, 1);
}

void enterGraphicsMode() { setScreenMode(GRAPHICS_MODE); }

void enterTextMode() {
    setScreenMode(TEXT_MODE);
    showTextCursor(0);
}

void refreshStepSize(const Calculation& calc) {
    moveTextCursor(5, 55);
    // The blanks wipe what is left of a longer previous value.
    con << calc.walk.dG << "          ";
    moveTextCursor(12, 1);
}

void eraseThermalisationNotice() {
    static const std::string blankRow(80, ' ');
    moveTextCursor(15, 1);
    con << blankRow;
    moveTextCursor(12, 1);
}

}  // namespace vexo
