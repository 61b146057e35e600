#include "folds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "text_files.h"

namespace scan {

namespace {

// The top bands hold out these twelfths of the points.
constexpr int bandTwelfths[] = {1, 2, 3};
// The data the top bands need: the smallest band one point, the largest
// fit two.
constexpr std::size_t bandsMinimum = 13;

double number(const std::string& token, const std::filesystem::path& path) {
    char* end = nullptr;
    double value = std::strtod(token.c_str(), &end);
    if (token.empty() || *end != '\0') throw std::runtime_error(path.string() + ": not a number: " + token);
    return value;
}

std::size_t bandSize(std::size_t count, int fold) {
    long size = std::lround(bandTwelfths[fold] * static_cast<double>(count - 1) / 12.0);
    return static_cast<std::size_t>(std::max(size, 1L));
}

bool heldOut(std::size_t index, std::size_t count, Folding folding, int fold) {
    if (folding == Folding::evenOdd) return index % 2 != static_cast<std::size_t>(fold);
    return index + bandSize(count, fold) >= count;
}

std::vector<DataPoint> pointsHeldOut(const std::vector<DataPoint>& data, Folding folding, int fold, bool held) {
    std::vector<DataPoint> points;
    for (std::size_t i = 0; i < data.size(); ++i)
        if (heldOut(i, data.size(), folding, fold) == held) points.push_back(data[i]);
    return points;
}

}  // namespace

const char* foldingName(Folding folding) { return folding == Folding::evenOdd ? "even-odd" : "top-bands"; }

bool foldingNamed(const std::string& name, Folding& folding) {
    for (Folding f : {Folding::evenOdd, Folding::topBands})
        if (name == foldingName(f)) {
            folding = f;
            return true;
        }
    return false;
}

int foldCount(Folding folding) { return folding == Folding::evenOdd ? 2 : 3; }

std::string foldName(Folding folding, int fold) {
    if (folding == Folding::evenOdd) return fold == 0 ? "even" : "odd";
    return "band" + std::to_string(fold + 1);
}

std::vector<DataPoint> readData(const std::filesystem::path& path) {
    std::vector<std::string> tokens = readTokens(path);
    if (tokens.size() % 2 != 0) throw std::runtime_error(path.string() + ": the last Q has no F");
    std::vector<DataPoint> data;
    for (std::size_t i = 0; i < tokens.size(); i += 2)
        data.push_back({number(tokens[i], path), number(tokens[i + 1], path), tokens[i] + " " + tokens[i + 1]});
    if (data.size() < 4) throw std::runtime_error(path.string() + ": fewer than 4 (Q, F) pairs, too few for two folds");
    return data;
}

void checkFoldable(std::size_t count, Folding folding) {
    if (folding == Folding::topBands && count < bandsMinimum)
        throw std::runtime_error("the data have " + std::to_string(count) + " (Q, F) pairs, fewer than the " +
                                 std::to_string(bandsMinimum) + " that the top bands need");
}

std::vector<std::size_t> heldOutIndices(std::size_t count, Folding folding, int fold) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < count; ++i)
        if (heldOut(i, count, folding, fold)) indices.push_back(i);
    return indices;
}

std::vector<DataPoint> trainingPoints(const std::vector<DataPoint>& data, Folding folding, int fold) {
    return pointsHeldOut(data, folding, fold, false);
}

std::vector<DataPoint> heldOutPoints(const std::vector<DataPoint>& data, Folding folding, int fold) {
    return pointsHeldOut(data, folding, fold, true);
}

void writeData(const std::filesystem::path& path, const std::vector<DataPoint>& points) {
    std::string text;
    for (const DataPoint& p : points) text += p.text + "\n";
    writeTextFile(path, text);
}

}  // namespace scan
