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
        << "<G> Display the Reduced RDF." << endOfLine << "<Q> Quit the program." << endOfLine
        << "<R> End the run here and write the results.";
    moveTextCursor(12, 1);
}

namespace {

// h:mm:ss, the hours as many as they are.
std::string clockText(double seconds) {
    const auto whole = static_cast<long long>(seconds < 0 ? 0 : seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

// The blanks wipe what is left of a longer previous text: the rows change
// by a few characters at a time, as the step size does.
void writeRow(int row, const std::string& text) {
    moveTextCursor(row, 1);
    writeTextAtCursor((text + "          ").c_str());
}

}  // namespace

void showRunProgress(int32_t accepted, int32_t NMCS, double elapsedSeconds) {
    char steps[96];
    const double share = NMCS > 0 ? 100.0 * accepted / NMCS : 100.0;
    std::snprintf(steps, sizeof steps, "Accepted steps: %ld of %ld (%.1f %%)", static_cast<long>(accepted),
                  static_cast<long>(NMCS), share);
    writeRow(16, steps);
    std::string time = "Elapsed " + clockText(elapsedSeconds) + "    left about ";
    time += accepted > 0 && NMCS >= accepted ? clockText(elapsedSeconds * (NMCS - accepted) / accepted) : "-";
    writeRow(17, time);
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
