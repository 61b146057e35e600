#include "api/result_writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <ctime>

#include "files/ini_file.h"
#include "files/input_file.h"
#include "files/number_format.h"
#include "files/replacing_file.h"
#include "files/result_files.h"
#include "files/sha256.h"

namespace vexo {

namespace {

bool stateIsFinite(const WalkStart& state) {
    if (!std::isfinite(state.dG)) return false;
    for (double G : state.G)
        if (!std::isfinite(G)) return false;
    return true;
}

// A value runs to the end of its line: a name with a line break or another
// control character (or a backslash, the escape itself) is escaped as \xHH.
std::string escapedName(const std::string& name) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            text += "\\x";
            text += DIGITS[byte >> 4];
            text += DIGITS[byte & 15];
        } else {
            text += c;
        }
    }
    return text;
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char text[32];
    if (gmtime_r(&now, &utc) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0)
        return "unknown";
    return text;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

Report provenanceRefusal(const std::string& message, const std::string& detail = {}) {
    return refusalOf({message + " !", ""}, detail);
}

// The size and digest of a regular file; a FIFO or a device is never read,
// since reading it again would wait or take other bytes than the run did.
Reading<FileDigest> regularFileDigest(const std::string& path) {
    Reading<FileDigest> reading;
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return {{}, provenanceRefusal("The data file " + path + " cannot be read: " + std::strerror(errno))};
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        return {{}, provenanceRefusal("The data file " + path + " is not a regular file: it has no checksum")};
    }
    reading.value = digestOfDescriptor(descriptor);
    close(descriptor);
    if (reading.value.error != 0)
        reading.report =
            provenanceRefusal("The data file " + path + " cannot be read: " + std::strerror(reading.value.error));
    return reading;
}

// The file read as the calculation reads its data, between two digests that
// must agree: the values are then those of the bytes the digest names.
template <class SameData>
Reading<DataProvenance> provenanceOf(const std::string& path, const SameData& sameData) {
    const Reading<FileDigest> before = regularFileDigest(path);
    if (before.report.refused()) return {{}, before.report};
    const Reading<FqData> data = readInputFile(path.c_str());
    if (data.report.refused()) return {{}, data.report};
    const Reading<FileDigest> after = regularFileDigest(path);
    if (after.report.refused()) return {{}, after.report};
    if (after.value.sha256 != before.value.sha256 || after.value.size != before.value.size)
        return {{}, provenanceRefusal("The data file " + path + " changed while it was read")};
    if (!sameData(data.value))
        return {{}, provenanceRefusal("The data file " + path + " does not hold the data of this calculation")};
    DataProvenance provenance;
    provenance.file = path;
    provenance.size = after.value.size;
    provenance.sha256 = after.value.sha256;
    provenance.Qmin = data.value.Qmin;
    provenance.Qmax = data.value.Qmax;
    provenance.dQ = data.value.dQ;
    provenance.points = static_cast<std::int64_t>(data.value.F.size());
    return {provenance, {}};
}

