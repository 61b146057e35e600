#include "first_shell.h"

namespace physics {

FirstShellFit fitFirstShell(const std::vector<double>&, const std::vector<double>&, double) {
    FirstShellFit fit;
    fit.refusal = "the first-shell fit is not built yet";
    return fit;
}

double firstShellF(const FirstShellFit&, double) { return 0; }

std::vector<double> truncationEstimate(const FirstShellFit&, const std::vector<double>& R) {
    return std::vector<double>(R.size(), 0.0);
}

std::vector<double> truncationBand(const FirstShellFit&, const std::vector<double>& R) {
    return std::vector<double>(R.size(), 0.0);
}

std::string describeFit(const FirstShellFit& fit) { return fit.refusal; }

}  // namespace physics
