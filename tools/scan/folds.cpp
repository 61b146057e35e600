/*
 * Reads (Q, F) pairs and divides them into training and held-out points, by alternate points or by
 * bands at the end of the data. One test on a point's index decides its side, so the two sets of a
 * fold complement each other. Data can also be lengthened with points computed from a fit; the
 * measured points then come first, and a count of them marks the border. For a top band the fit is
 * made again from the points below the band, so that nothing held out shapes the training data.
 */
#include "folds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "high_q_extension.h"
#include "text_files.h"

namespace scan {

namespace {

// The top bands hold out these twelfths of the points.
constexpr int bandTwelfths[] = {1, 2, 3};
// The data the top bands need: the smallest band one point, the largest
// fit two.
constexpr std::size_t bandsMinimum = 13;

// Computed points get their text here, while points read from a file keep their own. Ten
// significant digits take at most 17 characters a number, so the pair fits the buffer.
std::string pairText(double Q, double F) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g %.10g", Q, F);
    return text;
}

// Appends without clearing, so callers pass empty vectors.
void split(const std::vector<DataPoint>& points, std::vector<double>& Q, std::vector<double>& F) {
    for (const DataPoint& p : points) {
        Q.push_back(p.Q);
        F.push_back(p.F);
    }
}

double number(const std::string& token, const std::filesystem::path& path) {
    char* end = nullptr;
    double value = std::strtod(token.c_str(), &end);
    // The whole token must be used up, so 1.5x is refused; the empty token needs its own test, as
    // strtod stops at its terminator.
    if (token.empty() || *end != '\0') throw std::runtime_error(path.string() + ": not a number: " + token);
    return value;
}

// For 13 points the bands are 1, 2 and 3 points, for 25 they are 2, 4 and 6. The count must be at
// least 1, because count - 1 is unsigned.
std::size_t bandSize(std::size_t count, int fold) {
    long size = std::lround(bandTwelfths[fold] * static_cast<double>(count - 1) / 12.0);
    return static_cast<std::size_t>(std::max(size, 1L));
}

bool heldOut(std::size_t index, std::size_t count, Folding folding, int fold) {
    // Fold 0 holds out the odd indices and trains on the even ones, so foldName's "even" and "odd"
    // name the training points.
    if (folding == Folding::evenOdd) return index % 2 != static_cast<std::size_t>(fold);
    // With 13 points and fold 2 the band is 3, so indices 10 to 12 are held out. The bands all end
    // at the last point, so a larger one contains the smaller.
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

// Leaves folding unchanged when the name is unknown.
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
    // The tokens are kept as text beside their values, so writeData gives back the digits that
    // were read.
    for (std::size_t i = 0; i < tokens.size(); i += 2)
        data.push_back({number(tokens[i], path), number(tokens[i + 1], path), tokens[i] + " " + tokens[i + 1]});
    // Four pairs leave each even-odd fold two points to train on and two held out.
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

std::vector<DataPoint> heldOutPoints(const std::vector<DataPoint>& data, std::size_t measured, Folding folding,
                                     int fold) {
    // Computed points are never held out. Cutting them off keeps the parity of the indices, and
    // makes the top bands count from the last measured point, as belowBand does.
    measured = std::min(measured, data.size());
    return heldOutPoints(std::vector<DataPoint>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(measured)),
                         folding, fold);
}

namespace {

// The measured points below a top band.
std::vector<DataPoint> belowBand(const std::vector<DataPoint>& data, std::size_t measured, int fold) {
    const std::size_t kept = measured - bandSize(measured, fold);
    return std::vector<DataPoint>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(kept));
}

// trainingPoints and trainingCount both branch on this, which keeps their answers in step.
// Even-odd folds train on alternate points of the whole data, computed ones included.
bool plainFold(const std::vector<DataPoint>& data, std::size_t measured, Folding folding) {
    return measured >= data.size() || folding == Folding::evenOdd;
}

}  // namespace

std::vector<DataPoint> trainingPoints(const std::vector<DataPoint>& data, std::size_t measured, double Rmax,
                                      Folding folding, int fold) {
    if (plainFold(data, measured, folding)) return trainingPoints(data, folding, fold);
    // The old extension is dropped along with the band, since it may rest on the points now held
    // out. With 13 measured points of 20 and fold 2, 10 remain, and the new fit extends them to
    // the Q of the twentieth.
    std::vector<DataPoint> points = belowBand(data, measured, fold);
    std::vector<double> Q, F;
    split(points, Q, F);
    physics::HighQExtension form = physics::extendToHighQ(Q, F, Rmax, data.back().Q);
    if (!form.fit.fitted)
        throw std::runtime_error("the first shell's form does not describe the training points of the fold " +
                                 foldName(folding, fold) + ": " + form.fit.refusal +
                                 "; scan the measured points alone, or with even-odd folds");
    for (std::size_t k = 0; k < form.Q.size(); ++k)
        points.push_back({form.Q[k], form.F[k], pairText(form.Q[k], form.F[k])});
    return points;
}

std::size_t trainingCount(const std::vector<DataPoint>& data, std::size_t measured, Folding folding, int fold) {
    if (plainFold(data, measured, folding)) return data.size() - heldOutIndices(data.size(), folding, fold).size();
    std::vector<double> Q, F;
    split(belowBand(data, measured, fold), Q, F);
    // Counts without fitting, so it relies on gridBeyond giving as many points as extendToHighQ
    // adds for the same Q values and end.
    return Q.size() + physics::gridBeyond(Q, data.back().Q).size();
}

ExtendedData extendedData(const std::vector<DataPoint>& data, double Rmax, double factor) {
    std::vector<double> Q, F;
    split(data, Q, F);
    // The factor scales the last Q: data ending at 20 with a factor of 1.5 are extended to 30. The
    // data must not be empty.
    physics::HighQExtension form = physics::extendToHighQ(Q, F, Rmax, factor * Q.back());
    if (!form.fit.fitted)
        throw std::runtime_error("--extend-high-q: the first shell's form does not describe the data: " +
                                 form.fit.refusal);
    // vexo's limit of points, as vexo-import refuses it, before any run is made.
    constexpr std::size_t mostPoints = 15000;
    // The limit counts measured and computed points together; exactly 15000 still pass.
    if (data.size() + form.Q.size() > mostPoints)
        throw std::runtime_error("--extend-high-q: extended, the data would have " +
                                 std::to_string(data.size() + form.Q.size()) + " points; vexo reads at most " +
                                 std::to_string(mostPoints));
    // The size is taken before the computed points are appended, so it stays the count of measured
    // points.
    ExtendedData extended{data, data.size(), physics::describeFit(form.fit)};
    for (std::size_t k = 0; k < form.Q.size(); ++k)
        extended.data.push_back({form.Q[k], form.F[k], pairText(form.Q[k], form.F[k])});
    return extended;
}

void writeData(const std::filesystem::path& path, const std::vector<DataPoint>& points) {
    std::string text;
    // Writes the stored text, not Q and F, so a point whose numbers are changed needs a new text
    // as well.
    for (const DataPoint& p : points) text += p.text + "\n";
    writeTextFile(path, text);
}

}  // namespace scan
