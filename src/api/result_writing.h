#pragma once
// The files of a finished run, as the program and the library write them.

#include <string>

#include "vexo/vexo.h"

namespace vexo {

// Beside final.gr: what produced the results.
constexpr const char* RUN_INFO_FILE = "run-info.txt";

// final.gr, final.iff, the temp G(R) file and run-info.txt, each whatever
// became of the one before; a file not written is a detail. The temp G(R)
// file is kept as it was when the state holds a value that is not finite,
// since the next run could not continue from it. run-info.txt comes last, so
// that it never describes results that are not yet there. `directory`
// empty: the working directory.
Report writeEndOfRunFiles(const Result& result, const RunSource& source, const std::string& directory);

// A result file's name in `directory`; the temp G(R) file's own directory
// where its name is absolute.
std::string resultPath(const std::string& directory, const std::string& name);

}  // namespace vexo
