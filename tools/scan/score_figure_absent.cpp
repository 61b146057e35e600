// drawScoreFigure for a vexo-scan built without cairo: the scan and its
// table are the same, and the user learns why there is no figure.
#include <cstdio>

#include "score_figure.h"

namespace scan {

bool drawScoreFigure(const std::vector<WeightRow>&, const Choice&, const std::string&, bool,
                     const std::filesystem::path&, const std::filesystem::path&) {
    std::printf("figure: left out, this vexo-scan was built without cairo\n");
    return false;
}

}  // namespace scan
