// Trial by trial, in the process: a walk made with a swept trial decides
// every trial as the walk made with the literal one does, leaves the
// generator where it leaves it and owes the same overflow lines, and ends in
// its state, including what no result file shows (dFacc, the window noise
// terms, the generator); also when the state is looked at only now and then,
// so that the bounded method owes the sums of several accepted moves.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/trial_tables.h"
#include "test_calculation.h"
#include "walk/sample_walk.h"
#include "walk/trial_methods.h"
#include "walk/trial_move.h"

namespace vexo {

namespace {

struct WalkCase {
    const char* name;
    WalkGrid grid;
    std::size_t sineBudget = DEFAULT_TRIAL_SINE_BUDGET;
    // Applied to the start state: the step, kappa, the weights.
    void (*adjust)(Calculation&) = [](Calculation&) {};
};

const WalkCase CASES[] = {
    {"sample grid", {290, 400, true, 0}},
    {"sines on the fly", {290, 400, true, 0}, 0},
    // Room for the sines (79 rows of 121, 76472 bytes) but not beside them
    // for the bounds' tables (953 doubles, 7624 bytes): the bounded method
    // is the lanes'.
    {"bounds beyond the budget", {120, 80, false, 0}, 80000},
    {"powR 1", {120, 80, false, 1}},
    // Only the two end points of the Q grid, and interiors of 1 to 5
    // points, shorter than a block of lanes and with every remainder.
    {"nQ 1", {1, 12, false, 0}},
    {"nQ 2", {2, 12, false, 0}},
    {"nQ 4", {4, 12, false, 0}},
    {"nQ 5", {5, 12, false, 0}},
    {"nQ 6", {6, 12, false, 0}},
    // A point at Q = 0 exactly, which chi2 leaves out: the first one, and
    // the running sums -0.5 + 0.5 and -1 + 0.5 + 0.5 inside the grid.
    {"Q = 0 first", {29, 40, false, 0, 0.0}},
    {"Q = 0 inside", {25, 40, false, 0, -0.5}},
    {"Q = 0 inside, later", {26, 40, false, 0, -1.0}},
    // About half of the moves accepted.
    {"tiny step", {290, 400, true, 0}, DEFAULT_TRIAL_SINE_BUDGET, [](Calculation& m) { m.walk.dG = 0.0005; }},
    // About three moves in four accepted, where the bounded method changes
    // between sweeping every trial of a stretch and using the bounds.
    {"acceptance near three in four",
     {120, 30, false, 0},
     DEFAULT_TRIAL_SINE_BUDGET,
     [](Calculation& m) { m.settings.kappa = 3; }},
    // ratio^0 = 1: every move is accepted unless its third draw is exactly 1.
    {"kappa 0", {290, 400, true, 0}, DEFAULT_TRIAL_SINE_BUDGET, [](Calculation& m) { m.settings.kappa = 0; }},
    // Huge steps: trial energies beyond the limit, a probability of 0.
    {"huge step", {120, 80, false, 0}, DEFAULT_TRIAL_SINE_BUDGET, [](Calculation& m) { m.walk.dG = 5; }},
    // A steep noise weight: window exponentials overflow, each with its line.
    {"steep noise weight",
     {120, 80, false, 0},
     DEFAULT_TRIAL_SINE_BUDGET,
     [](Calculation& m) { m.settings.powS = 400; }},
    // Falling energies: probabilities overflow to +inf, with the line, and
    // ratios above 1 or not a number accept with two draws.
    {"negative weights",
     {120, 80, false, 0},
     DEFAULT_TRIAL_SINE_BUDGET,
     [](Calculation& m) {
         m.weights.lambda = -m.weights.lambda;
         m.walk.dG = 0.2;
     }},
};

constexpr int TRIALS = 20000;

// What a trial decided, the bits of its probability, and where it left the
// generator and the overflow lines owed.
struct TrialRecord {
    bool accepted;
    uint64_t Ptrial;
    RandomGenerator random;
    int64_t expOverflows;
    bool operator==(const TrialRecord&) const = default;
};

// The state is looked at (settled) after every `settledEvery`-th trial and
// at the end; a trial's Ptrial is recorded only then (0 otherwise). Between
// looks the bounded method may owe the sums of several accepted moves.
std::vector<TrialRecord> walk(PassCache& cache, int settledEvery = 1) {
    prepareTrials(calc, cache);
    std::vector<TrialRecord> records;
    for (int n = 0; n < TRIALS; ++n) {
        const bool accepted = makeTrial(calc, cache);
        const bool settled = (n + 1) % settledEvery == 0 || n + 1 == TRIALS;
        if (settled) settleTrial(calc, cache);
        records.push_back(
            {accepted, settled ? std::bit_cast<uint64_t>(calc.walk.Ptrial) : 0, cache.random, calc.walk.expOverflows});
    }
    return records;
}

// The records of a walk as one looked at after every `settledEvery`-th trial has them.
std::vector<TrialRecord> lookedAtEvery(std::vector<TrialRecord> records, int settledEvery) {
    for (int n = 0; n + 1 < TRIALS; ++n)
        if ((n + 1) % settledEvery != 0) records[n].Ptrial = 0;
    return records;
}

// The first trial whose records differ, or TRIALS.
int firstDifference(const std::vector<TrialRecord>& a, const std::vector<TrialRecord>& b) {
    int first = 0;
    while (first < TRIALS && a[first] == b[first]) ++first;
    return first;
}

int acceptedCount(const std::vector<TrialRecord>& records) {
    int count = 0;
    for (const TrialRecord& record : records) count += record.accepted ? 1 : 0;
    return count;
}

int zeroProbabilityCount(const std::vector<TrialRecord>& records) {
    int count = 0;
    for (const TrialRecord& record : records) count += record.Ptrial == 0 ? 1 : 0;
    return count;
}

TEST(TrialWalk, EveryMethodDecidesEveryTrialAsTheLiteralTrialDoes) {
    for (const WalkCase& c : CASES) {
        setUpWalk(c.grid);
        c.adjust(calc);
        auto literalCache = passCacheFor(TrialMethod::literal);
        const auto start = saveWalk(*literalCache);
        const std::vector<TrialRecord> literal = walk(*literalCache);
        const auto literalEnd = saveWalk(*literalCache);
        // Enough accepted moves to exercise the install.
        EXPECT_GT(acceptedCount(literal), 50) << c.name;
        for (const MethodUnderTest& method : methodsBesideTheLiteral()) {
            auto cache = passCacheFor(method.method, method.instructions, c.sineBudget);
            restoreWalk(*start, *cache);
            const std::vector<TrialRecord> records = walk(*cache);
            EXPECT_EQ(trialSinesTabulated(cache->tables), c.sineBudget > 0) << c.name;
            const int first = firstDifference(records, literal);
            EXPECT_EQ(first, TRIALS) << c.name << ", " << method.name << ": trial " << first << " differs";
            EXPECT_TRUE(sameWalk(*literalEnd, *saveWalk(*cache))) << c.name << ", " << method.name;
            if (method.method != TrialMethod::bounded) continue;
            // Looked at now and then, after chains of owed acceptances of
            // every length.
            restoreWalk(*start, *cache);
            const int firstSeldom = firstDifference(walk(*cache, 7), lookedAtEvery(literal, 7));
            EXPECT_EQ(firstSeldom, TRIALS)
                << c.name << ", " << method.name << ", looked at seldom: trial " << firstSeldom << " differs";
            EXPECT_TRUE(sameWalk(*literalEnd, *saveWalk(*cache))) << c.name << ", " << method.name << ", seldom";
        }
    }
}

// The cases that must show their kind of trial do show it.
TEST(TrialWalk, TheCasesReachWhatTheyAreFor) {
    const auto walkOf = [](const char* name) {
        for (const WalkCase& c : CASES) {
            if (std::string(c.name) != name) continue;
            setUpWalk(c.grid);
            c.adjust(calc);
            return walk(*passCacheFor(TrialMethod::oneLane, bestLaneInstructions(), c.sineBudget));
        }
        return std::vector<TrialRecord>{};
    };
    EXPECT_GT(acceptedCount(walkOf("tiny step")), TRIALS * 4 / 10);
    EXPECT_GT(acceptedCount(walkOf("kappa 0")), TRIALS - 5);
    for (const WalkCase& c : CASES) {
        if (std::string(c.name) != "bounds beyond the budget") continue;
        setUpWalk(c.grid);
        auto cache = passCacheFor(TrialMethod::bounded, bestLaneInstructions(), c.sineBudget);
        prepareTrials(calc, *cache);
        EXPECT_TRUE(trialSinesTabulated(cache->tables));
        EXPECT_FALSE(cache->bounds.tabulated);
        const std::size_t sinesAndBounds = (79 * 121 + 953) * sizeof(double);
        cache->tables.budget = sinesAndBounds - 1;
        prepareTrials(calc, *cache);
        EXPECT_FALSE(cache->bounds.tabulated);
        cache->tables.budget = sinesAndBounds;
        prepareTrials(calc, *cache);
        EXPECT_TRUE(cache->bounds.tabulated);
    }
    // The bounded method both sweeps whole stretches and lets the bounds
    // decide others.
    for (const WalkCase& c : CASES) {
        if (std::string(c.name) != "acceptance near three in four") continue;
        setUpWalk(c.grid);
        c.adjust(calc);
        auto cache = passCacheFor(TrialMethod::bounded);
        prepareTrials(calc, *cache);
        int stretches[2] = {0, 0};
        for (int n = 0; n < TRIALS; ++n) {
            const bool stretchEnds = makeTrial(calc, *cache) && calc.walk.nAccepted % calc.grid.nG == 0;
            if (stretchEnds) ++stretches[cache->bounds.deciding ? 1 : 0];
        }
        EXPECT_GT(stretches[0], 10);
        EXPECT_GT(stretches[1], 10);
    }
    // Chains of owed acceptances of every length that stays owed.
    for (const WalkCase& c : CASES) {
        if (std::string(c.name) != "sample grid") continue;
        setUpWalk(c.grid);
        auto cache = passCacheFor(TrialMethod::bounded);
        prepareTrials(calc, *cache);
        int owedAfter[MAX_OWED_MOVES] = {};
        for (int n = 0; n < TRIALS; ++n) {
            makeTrial(calc, *cache);
            ++owedAfter[cache->owed.count];
        }
        for (int count = 1; count < owedMovesSweptTogether(cache->instructions); ++count)
            EXPECT_GT(owedAfter[count], 100) << count;
    }
    EXPECT_GT(zeroProbabilityCount(walkOf("huge step")), TRIALS / 2);
    EXPECT_GT(walkOf("steep noise weight").back().expOverflows, 0);
    EXPECT_GT(walkOf("negative weights").back().expOverflows, 0);
}

}  // namespace

}  // namespace vexo
