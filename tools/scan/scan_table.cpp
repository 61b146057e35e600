#include "scan_table.h"

#include <cstdio>

namespace scan {

namespace {

std::string number(double value, bool present) {
    if (!present) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4e", value);
    return buffer;
}

std::string steps(const RunScore& run) { return run.scored ? std::to_string(run.steps) : "-"; }

// "lowest", "chosen" and, for either at an end of the grid, which end: the
// grid did not reach past it.
std::string choiceNote(const std::vector<WeightRow>& rows, const Choice& choice, int row) {
    std::string note;
    if (row == choice.lowest) note = "lowest";
    if (row == choice.chosen) note += note.empty() ? "chosen" : ", chosen";
    GridEnd end = gridEndOf(rows, row);
    if (!note.empty() && end != GridEnd::none)
        note += std::string(" (at the ") + gridEndName(end) + " end of the grid)";
    return note;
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
                        bool withTimes, Folding folding) {
    constexpr std::size_t wide = 12;
    const int folds = foldCount(folding);
    std::string text = "#";
    cell(text, weightKey, wide - 1);
    for (const char* title : {"score", "std.error", "diff", "diff.error"}) cell(text, title, wide);
    for (int fold = 0; fold < folds; ++fold)
        for (const char* title : {"chi2.", "noise."}) cell(text, title + foldName(folding, fold), wide);
    for (int fold = 0; fold < folds; ++fold) cell(text, "steps." + foldName(folding, fold), wide);
    if (withTimes)
        for (int fold = 0; fold < folds; ++fold) cell(text, "s." + foldName(folding, fold), 8);
    text += "  note\n";
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const WeightRow& row = rows[i];
        std::string line;
        cell(line, row.weightText, wide);
        cell(line, number(row.score, row.scored), wide);
        cell(line, number(row.standardError, row.scored), wide);
        cell(line, number(row.difference, row.scored), wide);
        cell(line, number(row.differenceError, row.scored), wide);
        for (const RunScore& run : row.runs) {
            cell(line, number(run.chi2, run.scored), wide);
            cell(line, number(run.noise, run.scored), wide);
        }
        for (const RunScore& run : row.runs) cell(line, steps(run), wide);
        if (withTimes)
            for (const RunScore& run : row.runs) cell(line, seconds(run.seconds), 8);
        std::string note = choiceNote(rows, choice, i);
        for (int fold = 0; fold < static_cast<int>(row.runs.size()); ++fold) {
            const RunScore& run = row.runs[static_cast<std::size_t>(fold)];
            if (!run.scored || run.unsettled)
                note += (note.empty() ? "" : "; ") + foldName(folding, fold) + ": " +
                        (run.scored ? std::string("not settled") : run.reason);
        }
        if (!note.empty()) line += "  " + note;
        text += line + "\n";
    }
    return text;
}

}  // namespace scan
