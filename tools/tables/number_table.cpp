#include "number_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "table_fields.h"

namespace tables {

namespace {

// strtod alone would also read "nan", "inf" and hexadecimal, which no data file means as data; what it reads
// whole with these characters alone is a decimal number.
bool hasDecimalCharactersOnly(std::string_view field) {
    return field.find_first_not_of("0123456789+-.eE") == field.npos;
}

// Nothing when the field is not a number in the layout's spelling. A decimal number beyond the range of a
// double comes back infinite.
std::optional<double> fieldValue(std::string_view field, NumberSpelling spelling) {
    if (field.empty() || (spelling == NumberSpelling::decimal && !hasDecimalCharactersOnly(field))) return std::nullopt;
    std::string text(field);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return value;
}

std::string quoted(std::string_view s) {
    constexpr std::size_t longest = 40;
    if (s.size() > longest) return "\"" + std::string(s.substr(0, longest)) + "...\"";
    return "\"" + std::string(s) + "\"";
}

std::string reason(TableFailure::Problem problem, int field, std::string_view fieldText, int firstRowLine) {
    if (problem == TableFailure::Problem::tooLarge) return quoted(fieldText) + " is too large for a double";
    if (problem == TableFailure::Problem::notFinite) return quoted(fieldText) + " is not a finite number";
    std::string text =
        "field " + std::to_string(field) +
        (problem == TableFailure::Problem::emptyField ? " is empty" : ", " + quoted(fieldText) + ", is not a number");
    // Where the data began: in a file with headers, that tells why this line is not one.
    if (firstRowLine > 0) text += " (the data began at line " + std::to_string(firstRowLine) + ")";
    return text;
}

}  // namespace

TableFailure::TableFailure(Problem problem, int line, int field, std::string_view fieldText, int firstRowLine)
    : std::runtime_error(reason(problem, field, fieldText, firstRowLine)),
      problem(problem),
      line(line),
      fieldText(fieldText) {}

NumberTableReader::NumberTableReader(std::string_view text, const TableLayout& layout) : rest_(text), layout_(layout) {}

std::optional<NumberRow> NumberTableReader::next() {
    std::string_view line;
    while (takeLine(rest_, layout_, line)) {
        ++linesRead_;
        if (linesRead_ <= layout_.linesToSkip) continue;
        std::vector<std::string_view> fields = lineFields(line, layout_);
        if (fields.empty()) continue;
        NumberRow row{linesRead_, {}};
        std::size_t notNumber = 0;
        for (; notNumber < fields.size(); ++notNumber) {
            std::optional<double> value = fieldValue(fields[notNumber], layout_.numbers);
            if (!value) break;
            row.values.push_back(*value);
        }
        if (notNumber < fields.size()) {
            bool isHeader = layout_.textLines == TextLines::headerBeforeData && firstRowLine_ == 0;
            bool endsTheRow = layout_.textLines == TextLines::endTheRow;
            if (isHeader || (endsTheRow && row.values.empty())) continue;
            if (!endsTheRow) {
                throw TableFailure(
                    fields[notNumber].empty() ? TableFailure::Problem::emptyField : TableFailure::Problem::notANumber,
                    linesRead_, static_cast<int>(notNumber) + 1, fields[notNumber], firstRowLine_);
            }
        }
        // strtod's infinities are data that vexo wrote; a decimal number beyond a double is not. Only the decimal
        // spelling gives NaN no way in.
        if (layout_.numbers != NumberSpelling::strtod) {
            auto notFinite =
                std::find_if(row.values.begin(), row.values.end(), [](double v) { return !std::isfinite(v); });
            if (notFinite != row.values.end()) {
                std::size_t field = notFinite - row.values.begin();
                bool overflowed = hasDecimalCharactersOnly(fields[field]);
                throw TableFailure(overflowed ? TableFailure::Problem::tooLarge : TableFailure::Problem::notFinite,
                                   linesRead_, static_cast<int>(field) + 1, fields[field], firstRowLine_);
            }
        }
        if (firstRowLine_ == 0) firstRowLine_ = linesRead_;
        return row;
    }
    return std::nullopt;
}

NumberTable readNumberTable(std::string_view text, const TableLayout& layout) {
    NumberTableReader reader(text, layout);
    NumberTable table{{}, 0};
    while (std::optional<NumberRow> row = reader.next()) table.rows.push_back(std::move(*row));
    table.lineCount = reader.linesRead();
    return table;
}

std::vector<std::string_view> tableWords(std::string_view text, const TableLayout& layout) {
    std::vector<std::string_view> words;
    std::string_view line;
    for (int lineNumber = 1; takeLine(text, layout, line); ++lineNumber) {
        if (lineNumber <= layout.linesToSkip) continue;
        std::vector<std::string_view> fields = lineFields(line, layout);
        words.insert(words.end(), fields.begin(), fields.end());
    }
    return words;
}

}  // namespace tables
