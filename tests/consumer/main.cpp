// A program of another project, built against the installed library.
// Without arguments it prints the library's version; with an INI file, an
// F(Q) file and a number of accepted steps it also reconstructs from them,
// prints the accepted steps and writes the result files here.
#include <cstdio>
#include <cstdlib>

#include "vexo/vexo.h"

namespace {

// As vexo does: the message on standard output, the details on standard error.
void print(const vexo::Report& report) {
    for (const auto& line : report.refusal) std::printf("%s\n", line.c_str());
    for (const auto& line : report.details) std::fprintf(stderr, "vexo: %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("vexo %s\n", vexo::version());
    if (argc == 1) return 0;
    if (argc != 4) {
        std::fprintf(stderr, "usage: vexo-consumer [INI-FILE F(Q)-FILE NMCS]\n");
        return 2;
    }
    vexo::Reading<vexo::Settings> ini = vexo::readIniFile(argv[1]);
    vexo::Reading<vexo::FqData> fq = vexo::readFqFile(argv[2]);
    print(ini.report);
    print(fq.report);
    if (ini.report.refused() || fq.report.refused()) return 2;

    ini.value.NMCS = std::atoi(argv[3]);
    vexo::Result result = vexo::reconstruct(ini.value, fq.value);
    print(result.report);
    if (result.end != vexo::RunEnd::finished) return 2;
    std::printf("accepted %lld of %d\n", static_cast<long long>(result.accepted), ini.value.NMCS);
    vexo::Report written = vexo::writeResults(result, ".");
    print(written);
    return written.details.empty() ? 0 : 3;
}
