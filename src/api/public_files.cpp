// The readers and writers of the public API, over the files room's.

#include "files/ini_file.h"
#include "files/input_file.h"
#include "files/result_files.h"
#include "files/temp_gr_reader.h"
#include "vexo/vexo.h"

namespace vexo {

Settings sampleSettings() { return sampleIniSettings(); }

Reading<Settings> readIniFile(const std::string& path) { return readIni(path.c_str()); }

Report writeIniFile(const Settings& settings, const std::string& path) { return writeIni(path.c_str(), settings); }

Reading<FqData> readFqFile(const std::string& path) { return readInputFile(path.c_str()); }

Reading<FqData> fqFromColumns(const std::vector<double>& Q, const std::vector<double>& F, const std::string& source) {
    return fqDataOfColumns(Q, F, source);
}

Reading<std::optional<WalkStart>> readTempGrFile(const std::string& path) { return readTempGr(path.c_str()); }

WalkStart tempGrState(const Result& result) { return tempGrStateOf(result); }

}  // namespace vexo
