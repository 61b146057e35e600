#pragma once
// The scan's result as text: one row per weight in grid order.
#include <string>
#include <vector>

#include "weight_choice.h"
#include "weight_row.h"

namespace scan {

// withTimes adds the run times, the one column that changes from scan to scan
// of the same inputs. Each fold has its columns, named by the fold.
std::string formatTable(const std::vector<WeightRow>& rows, const std::string& weightKey, const Choice& choice,
                        bool withTimes, Folding folding);

}  // namespace scan
