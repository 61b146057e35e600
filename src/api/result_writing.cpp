#include "api/result_writing.h"

#include <cmath>

#include "files/result_files.h"

namespace vexo {

namespace {

bool stateIsFinite(const WalkStart& state) {
    if (!std::isfinite(state.dG)) return false;
    for (double G : state.G)
        if (!std::isfinite(G)) return false;
    return true;
}

}  // namespace

std::string resultPath(const std::string& directory, const std::string& name) {
    if (directory.empty() || (!name.empty() && name.front() == '/')) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

Report writeEndOfRunFiles(const Result& result, const std::string& directory) {
    Report report = writeFinalGr(resultPath(directory, "final.gr").c_str(), result);
    report.add(writeFinalIff(resultPath(directory, "final.iff").c_str(), result));
    const std::string tempGr = resultPath(directory, result.settings.Name_of_temp_GR_file);
    if (stateIsFinite(result.last))
        report.add(writeTempGr(tempGr.c_str(), result));
    else
        report.details.push_back("the state holds a value that is not finite: " + tempGr + " is kept as it was");
    return report;
}

Report writeResults(const Result& result, const std::string& directory) {
    if (result.end == RunEnd::refused) return refusalOf({"A refused calculation has no result files !", ""});
    Report report = writeStartGr(resultPath(directory, "start.gr").c_str(), result);
    report.add(writeEndOfRunFiles(result, directory));
    return report;
}

}  // namespace vexo
