#include "ini_choices.h"

#include <cmath>

#include "files/ini_layout.h"
#include "files/number_format.h"
#include "import_failure.h"
#include "rdown_rule.h"
#include "shell_words.h"

void chooseRdownFromData(const std::vector<FQPoint>& points, const std::string& fileName, IniValues& ini,
                         std::vector<std::string>& notes) {
    std::vector<double> Q;
    std::vector<double> F;
    for (const FQPoint& point : points) {
        Q.push_back(point.Q);
        F.push_back(point.F);
    }
    try {
        rdown::RdownChoice choice = rdown::rdownFromData(Q, F, ini.dR, ini.Rmax, ini.ro0);
        // To a thousandth of an angstrom, far below any resolution, so that the INI file reads plainly.
        ini.Rdown = std::round(choice.Rdown * 1000) / 1000;
        notes.push_back(rdown::rdownNote(choice, vexo::generalText(*ini.Rdown)));
    } catch (const rdown::RdownFailure& failure) {
        throw ImportFailure(fileName + ": --rdown auto: " + failure.what() + "; give Rdown in the INI file by hand");
    }
}

std::string weightsNote(const std::string& iniPath) {
    const vexo::IniTexts& keys = vexo::INI_KEYS;
    const vexo::IniTexts& sample = vexo::SAMPLE_INI_VALUES;
    std::string weights;
    for (int pair = 4; pair <= 7; ++pair) weights += (pair > 4 ? ", " : "") + keys[pair] + " " + sample[pair];
    return iniPath + " has the sample's weights (" + weights +
           "), which suit no data in particular: choose them with vexo-scan " + vexo_cli::shellQuoted(iniPath) +
           " before trusting a run";
}
