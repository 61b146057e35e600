/*
 * Checks the output paths before a run and clears leftovers beside them. Both functions resolve a
 * name with writtenPath before taking its directory, as the replacing writer does, so they look
 * where its temporary files are made.
 */
#include "files/result_targets.h"

#include <sys/stat.h>

#include <cstring>
#include <set>

#include "files/file_paths.h"
#include "files/replacing_file.h"

namespace vexo {

namespace {

Report refusal(const std::string& message) { return refusalOf({message, ""}); }

}  // namespace

Report checkResultFiles(const std::string& iniFile, const std::string& dataFile,
                        const std::vector<std::string>& resultFiles) {
    for (const std::string& result : resultFiles) {
        // Asked before replacementError, which would accept a writable input file as a target.
        if (sameFile(result, iniFile))
            return refusal("The result file " + result + " is the INI file " + iniFile + ": it would be overwritten !");
        if (sameFile(result, dataFile))
            return refusal("The result file " + result + " is the data file " + dataFile +
                           ": it would be overwritten !");
        const std::string target = writtenPath(result);
        // A result that does not exist yet gives 0 here, leaving the directory to decide.
        if (const int error = replacementError(target); error != 0)
            return refusal("The result file " + result + " cannot be replaced: " + std::strerror(error) + " !");
        const std::string directory = directoryOf(target);
        // Needed for existing files too, since replacing one starts with a new file beside it.
        if (const int error = newFileError(directory); error != 0)
            return refusal("The result file " + result + " cannot be written in " + directory + ": " +
                           std::strerror(error) + " !");
    }
    return {};
}

void removeLeftoverTemporaryFiles(const std::vector<std::string>& resultFiles) {
    // A set, so that a directory shared by several results is scanned once.
    std::set<std::string> directories;
    for (const std::string& result : resultFiles) directories.insert(directoryOf(writtenPath(result)));
    for (const std::string& directory : directories) removeEndedWritersFiles(directory);
}

}  // namespace vexo
