/*
 * Builds the text of the shared result from columns already in memory and returns it as a string;
 * writing it out is left to the caller. The sigma columns are read and checked first, then paired
 * row by row with the final G(R), so both must share one R grid. Problems with the sigma data are
 * thrown as errors, while a lacking checksum is just an empty optional.
 */
#include "shared_result.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include "text_files.h"

namespace scan {

namespace {

// A header line must stay one line: a control character in a path or a
// message is spelled out.
std::string oneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        // The cast keeps UTF-8 bytes intact: as a signed char, a byte from 0x80 up would be
        // negative and pass for a control character.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            line += c;
            continue;
        }
        // An escape takes four characters and the terminator: a newline becomes \x0a.
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
        line += escape;
    }
    return line;
}

std::string lowered(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

SigmaColumns readSigmaColumns(const std::filesystem::path& path) {
    SigmaColumns sigma;
    for (const tables::NumberRow& row : readNumberRows(path)) {
        if (row.values.size() < 3)
            throw std::runtime_error(path.string() + ":" + std::to_string(row.line) + ": expected R, G, sigma");
        for (double value : row.values)
            if (!std::isfinite(value))
                throw std::runtime_error(path.string() + ":" + std::to_string(row.line) + ": a value is not finite");
        // The second column, G, is not kept: the shared file takes G from final.gr.
        sigma.R.push_back(row.values[0]);
        sigma.noise.push_back(row.values[2]);
        sigma.total.push_back(row.values.size() >= 4 ? row.values[3] : row.values[2]);
    }
    return sigma;
}

std::string sharedResultText(const Provenance& provenance, const GrColumns& final, double dR, double ro0,
                             const std::optional<SigmaColumns>& sigma, const std::string& sigmaAbsent) {
    // Equal lengths must be settled before the loop below, which indexes the sigma columns with
    // final's row number.
    if (sigma && sigma->R.size() != final.R.size())
        throw std::runtime_error("final-sigma.gr has " + std::to_string(sigma->R.size()) + " rows, final.gr " +
                                 std::to_string(final.R.size()));
    std::string text = "# " + oneLine(provenance.program) + ": the final result of a scan\n";
    for (const auto& [what, value] : provenance.lines) text += "# " + oneLine(what) + ": " + oneLine(value) + "\n";
    if (!sigma) text += "# sigma noise, sigma total: nan, " + oneLine(sigmaAbsent) + "\n";
    if (provenance.warnings.empty()) text += "# warnings: none\n";
    for (const Warning& warning : provenance.warnings)
        text += "# warning " + warning.name + ": " + oneLine(warning.text) + "\n";
    text += "# R G sigma_noise sigma_total g\n";
    for (std::size_t i = 0; i < final.R.size(); ++i) {
        // The tolerance is absolute near R = 0 and relative at large R: at R = 9 it is 1e-5.
        // Negating <= makes a nan in either R a mismatch too, where a plain > would let it
        // through.
        if (sigma && !(std::fabs(sigma->R[i] - final.R[i]) <= 1e-6 * (1 + std::fabs(final.R[i]))))
            throw std::runtime_error("final-sigma.gr's R " + std::to_string(sigma->R[i]) + " is not final.gr's " +
                                     std::to_string(final.R[i]));
        const double noise = sigma ? sigma->noise[i] : std::nan("");
        const double total = sigma ? sigma->total[i] : std::nan("");
        char line[160];
        std::snprintf(line, sizeof line, "%.10g %.10g %.6g %.6g %.6g\n", final.R[i], final.G[i], noise, total,
                      pairDistribution(final.G[i], i, dR, ro0));
        text += line;
    }
    return text;
}

std::string utcNow() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

std::optional<std::string> runInfoChecksum(const std::filesystem::path& runDir) {
    std::ifstream in(runDir / "run-info.txt");
    // When the file cannot be opened the first getline fails, and the result is nullopt.
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = lowered(line.substr(0, equals));
        // Only the text before '=' is searched, in lower case; the first match is returned whole,
        // in its own spelling.
        if (key.find("sha256") != std::string::npos || key.find("checksum") != std::string::npos) return line;
    }
    return std::nullopt;
}

}  // namespace scan
