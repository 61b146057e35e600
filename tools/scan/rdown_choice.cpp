/*
 * Derives Rdown from the data's Q and F and three INI numbers, stores it in the caller's settings
 * and returns a note on the choice.
 */
#include "rdown_choice.h"

#include <stdexcept>

#include "files/number_format.h"
#include "rdown_rule.h"

namespace scan {

std::string chooseRdown(Ini& ini, const std::vector<DataPoint>& data) {
    std::vector<double> Q, F;
    for (const DataPoint& point : data) {
        Q.push_back(point.Q);
        F.push_back(point.F);
    }
    rdown::RdownChoice choice;
    try {
        // A failure here throws before either INI entry below is overwritten.
        choice = rdown::rdownFromData(Q, F, iniNumber(ini, iniDR), iniNumber(ini, iniRmax), iniNumber(ini, iniRo0));
    } catch (const rdown::RdownFailure& failure) {
        throw std::runtime_error(std::string("--rdown auto: ") + failure.what() + "; give Rdown in the INI file");
    }
    // Formatted once, so that the note is given the very text the INI entry holds.
    const std::string rdown = vexo::generalText(choice.Rdown);
    ini.values[iniKeyToUseConstrain] = std::string("1");  // a literal assigned in place trips -Wrestrict in g++ 12
    ini.values[iniRdown] = rdown;
    return rdown::rdownNote(choice, rdown);
}

}  // namespace scan
