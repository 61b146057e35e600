#pragma once
// The F(Q) data and its two folds: the even and the odd points, each an
// equally spaced grid with twice the step and so a valid input file.
#include <filesystem>
#include <string>
#include <vector>

namespace scan {

struct DataPoint {
    double Q;
    double F;
    std::string text;  // the pair as written in the data file, "Q F"
};

enum Fold { evenFold = 0, oddFold = 1 };
inline constexpr Fold folds[] = {evenFold, oddFold};
const char* foldName(Fold fold);

// Reads (Q, F) pairs the way vexo does (tokens in pairs). Throws
// std::runtime_error when the file cannot be read, a token is not a number,
// the last Q has no F, or there are fewer than four pairs (two per fold).
std::vector<DataPoint> readData(const std::filesystem::path& path);

// The points a fold trains on: index parity equal to the fold's.
std::vector<DataPoint> trainingPoints(const std::vector<DataPoint>& data, Fold fold);
// The points a fold holds out: the others.
std::vector<DataPoint> heldOutPoints(const std::vector<DataPoint>& data, Fold fold);

// One pair per line, in the data file's own spelling.
void writeData(const std::filesystem::path& path, const std::vector<DataPoint>& points);

}  // namespace scan
