#include "structure_factor_table.h"

#include "import_failure.h"

std::vector<tables::NumberRow> readStructureFactorTable(const std::string& text, const std::string& fileName,
                                                        int linesToSkip) {
    const tables::TableLayout layout{.hashComments = true,
                                     .commasSeparate = true,
                                     .loneCrEndsLine = true,
                                     .textLines = tables::TextLines::headerBeforeData,
                                     .numbers = tables::NumberSpelling::decimal,
                                     .linesToSkip = linesToSkip};
    try {
        tables::NumberTable table = tables::readNumberTable(text, layout);
        if (table.rows.empty()) {
            throw ImportFailure(fileName + ": no line of numbers found in " + std::to_string(table.lineCount) +
                                " lines");
        }
        return std::move(table.rows);
    } catch (const tables::TableFailure& failure) {
        throw ImportFailure(fileName + ":" + std::to_string(failure.line) + ": " + failure.what());
    }
}
