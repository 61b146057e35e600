#pragma once
// result.gr: the final result of a scan as one file to pass on. A '#' header
// says where it came from (the program, the inputs, the grid and the choice,
// the final run, the replicas and the warnings of the checks), and its
// columns R, G, sigma noise, sigma total and g read with numpy.loadtxt as
// they stand.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "replicas.h"
#include "scan_checks.h"

namespace scan {

inline constexpr const char* sharedResultFile = "result.gr";

// The lines of the header after the first, each "what: value", in order.
struct Provenance {
    std::string program;  // "vexo-scan 1.2.3"
    std::vector<std::pair<std::string, std::string>> lines;
    std::vector<Warning> warnings;
};

// The sigma columns of final-sigma.gr: R, G, sigma noise and, in four
// columns, sigma total; with three, the total is the noise.
struct SigmaColumns {
    std::vector<double> R, noise, total;
};
// Throws std::runtime_error naming the file when a row has fewer than three
// numbers or a value is not finite.
SigmaColumns readSigmaColumns(const std::filesystem::path& path);

// The whole file. final is final.gr; without sigma both sigma columns are
// nan, and sigmaAbsent says why in the header. Throws std::runtime_error
// when sigma is not on final's R grid.
std::string sharedResultText(const Provenance& provenance, const GrColumns& final, double dR, double ro0,
                             const std::optional<SigmaColumns>& sigma, const std::string& sigmaAbsent);

// The date and time now, in UTC, as the header gives it.
std::string utcNow();

// The data checksum line of the run-info.txt that vexo writes beside its
// results, when there is one.
std::optional<std::string> runInfoChecksum(const std::filesystem::path& runDir);

}  // namespace scan
