#include "scan_table.h"

#include <cmath>
#include <cstdio>

namespace scan {

void scoreRow(WeightRow& row) {
    row.scored = row.runs[evenFold].scored && row.runs[oddFold].scored;
    if (!row.scored) return;
    const std::vector<double>& heldOutOdd = row.runs[evenFold].heldOutError;
    const std::vector<double>& heldOutEven = row.runs[oddFold].heldOutError;
    std::vector<double> errors;
    for (std::size_t i = 0; i < heldOutEven.size() || i < heldOutOdd.size(); ++i) {
        if (i < heldOutEven.size()) errors.push_back(heldOutEven[i]);
        if (i < heldOutOdd.size()) errors.push_back(heldOutOdd[i]);
    }
    double n = static_cast<double>(errors.size());
    double sum = 0;
    for (double e : errors) sum += e;
    double mean = sum / n;
    double squares = 0;
    for (double e : errors) squares += (e - mean) * (e - mean);
    row.score = mean;
    row.standardError = n > 1 ? std::sqrt(squares / (n - 1) / n) : 0;
}

Choice chooseWeight(const std::vector<WeightRow>& rows, bool preferSmallest) {
    Choice choice;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[i].scored && (choice.lowest < 0 || rows[i].score < rows[choice.lowest].score)) choice.lowest = i;
    if (choice.lowest < 0) return choice;
    double bound = rows[choice.lowest].score + rows[choice.lowest].standardError;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (!rows[i].scored || rows[i].score > bound) continue;
        if (choice.chosen < 0 || (preferSmallest ? rows[i].weight < rows[choice.chosen].weight
                                                 : rows[i].weight > rows[choice.chosen].weight))
            choice.chosen = i;
    }
    return choice;
}

namespace {

std::string number(double value, bool present) {
    if (!present) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4e", value);
    return buffer;
}

std::string seconds(double value) {
    if (value < 0) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

void cell(std::string& line, const std::string& text, std::size_t width) {
    if (text.size() < width) line += std::string(width - text.size(), ' ');
    line += text;
}

}  // namespace

std::string formatTable(const std::vector<WeightRow>& rows, const std::string& weightKey, const Choice& choice,
                        bool withTimes) {
    constexpr std::size_t wide = 12;
    std::string text = "#";
    cell(text, weightKey, wide - 1);
    for (const char* title : {"score", "std.error", "chi2.even", "noise.even", "chi2.odd", "noise.odd"})
        cell(text, title, wide);
    if (withTimes)
        for (const char* title : {"s.even", "s.odd"}) cell(text, title, 8);
    text += "  note\n";
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const WeightRow& row = rows[i];
        const RunScore& even = row.runs[evenFold];
        const RunScore& odd = row.runs[oddFold];
        std::string line;
        cell(line, row.weightText, wide);
        cell(line, number(row.score, row.scored), wide);
        cell(line, number(row.standardError, row.scored), wide);
        cell(line, number(even.chi2, even.scored), wide);
        cell(line, number(even.noise, even.scored), wide);
        cell(line, number(odd.chi2, odd.scored), wide);
        cell(line, number(odd.noise, odd.scored), wide);
        if (withTimes) {
            cell(line, seconds(even.seconds), 8);
            cell(line, seconds(odd.seconds), 8);
        }
        std::string note;
        if (i == choice.lowest) note = "lowest";
        if (i == choice.chosen) note += note.empty() ? "chosen" : ", chosen";
        for (Fold fold : folds)
            if (!row.runs[fold].scored)
                note += (note.empty() ? "" : "; ") + std::string(foldName(fold)) + ": " + row.runs[fold].reason;
        if (!note.empty()) line += "  " + note;
        text += line + "\n";
    }
    return text;
}

}  // namespace scan
