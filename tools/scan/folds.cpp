#include "folds.h"

#include <cstdlib>
#include <stdexcept>

#include "text_files.h"

namespace scan {

const char* foldName(Fold fold) { return fold == evenFold ? "even" : "odd"; }

namespace {

double number(const std::string& token, const std::filesystem::path& path) {
    char* end = nullptr;
    double value = std::strtod(token.c_str(), &end);
    if (token.empty() || *end != '\0') throw std::runtime_error(path.string() + ": not a number: " + token);
    return value;
}

std::vector<DataPoint> pointsOfParity(const std::vector<DataPoint>& data, std::size_t parity) {
    std::vector<DataPoint> points;
    for (std::size_t i = parity; i < data.size(); i += 2) points.push_back(data[i]);
    return points;
}

}  // namespace

std::vector<DataPoint> readData(const std::filesystem::path& path) {
    std::vector<std::string> tokens = readTokens(path);
    if (tokens.size() % 2 != 0) throw std::runtime_error(path.string() + ": the last Q has no F");
    std::vector<DataPoint> data;
    for (std::size_t i = 0; i < tokens.size(); i += 2)
        data.push_back({number(tokens[i], path), number(tokens[i + 1], path), tokens[i] + " " + tokens[i + 1]});
    if (data.size() < 4) throw std::runtime_error(path.string() + ": fewer than 4 (Q, F) pairs, too few for two folds");
    return data;
}

std::vector<DataPoint> trainingPoints(const std::vector<DataPoint>& data, Fold fold) {
    return pointsOfParity(data, fold == evenFold ? 0 : 1);
}

std::vector<DataPoint> heldOutPoints(const std::vector<DataPoint>& data, Fold fold) {
    return pointsOfParity(data, fold == evenFold ? 1 : 0);
}

void writeData(const std::filesystem::path& path, const std::vector<DataPoint>& points) {
    std::string text;
    for (const DataPoint& p : points) text += p.text + "\n";
    writeTextFile(path, text);
}

}  // namespace scan
