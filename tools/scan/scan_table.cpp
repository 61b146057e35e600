/*
 * Lays out scored weights as right-aligned text columns, in one form with every fold's figures and
 * in another condensed for the terminal. Both take their leading columns from scoreTitles and
 * scoreCells and their last from rowNote, so titles and cells have to keep the same order and
 * widths. A value that a run or row does not have is shown as "-".
 */
#include "scan_table.h"

#include <algorithm>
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
    // The lowest and the chosen weight may be one row, which then reads "lowest, chosen". The
    // grid's end is named only on a row that has one of these words.
    std::string note;
    if (row == choice.lowest) note = "lowest";
    if (row == choice.chosen) note += note.empty() ? "chosen" : ", chosen";
    GridEnd end = gridEndOf(rows, row);
    if (!note.empty() && end != GridEnd::none)
        note += std::string(" (at the ") + gridEndName(end) + " end of the grid)";
    return note;
}

// The choice's words, then each run that was not scored or did not settle.
std::string rowNote(const std::vector<WeightRow>& rows, const Choice& choice, int i, Folding folding) {
    const WeightRow& row = rows[i];
    std::string note = choiceNote(rows, choice, i);
    for (int fold = 0; fold < static_cast<int>(row.runs.size()); ++fold) {
        const RunScore& run = row.runs[static_cast<std::size_t>(fold)];
        if (!run.scored || run.unsettled)
            note += (note.empty() ? "" : "; ") + foldName(folding, fold) + ": " +
                    (run.scored ? std::string("not settled") : run.reason);
    }
    return note;
}

std::string seconds(double value) {
    // A negative value stands for no time at all; formatSummary starts its total at -1 for this.
    if (value < 0) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// Pads on the left, so "1.2345e-02" in a width of 12 gets two blanks. Text as wide as the column
// or wider is kept whole and pushes the rest of the line to the right.
void cell(std::string& line, const std::string& text, std::size_t width) {
    if (text.size() < width) line += std::string(width - text.size(), ' ');
    line += text;
}

// With a two-digit exponent "%.4e" gives at most 11 characters, as in -1.2345e-05, which leaves a
// blank between columns.
constexpr std::size_t SCORE_WIDE = 12;

// The columns that the table and the summary share: the weight and its score.
std::string scoreTitles(const std::string& weightKey) {
    std::string text = "#";
    // One less than the column, as the "#" has taken its first place.
    cell(text, weightKey, SCORE_WIDE - 1);
    for (const char* title : {"score", "std.error", "diff", "diff.error"}) cell(text, title, SCORE_WIDE);
    return text;
}

std::string scoreCells(const WeightRow& row) {
    std::string line;
    cell(line, row.weightText, SCORE_WIDE);
    cell(line, number(row.score, row.scored), SCORE_WIDE);
    cell(line, number(row.standardError, row.scored), SCORE_WIDE);
    cell(line, number(row.difference, row.scored), SCORE_WIDE);
    cell(line, number(row.differenceError, row.scored), SCORE_WIDE);
    return line;
}

}  // namespace

std::string formatTable(const std::vector<WeightRow>& rows, const std::string& weightKey, const Choice& choice,
                        Folding folding) {
    constexpr std::size_t wide = SCORE_WIDE;
    const int folds = foldCount(folding);
    std::string text = scoreTitles(weightKey);
    // The titles run in the order of the cells below: chi2 and noise in pairs fold by fold, then
    // the steps of all folds.
    for (int fold = 0; fold < folds; ++fold)
        for (const char* title : {"chi2.", "noise."}) cell(text, title + foldName(folding, fold), wide);
    for (int fold = 0; fold < folds; ++fold) cell(text, "steps." + foldName(folding, fold), wide);
    text += "  note\n";
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const WeightRow& row = rows[i];
        std::string line = scoreCells(row);
        for (const RunScore& run : row.runs) {
            cell(line, number(run.chi2, run.scored), wide);
            cell(line, number(run.noise, run.scored), wide);
        }
        for (const RunScore& run : row.runs) cell(line, steps(run), wide);
        std::string note = rowNote(rows, choice, i, folding);
        if (!note.empty()) line += "  " + note;
        text += line + "\n";
    }
    return text;
}

std::string formatSummary(const std::vector<WeightRow>& rows, const std::string& weightKey, const Choice& choice,
                          Folding folding) {
    constexpr std::size_t stepsWide = 10, secondsWide = 9;
    std::string text = scoreTitles(weightKey);
    cell(text, "steps", stepsWide);
    cell(text, "seconds", secondsWide);
    text += "  note\n";
    // The 5 is "note" and its newline. With titles that fit their columns it comes to 60 + 10 + 9
    // + 2 = 81, so a note of up to 19 characters stays beside the numbers.
    const std::size_t noteColumn = text.size() - 5;  // where the title "note" begins
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const WeightRow& row = rows[i];
        std::string line = scoreCells(row);
        long long most = -1;
        double total = -1;
        for (const RunScore& run : row.runs) {
            if (run.scored) most = std::max(most, run.steps);
            // The max lifts the -1 to 0 before the first known time is added: runs of 5 and 7
            // seconds give 12, not 11.
            if (run.seconds >= 0) total = std::max(total, 0.0) + run.seconds;
        }
        cell(line, most < 0 ? "-" : std::to_string(most), stepsWide);
        cell(line, seconds(total), secondsWide);
        std::string note = rowNote(rows, choice, i, folding);
        // A note that does not fit beside the numbers goes on below them, indented under the score, whose row
        // it belongs to.
        if (!note.empty()) {
            if (noteColumn + note.size() <= terminalColumns)
                line += "  " + note;
            else
                line += "\n" + std::string(SCORE_WIDE + 2, ' ') + wrapped(note, SCORE_WIDE + 2, SCORE_WIDE + 2, true);
        }
        text += line + "\n";
    }
    return text;
}

std::string wrapped(const std::string& text, std::size_t firstColumn, std::size_t indent, bool splitWords) {
    const std::size_t width = terminalColumns;
    std::string result, line;
    std::size_t column = firstColumn;  // where line begins
    // Closes the current line and already writes the next one's indent, so column has to move to
    // indent with it.
    auto endLine = [&] {
        result += line + "\n" + std::string(indent, ' ');
        line.clear();
        column = indent;
    };
    std::size_t start = 0;
    while (start < text.size()) {
        // At the last word find gives npos, which min turns into the text's end; start then passes
        // the end and the loop stops.
        std::size_t end = std::min(text.find(' ', start), text.size());
        std::string word = text.substr(start, end - start);
        start = end + 1;
        // Blanks in a row give empty words, and skipping them shrinks the gap to one blank.
        if (word.empty()) continue;
        // The 1 is the blank before the word. An empty line is never ended here, so an overlong
        // word that may not be split stays whole on it.
        if (!line.empty() && column + line.size() + 1 + word.size() > width) endLine();
        // From column 14 a word of 200 characters is cut into 86, 86 and 28. Without column <
        // width the piece could be empty and the loop endless, or the unsigned difference would
        // wrap.
        while (splitWords && line.empty() && column + word.size() > width && column < width) {
            line = word.substr(0, width - column);
            word.erase(0, width - column);
            endLine();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line gets no newline; formatSummary adds its own.
    return result + line;
}

}  // namespace scan
