/*
 * Turns the whole text of a table into rows of doubles. readTable cuts the text into lines, cuts
 * off the comments, splits the rest into fields and checks their spelling before it converts any.
 * Whether a row has been stored yet decides what a line that is not all numbers means: a header to
 * pass over before the first row, an error after it. The lines and fields are views into the
 * caller's text, so only the numbers outlive the call.
 */
#include "table_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "import_failure.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Line ends are not in the list, as splitLines has already taken them out.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The form vexo itself reads: sign, digits with at most one point, optional exponent. strtod alone would
// also take "nan", "inf" and hexadecimal, which no data file means as data.
bool isDecimalNumber(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Counted on both sides of the point together, so "5." and ".5" pass and a lone "." does not.
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == s.size();
}

// Line ends of any convention: "\n", "\r\n" or a lone "\r".
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // The pair is one line end; taken as two it would shift the line that messages name.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last line end is a line too, but a final line end starts no empty one.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

void splitOnBlanks(std::string_view piece, std::vector<std::string_view>& fields) {
  std::size_t i = 0;
  while (i < piece.size()) {
    while (i < piece.size() && isBlank(piece[i])) ++i;
    std::size_t start = i;
    while (i < piece.size() && !isBlank(piece[i])) ++i;
    if (i > start) fields.push_back(piece.substr(start, i - start));
  }
}

// Between two commas there must be a value, so an empty piece stays as an empty field; trailing commas,
// as spreadsheets write them, are dropped first.
std::vector<std::string_view> splitFields(std::string_view line) {
  while (!line.empty() && (isBlank(line.back()) || line.back() == ',')) line.remove_suffix(1);
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = line.find(',', start);
    std::string_view piece = line.substr(start, comma == std::string_view::npos ? line.npos : comma - start);
    std::size_t before = fields.size();
    splitOnBlanks(piece, fields);
    // "1,,2" gives three fields, the middle one empty. An empty last piece adds none, so a line of
    // nothing but commas has no fields and is skipped as blank.
    if (fields.size() == before && comma != std::string_view::npos) fields.push_back(std::string_view{});
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

std::string quoted(std::string_view s) {
  constexpr std::size_t longest = 40;
  if (s.size() > longest) return "\"" + std::string(s.substr(0, longest)) + "...\"";
  return "\"" + std::string(s) + "\"";
}

}  // namespace

std::vector<TableRow> readTable(const std::string& text, const std::string& fileName, int linesToSkip) {
  std::vector<TableRow> rows;
  int lineNumber = 0;
  for (std::string_view line : splitLines(text)) {
    ++lineNumber;
    // Skipped lines are still counted, so messages name the line of the file.
    if (lineNumber <= linesToSkip) continue;
    std::vector<std::string_view> fields = splitFields(line.substr(0, line.find('#')));
    if (fields.empty()) continue;
    auto notNumber = std::find_if_not(fields.begin(), fields.end(), isDecimalNumber);
    if (notNumber != fields.end() && rows.empty()) continue;  // a header line
    std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
    if (notNumber != fields.end()) {
      std::string field = "field " + std::to_string(notNumber - fields.begin() + 1);
      throw ImportFailure(where + (notNumber->empty() ? field + " is empty" : field + ", " + quoted(*notNumber) +
                                                                                  ", is not a number") +
                          " (the data began at line " + std::to_string(rows.front().line) + ")");
    }
    TableRow row{lineNumber, {}};
    for (std::string_view field : fields) {
      // strtod needs a terminated string, which a view into the line is not.
      double value = std::strtod(std::string(field).c_str(), nullptr);
      // An overflow such as 1e999 comes back as infinity; the spelling check lets no written "inf"
      // get this far.
      if (std::isinf(value)) throw ImportFailure(where + quoted(field) + " is too large for a double");
      row.values.push_back(value);
    }
    rows.push_back(std::move(row));
  }
  if (rows.empty()) {
    throw ImportFailure(fileName + ": no line of numbers found in " + std::to_string(lineNumber) + " lines");
  }
  return rows;
}
