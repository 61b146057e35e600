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
        choice = rdown::rdownFromData(Q, F, iniNumber(ini, iniDR), iniNumber(ini, iniRmax), iniNumber(ini, iniRo0));
    } catch (const rdown::RdownFailure& failure) {
        throw std::runtime_error(std::string("--rdown auto: ") + failure.what() + "; give Rdown in the INI file");
    }
    const std::string rdown = vexo::generalText(choice.Rdown);
    ini.values[iniKeyToUseConstrain] = "1";
    ini.values[iniRdown] = rdown;
    return "--rdown auto: Rdown = " + rdown +
           " A, with the constraint on: g(R) of the direct transform rises through " +
           "1/2 at R = " + vexo::generalText(choice.halfRiseR) +
           " A below its first peak (g = " + vexo::generalText(choice.peakG) +
           " at R = " + vexo::generalText(choice.peakR) +
           " A), less the resolution pi/Qmax = " + vexo::generalText(choice.resolution) + " A";
}

}  // namespace scan
