#pragma once
// The F(Q) data and how a scan splits it into folds, each a training set
// that vexo fits and the held-out points its G(R) must predict.
//   even-odd: two folds, the even and the odd points, each an equally spaced
//     grid with twice the step and so a valid input file; each predicts the
//     points between its own.
//   top-bands: three folds, all points but the top 1/12, 2/12 and 3/12 of
//     them; each predicts the band above its own Q range, as the full fit
//     must carry the data past Qmax for G(R) to be free of truncation ripples.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace scan {

struct DataPoint {
    double Q;
    double F;
    std::string text;  // the pair as written in the data file, "Q F"
};

enum class Folding { evenOdd, topBands };
const char* foldingName(Folding folding);
// Whether name is a folding's name; sets folding when it is.
bool foldingNamed(const std::string& name, Folding& folding);

int foldCount(Folding folding);
// "even", "odd"; "band1" .. "band3".
std::string foldName(Folding folding, int fold);

// Reads (Q, F) pairs the way vexo does (tokens in pairs). Throws
// std::runtime_error when the file cannot be read, a token is not a number,
// the last Q has no F, or there are fewer than four pairs (two per fold).
std::vector<DataPoint> readData(const std::filesystem::path& path);

// Throws std::runtime_error when the data are too few for the folding's
// folds: each needs two points to fit and one to predict.
void checkFoldable(std::size_t count, Folding folding);

// The indices of the points a fold holds out, in increasing order.
std::vector<std::size_t> heldOutIndices(std::size_t count, Folding folding, int fold);
// The points a fold trains on, and those it holds out.
std::vector<DataPoint> trainingPoints(const std::vector<DataPoint>& data, Folding folding, int fold);
std::vector<DataPoint> heldOutPoints(const std::vector<DataPoint>& data, Folding folding, int fold);

// Data whose points beyond the first `measured` are the first shell's form
// (vexo-import --extend-high-q, or the scan's own extension): the folds hold
// out measured points only, so no weight is scored on the form. An even-odd
// fold trains on its parity of every point; a top band trains on the measured
// points below it and the form of its own fit to them (fitFirstShell, R range
// up to Rmax) on their grid up to the data's last Q, so that its run never
// sees the band's measured values through the form fitted to them.
// With measured equal to data.size() these are the plain folds above.
std::vector<DataPoint> heldOutPoints(const std::vector<DataPoint>& data, std::size_t measured, Folding folding,
                                     int fold);
// Throws std::runtime_error when a top band's fit is refused.
std::vector<DataPoint> trainingPoints(const std::vector<DataPoint>& data, std::size_t measured, double Rmax,
                                      Folding folding, int fold);
// How many points trainingPoints gives, without fitting.
std::size_t trainingCount(const std::vector<DataPoint>& data, std::size_t measured, Folding folding, int fold);

struct ExtendedData {
    std::vector<DataPoint> data;  // the measured points, then the form's
    std::size_t measured;
    std::string fit;  // describeFit of the form's fit
};
// The data carried by the first shell's form up to factor times their last Q.
// Throws std::runtime_error with the fit's refusal.
ExtendedData extendedData(const std::vector<DataPoint>& data, double Rmax, double factor);

// One pair per line, in the data file's own spelling.
void writeData(const std::filesystem::path& path, const std::vector<DataPoint>& points);

}  // namespace scan
