#pragma once
// One length of a run as a calculation of this process: what `vexo run.ini`
// does in the run directory, through the library. The result files are
// vexo's to the byte; the log holds the facts of vexo's console text.
#include <atomic>
#include <filesystem>

namespace scan {

// The exit status that vexo would give the same length: 1 finished, 2
// refused, 3 a result file not written, 128 + SIGTERM stopped by `stop`,
// 70 an error of this process (said in the error log). Reads the run's INI
// file, its data and its temp G(R) file (continued when there is one), and
// writes start.gr, final.gr, final.iff, the temp G(R) file, and the logs
// in place of vexo's standard output and error. A stop set before the walk
// begins ends the length without a result file, as a signal does vexo.
int runLengthInProcess(const std::filesystem::path& runDir, const std::atomic<bool>& stop);

}  // namespace scan
