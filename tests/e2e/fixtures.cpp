#include "e2e/fixtures.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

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
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"Name_of_input_file", "data.iff"}, {"Name_of_temp_GR_file", "run.gr"},
        {"dR", "0.1"}, {"Rmax", "10"},
        {"lambda", "10"}, {"miu", "1"}, {"gamma", "1"}, {"delta", "1"}, {"kappa", "1000"},
        {"NMCS", "2000"}, {"dG_start", "0.05"}, {"powR", "0"}, {"powS", "2"},
        {"Key_to_use_constrain", "0"}, {"Rdown", "1.5"}, {"ro0", "0.0213"}};
    std::string text;
    for (const auto& [key, value] : pairs) {
        const auto change = changes.find(key);
        text += key + "  " + (change == changes.end() ? value : change->second) + "\n";
    }
    return text;
}
