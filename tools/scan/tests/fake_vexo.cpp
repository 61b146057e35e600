// Stands in for vexo in the scan's tests: reads an INI and its data the way
// vexo does, and writes plausible result files whose quality depends on lambda,
// so that the held-out score has a minimum inside the grid. A few values of
// lambda select the other ways a run can end.
//
// Like vexo it continues from its temp G(R) file, which here holds the number
// of lengths run so far. FAKE_VEXO_DRIFT (comma-separated amplitudes, the last
// one repeated) adds a drift to G(R) at each length, so that a test sets how
// the held-out score changes from one length to the next.
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.141592654;
constexpr double failingLambda = 13;   // refused like an input vexo cannot use
constexpr double waitingLambda = 77;   // runs until it is stopped by a signal
constexpr double restlessLambda = 55;  // its drift changes sign at every length: it never settles

void writeRows(const char* name, const std::vector<std::vector<double>>& rows) {
    FILE* file = std::fopen(name, "w");
    for (const std::vector<double>& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) std::fprintf(file, c ? "     %g" : "%g", row[c]);
        std::fputc('\n', file);
    }
    std::fclose(file);
}

// The drift amplitude of the given length (1 for the first).
double driftOf(int length) {
    const char* list = std::getenv("FAKE_VEXO_DRIFT");
    double amplitude = 0;
    for (int n = 1; list && *list && n <= length; ++n) {
        char* end = nullptr;
        amplitude = std::strtod(list, &end);
        list = *end == ',' ? end + 1 : end;
    }
    return amplitude;
}

int lengthsBefore(const std::string& tempName) {
    std::ifstream temp(tempName);
    int lengths = 0;
    return temp >> lengths ? lengths : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::puts("fake vexo");
    if (argc < 2) return 0;
    std::ifstream ini(argv[1]);
    std::string key, dataName, tempName;
    double value[14] = {};
    ini >> key >> dataName >> key >> tempName;
    for (double& v : value) ini >> key >> v;
    if (!ini) {
        std::printf("Could not find ini file: %s\n", argv[1]);
        return 0;
    }
    double dR = value[0], Rmax = value[1], lambda = value[2], ro0 = value[13];
    if (lambda == failingLambda) {
        std::puts("Too much points for G(R) !");
        std::fputs("vexo: fake refusal of lambda 13\n", stderr);
        return 2;  // a refusal
    }
    std::ifstream data(dataName);
    std::vector<double> Q, F;
    for (double q, f; data >> q >> f;) {
        Q.push_back(q);
        F.push_back(f);
    }
    if (Q.size() < 2) {
        std::printf("Could not find input file: %s\n", dataName.c_str());
        return 0;
    }
    int status = 1;
    if (lambda == waitingLambda) {
        sigset_t stop;
        sigemptyset(&stop);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop, s);
        sigprocmask(SIG_BLOCK, &stop, nullptr);
        std::ofstream("waiting") << "1\n";
        int signal = 0;
        sigwait(&stop, &signal);
        status = 128 + signal;
    }

    int nQ = static_cast<int>(Q.size()) - 1;
    double dQ = (Q[nQ] - Q[0]) / nQ;
    int nG = static_cast<int>(std::floor(Rmax / dR));
    double shrink = lambda / (lambda + 3);
    int length = lengthsBefore(tempName) + 1;
    double drift = driftOf(length) * (lambda == restlessLambda && length % 2 ? -1 : 1);
    std::vector<double> Gstart(nG + 1, 0.0), G(nG + 1, 0.0);
    for (int i = 1; i < nG; ++i) {
        double R = i * dR, sum = 0;
        for (int j = 0; j <= nQ; ++j) sum += (j == 0 || j == nQ ? 0.5 : 1.0) * F[j] * std::sin((Q[0] + j * dQ) * R);
        Gstart[i] = 2 / pi * dQ * sum;
        G[i] = shrink * Gstart[i] + 1e-3 * lambda * std::sin(7 * R) + drift * std::sin(3 * R);
    }
    std::vector<std::vector<double>> finalGr{{0, 0, 0, 0}}, startGr{{0, 0, 0}}, finalIff,
        temp{{static_cast<double>(length)}};
    for (int i = 1; i <= nG; ++i) {
        double R = i * dR, norm = 4 * pi * ro0 * R;
        finalGr.push_back({R, G[i], G[i] - Gstart[i], G[i] / norm + 1});
        startGr.push_back({R, Gstart[i], Gstart[i] / norm + 1});
        temp.push_back({R, G[i]});
    }
    for (int j = 0; j <= nQ; ++j) {
        double q = Q[0] + j * dQ, sum = 0;
        for (int i = 1; i < nG; ++i) sum += G[i] * std::sin(q * (i * dR));
        finalIff.push_back({q, dR * sum, dR * sum - F[j]});
    }
    writeRows("start.gr", startGr);
    writeRows("final.gr", finalGr);
    writeRows("final.iff", finalIff);
    writeRows(tempName.c_str(), temp);
    std::puts("fake run done");
    return status;
}