class InfoLines {
public:
    void add(const char* key, const std::string& value) {
        text_ += key;
        text_ += " = ";
        text_ += value;
        text_ += '\n';
    }
    // A provenance file is read by programs, and six digits would not tell two runs apart.
    void add(const char* key, double value) { add(key, roundTripText(value)); }
    void add(const char* key, std::int64_t value) { add(key, std::to_string(value)); }
    void add(const char* key, std::int32_t value) { add(key, std::to_string(value)); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

std::string endOf(const Result& result, const RunSource& source) {
    if (!source.end.empty()) return source.end;
    return result.end == RunEnd::stopped ? "stopped on request" : "NMCS reached";
}

}  // namespace

std::string resultPath(const std::string& directory, const std::string& name) {
    if (directory.empty() || (!name.empty() && name.front() == '/')) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

Reading<DataProvenance> dataProvenance(const std::string& path, const FqData& data) {
    return provenanceOf(path, [&data](const FqData& file) {
        return sameBits(file.Qmin, data.Qmin) && sameBits(file.Qmax, data.Qmax) && sameBits(file.dQ, data.dQ) &&
               sameBits(file.F, data.F);
    });
}

Reading<DataProvenance> dataProvenance(const std::string& path, const Result& result) {
    return provenanceOf(path, [&result](const FqData& file) {
        if (!sameBits(file.F, result.F) || result.Q.size() != file.F.size()) return false;
        // The result's Q column, formed as the calculation forms it.
        for (std::size_t j = 0; j < result.Q.size(); ++j)
            if (!sameBits(static_cast<int32_t>(j) * file.dQ + file.Qmin, result.Q[j])) return false;
        return true;
    });
}

std::string runInfoText(const Result& result, const RunSource& source) {
    InfoLines lines;
    lines.add("program", escapedName(source.program));
    lines.add("version", std::string(version()));
    lines.add("date", utcNow());
    // The settings as the walk used them: a continuation on the temp G(R)
    // file's own grid took dR and Rmax from it.
    Settings used = result.settings;
    used.dR = result.dR;
    used.Rmax = result.last.Rmax;
    const IniTexts values = iniValueTexts(used);
    // Only the two names can hold what needs escaping; a number's text passes unchanged.
    for (int field = 0; field < INI_PAIR_COUNT; ++field) lines.add(INI_KEYS[field].c_str(), escapedName(values[field]));
    if (source.data) {
        const DataProvenance& data = *source.data;
        lines.add("data_file", escapedName(data.file));
        lines.add("data_size", std::to_string(data.size));
        lines.add("data_sha256", data.sha256);
        lines.add("Q_first", data.Qmin);
        lines.add("Q_last", data.Qmax);
        lines.add("Q_step", data.dQ);
        lines.add("Q_points", data.points);
    } else {
        const auto points = static_cast<std::int64_t>(result.Q.size());
        const double first = points > 0 ? result.Q.front() : 0;
        const double last = points > 0 ? result.Q.back() : 0;
        lines.add("Q_first", first);
        lines.add("Q_last", last);
        lines.add("Q_step", points > 1 ? (last - first) / static_cast<double>(points - 1) : 0.0);
        lines.add("Q_points", points);
    }
    lines.add("accepted", result.accepted);
    lines.add("passes", result.passes);
    lines.add("end", endOf(result, source));
    lines.add("chi2", result.chi2);
    lines.add("noise", result.noise);
    lines.add("density", result.density);
    lines.add("norm", result.norm);
    return lines.text();
}

Report writeRunInfo(const Result& result, const RunSource& source, const std::string& directory) {
    if (result.end == RunEnd::refused) return refusalOf({"A refused calculation has no result files !", ""});
    const std::string text = runInfoText(result, source);
    return writeFileReplacing(resultPath(directory, RUN_INFO_FILE).c_str(),
                              [&text](FILE* out) { std::fwrite(text.data(), 1, text.size(), out); });
}

Report writeEndOfRunFiles(const Result& result, const RunSource& source, const std::string& directory) {
    Report report = writeFinalGr(resultPath(directory, "final.gr").c_str(), result);
    report.add(writeFinalIff(resultPath(directory, "final.iff").c_str(), result));
    const std::string tempGr = resultPath(directory, result.settings.Name_of_temp_GR_file);
    if (stateIsFinite(result.last))
        report.add(writeTempGr(tempGr.c_str(), result));
    else
        report.details.push_back("the state holds a value that is not finite: " + tempGr + " is kept as it was");
    report.add(writeRunInfo(result, source, directory));
    return report;
}

Report writeResults(const Result& result, const std::string& directory, const RunSource& source) {
    if (result.end == RunEnd::refused) return refusalOf({"A refused calculation has no result files !", ""});
    Report report = writeStartGr(resultPath(directory, "start.gr").c_str(), result);
    report.add(writeEndOfRunFiles(result, source, directory));
    return report;
}

Report writeResults(const Result& result, const std::string& directory) {
    return writeResults(result, directory, RunSource{});
}

}  // namespace vexo
