#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "api/calculation_start.h"
#include "api/run_checks.h"
#include "prob/probability.h"
#include "vexo/vexo.h"
#include "walk/pass_cache.h"
#include "walk/trial_move.h"
#include "walk/walk_loop.h"

namespace vexo {

namespace {

using Clock = std::chrono::steady_clock;

// The clock is read once in this many passes: a pass takes far less than a
// microsecond, and an observer asks for tenths of a second.
constexpr int64_t PASSES_BETWEEN_CLOCK_READINGS = 256;

// Sees the walk for a caller of the library: the stop request, the observer
// at its interval, and the notes as details of the result.
class ObservingWatcher : public WalkWatcher {
public:
    ObservingWatcher(Calculation& calc, const ReconstructOptions& options)
        : calc_(calc),
          options_(options),
          interval_(
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.observerInterval))) {}

    bool stopRequested() const { return stopped_; }
    const Report& notes() const { return notes_; }
    int64_t overflows() const { return overflows_; }

    bool stopBeforePass() override {
        if (options_.stopRequest != nullptr && options_.stopRequest->load(std::memory_order_relaxed)) stopped_ = true;
        return stopped_;
    }

    bool lastPassAfter(PassCache& cache) override {
        ++passes_;
        if (options_.observer && passes_ % PASSES_BETWEEN_CLOCK_READINGS == 0) {
            const Clock::time_point now = Clock::now();
            if (now - lastObserved_ >= interval_) {
                lastObserved_ = now;
                settleAcceptedMoves(calc_, cache);
                observe(passes_ - 1);
            }
        }
        return false;
    }

    void trialMade() override {
        overflows_ += calc_.walk.expOverflows;
        calc_.walk.expOverflows = 0;
    }

    void accepted(const LoopCounters&) override {}
    void stepAdapted() override {}
    void standstill(const std::string& note) override { notes_.details.push_back(note.substr(6)); }
    void thermalisationEnded() override {}

    void observe(int64_t passes) const {
        if (!options_.observer) return;
        Progress progress;
        progress.accepted = calc_.walk.nAccepted;
        progress.passes = passes;
        progress.NMCS = calc_.settings.NMCS;
        progress.thermalising = calc_.walk.thermalising != 0;
        progress.energy = -std::log(calc_.walk.Pcur);
        // From Fcalc, which holds the current state's F(Q) between passes
        // whatever the method, and is only read.
        progress.chi2 = calc_.weights.lambda * chi2Q(calc_);
        progress.dG = calc_.walk.dG;
        options_.observer(progress);
    }

private:
    Calculation& calc_;
    const ReconstructOptions& options_;
    Clock::duration interval_;
    Clock::time_point lastObserved_ = Clock::now();
    int64_t passes_ = 0;
    int64_t overflows_ = 0;
    bool stopped_ = false;
    Report notes_;
};

// The steps before the first pass; a refused report leaves calc unusable.
// With `kept`, the transform's sines of the start stay there for the result.
Report startCalculation(Calculation& calc, const Settings& settings, const FqData& data,
                        const std::optional<WalkStart>& start, TransformSines* kept = nullptr) {
    Report report = setUpCalculation(calc, settings, data);
    if (report.refused()) return report;
    if (start) {
        report.add(continueFrom(calc, *start, "the start state"));
    } else {
        report.add(checkGrid(calc, "the INI file"));
        if (!report.refused()) startFromDirectTransform(calc);
    }
    if (report.refused()) return report;
    report.add(prepareWeights(calc, kept));
    return report;
}

std::string overflowDetail(int64_t count) {
    return "Overflow range error in exp: " + std::to_string(count) + (count == 1 ? " time" : " times");
}

}  // namespace

Report checkCalculation(const Settings& settings, const FqData& data, const std::optional<WalkStart>& start) {
    auto calc = std::make_unique<Calculation>();
    return startCalculation(*calc, settings, data, start);
}

Result reconstruct(const Settings& settings, const FqData& data, const ReconstructOptions& options) {
    auto calc = std::make_unique<Calculation>();
    TransformSines kept;
    Report report = startCalculation(*calc, settings, data, options.start, &kept);
    int64_t overflows = calc->walk.expOverflows;
    calc->walk.expOverflows = 0;
    if (report.refused()) {
        Result refused;
        refused.settings = settings;
        refused.report = report;
        return refused;
    }
    auto cache = std::make_unique<PassCache>();
    ObservingWatcher watcher(*calc, options);
    const int64_t passes = runWalk(*calc, *cache, watcher);
    watcher.observe(passes);
    overflows += watcher.overflows();
    formAverage(*calc, &kept);
    Result result = resultOf(*calc, settings, passes, watcher.stopRequested() ? RunEnd::stopped : RunEnd::finished);
    report.add(watcher.notes());
    if (overflows > 0) report.details.push_back(overflowDetail(overflows));
    result.report = report;
    return result;
}

}  // namespace vexo
