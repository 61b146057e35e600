#pragma once
// Rows of numbers in text tables: the data files that vexo-import converts and the result files of vexo that
// the other tools read. One reader, so that every tool splits lines and fields and spells numbers alike; each
// caller chooses what its files may hold and words the failures for its own users.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

// What becomes of a line that is not all numbers.
enum class TextLines {
    refused,           // vexo's own files hold nothing else
    headerBeforeData,  // files of data-reduction programs open with headers; once the data begin, refused
    endTheRow,         // the numbers that open a line are its row; a line that opens with text holds none
};

// Which spellings of a number a field may have.
enum class NumberSpelling {
    strtod,   // anything strtod reads whole: vexo writes "nan" and "inf" where its arithmetic gave them
    decimal,  // sign, digits with at most one point, optional exponent; a value beyond a double is refused
    finite,   // what strtod reads whole, but "nan", "inf" and a value beyond a double are refused, not read
};

struct TableLayout {
    bool hashComments = false;    // text from '#' to the line end is a comment
    bool commasSeparate = false;  // commas separate fields as blanks do, and between two commas is a field
    bool loneCrEndsLine = false;  // as in old Mac files; otherwise a lone '\r' is a blank, as streams read it
    TextLines textLines = TextLines::refused;
    NumberSpelling numbers = NumberSpelling::strtod;
    int linesToSkip = 0;  // ignored whatever they hold
};

struct NumberRow {
    int line;  // 1-based line of the text, for messages
    std::vector<double> values;
};

// A line that the layout refuses. what() gives the reason without the place: the caller names its file.
struct TableFailure : std::runtime_error {
    enum class Problem { notANumber, emptyField, tooLarge, notFinite };
    // field counts from 1; firstRowLine is 0 while no row has been read.
    TableFailure(Problem problem, int line, int field, std::string_view fieldText, int firstRowLine);
    Problem problem;
    int line;
    std::string fieldText;  // whole, where what() may cut it short
};

// Row by row, so that a caller can refuse a row before a later line is even looked at.
class NumberTableReader {
public:
    NumberTableReader(std::string_view text, const TableLayout& layout);
    // The next row of numbers, or nothing at the end of the text. Throws TableFailure.
    std::optional<NumberRow> next();
    // Lines passed so far: all lines of the text once next() has returned nothing.
    int linesRead() const { return linesRead_; }
    // The text that follows, for a table read a piece at a time, as from a stream: call it once next() has
    // returned nothing. Each piece must end at a line end (never between the two characters of "\r\n"), so
    // that the line count, the lines to skip and where the data began carry over.
    void continueWith(std::string_view text) { rest_ = text; }

private:
    std::string_view rest_;
    TableLayout layout_;
    int linesRead_ = 0;
    int firstRowLine_ = 0;
};

struct NumberTable {
    std::vector<NumberRow> rows;
    int lineCount;  // every line of the text, rows or not
};

// The whole text at once. Throws TableFailure.
NumberTable readNumberTable(std::string_view text, const TableLayout& layout);

// The fields of every line in order, for files read as a stream of words, as vexo reads its own input files.
std::vector<std::string_view> tableWords(std::string_view text, const TableLayout& layout);

}  // namespace tables
