#include "e2e/fixtures.h"

#include "ini_text.h"

#include <cmath>
#include <cstdio>

std::string modelFofQ() {
    std::string text;
    for (int i = 0; i < 96; ++i) {
        const double q = 0.5 + 0.1 * i;
        const double f = 2.5 * std::sin(3.7 * q) * std::exp(-0.02 * q * q) - 0.8 * std::exp(-q);
        char line[64];
        std::snprintf(line, sizeof line, "%.6f %.8f\n", q, f);
        text += line;
    }
    return text;
}

std::string iniText(const std::map<std::string, std::string>& changes) {
    return iniWith({{"Name_of_input_file", "data.iff"}, {"Name_of_temp_GR_file", "run.gr"}, {"dR", "0.1"},
                    {"Rmax", "10"}, {"NMCS", "2000"}, {"ro0", "0.0213"}},
                   changes);
}
