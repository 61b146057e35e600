#include "table_fields.h"

namespace tables {

namespace {

// '\r' is among them: where it does not end lines, it is the rest of a "\r\n" or stray.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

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
void splitOnCommas(std::string_view line, std::vector<std::string_view>& fields) {
    while (!line.empty() && (isBlank(line.back()) || line.back() == ',')) line.remove_suffix(1);
    std::size_t start = 0;
    while (true) {
        std::size_t comma = line.find(',', start);
        std::string_view piece = line.substr(start, comma == std::string_view::npos ? line.npos : comma - start);
        std::size_t before = fields.size();
        splitOnBlanks(piece, fields);
        if (fields.size() == before && comma != std::string_view::npos) fields.push_back(std::string_view{});
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
}

}  // namespace

bool takeLine(std::string_view& text, const TableLayout& layout, std::string_view& line) {
    if (text.empty()) return false;
    std::size_t end = text.find_first_of(layout.loneCrEndsLine ? "\r\n" : "\n");
    line = text.substr(0, end);
    if (end == std::string_view::npos) {
        text = {};
        return true;
    }
    std::size_t next = end + 1;
    if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    text.remove_prefix(next);
    return true;
}

std::vector<std::string_view> lineFields(std::string_view line, const TableLayout& layout) {
    if (layout.hashComments) line = line.substr(0, line.find('#'));
    std::vector<std::string_view> fields;
    if (layout.commasSeparate) {
        splitOnCommas(line, fields);
    } else {
        splitOnBlanks(line, fields);
    }
    return fields;
}

}  // namespace tables
