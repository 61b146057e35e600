/*
 * Streams a table of numbers from a file to a callback. Each piece read is appended to the
 * unfinished line left from the piece before, the whole lines go to one NumberTableReader that
 * lives for the entire file, and its rows are passed on before the next read. Failures of the
 * reader are rethrown as ImportFailure with the path in front, and a file without a row is refused
 * at the end.
 */
#include "structure_factor_table.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "import_failure.h"

namespace {

constexpr std::size_t PIECE_SIZE = 1 << 16;
constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Where the whole lines of text end: after its last '\n', or after a last '\r' that a '\n' cannot follow
// in the next piece. 0 when no line ends in text.
std::size_t endOfWholeLines(std::string_view text) {
    std::size_t lineEnd = text.find_last_of("\r\n");
    if (lineEnd != text.npos && text[lineEnd] == '\r' && lineEnd + 1 == text.size()) {
        // A '\r' as the last byte may be half of a "\r\n", so its line waits for the next piece:
        // "1 2\r3 4\r" gives 4, which holds back "3 4\r".
        lineEnd = lineEnd == 0 ? text.npos : text.find_last_of("\r\n", lineEnd - 1);
    }
    return lineEnd == text.npos ? 0 : lineEnd + 1;
}

}  // namespace

void readStructureFactorFile(const std::string& path, int linesToSkip,
                             const std::function<void(const tables::NumberRow&)>& takeRow) {
    const tables::TableLayout layout{.hashComments = true,
                                     .commasSeparate = true,
                                     .loneCrEndsLine = true,
                                     .textLines = tables::TextLines::headerBeforeData,
                                     .numbers = tables::NumberSpelling::decimal,
                                     .linesToSkip = linesToSkip};
    // On Linux a directory can open as a file and fail only when read, so it is named here.
    if (std::filesystem::is_directory(path)) throw ImportFailure(path + " is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ImportFailure("cannot open " + path + ": " + std::strerror(errno));

    tables::NumberTableReader reader({}, layout);
    std::string text;  // the lines not yet read: at most a piece and a part line
    bool atStart = true;
    bool anyRow = false;
    try {
        while (true) {
            std::size_t kept = text.size();
            text.resize(kept + PIECE_SIZE);
            in.read(text.data() + kept, PIECE_SIZE);
            // A short last read sets the fail bit too, so gcount() and bad() are what count here,
            // not the stream's state as a whole.
            text.resize(kept + static_cast<std::size_t>(in.gcount()));
            if (in.bad()) throw ImportFailure("cannot read " + path + ": " + std::strerror(errno));
            bool atEnd = in.eof();
            if (atStart && (text.size() >= UTF8_BYTE_ORDER_MARK.size() || atEnd)) {
                if (text.starts_with(UTF8_BYTE_ORDER_MARK)) text.erase(0, UTF8_BYTE_ORDER_MARK.size());
                atStart = false;
            }
            // At the end of the file the last line counts as whole even without a line end.
            std::size_t whole = atEnd ? text.size() : endOfWholeLines(text);
            reader.continueWith(std::string_view(text).substr(0, whole));
            while (std::optional<tables::NumberRow> row = reader.next()) {
                takeRow(*row);
                anyRow = true;
            }
            text.erase(0, whole);
            if (atEnd) break;
        }
    } catch (const tables::TableFailure& failure) {
        throw ImportFailure(path + ":" + std::to_string(failure.line) + ": " + failure.what());
    }
    if (!anyRow) {
        throw ImportFailure(path + ": no line of numbers found in " + std::to_string(reader.linesRead()) + " lines");
    }
}
