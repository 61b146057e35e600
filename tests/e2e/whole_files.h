#pragma once
// Whether the files a run left are whole, as the next run or a user reads
// them: every row there with all its numbers, every line ended.

#include <filesystem>
#include <string>
#include <vector>

namespace vexo {

// The temp G(R) file: dG, an empty line, the row "0     0", then one row
// "R     G" for each point 1..nG.
bool tempGrReadsBackWhole(const std::string& text, int nG);

// `rows` lines of `columns` numbers each, in the form of the result files.
bool rowsWhole(const std::string& text, size_t rows, int columns);

// run-info.txt: "key = value" lines, from program to norm.
bool runInfoWhole(const std::string& text);

// The files a writer creates beside a result file before renaming them.
std::vector<std::string> temporaryFiles(const std::filesystem::path& dir);

}  // namespace vexo
