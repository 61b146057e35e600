#include "files/ini_file.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

#include "files/ini_layout.h"
#include "files/replacing_file.h"
#include "files/token_reader.h"
#include "model/model_state.h"

namespace vexo {

namespace {

using IniField = std::variant<std::string ModelState::*, double ModelState::*, int32_t ModelState::*>;

// The fields that the pairs set, in the order of INI_KEYS.
const IniField INI_FIELDS[INI_PAIR_COUNT] = {
    &ModelState::Name_of_input_file,
    &ModelState::Name_of_temp_GR_file,
    &ModelState::dR,
    &ModelState::Rmax,
    &ModelState::lambda,
    &ModelState::miu,
    &ModelState::gamma,
    &ModelState::delta,
    &ModelState::kappa,
    &ModelState::NMCS,
    &ModelState::dG,
    &ModelState::powR,
    &ModelState::powS,
    &ModelState::Key_to_use_constrain,
    &ModelState::Rdown,
    &ModelState::ro0,
};

constexpr int GRID_PAIR_COUNT = 4;  // the pairs read before the grid test

std::string pairName(int index) { return "pair " + std::to_string(index + 1) + " `" + INI_KEYS[index] + "`"; }

std::string unreadPairDetail(const TokenReader& in, const char* fileName, int index, ReadStatus keyStatus) {
    std::string file = std::string("ini file ") + fileName;
    if (in.status() == ReadStatus::failed)
        return file + ": " + pairName(index) + ": " + in.failureText() + "; this value and all later ones keep 0";
    if (keyStatus == ReadStatus::endOfFile)
        return file + " ends after pair " + std::to_string(index) + " of " + std::to_string(INI_PAIR_COUNT) +
               "; the remaining values keep 0";
    return file + " ends before the value of " + pairName(index) + "; this value and all later ones keep 0";
}

// Once a read has failed or met the end of the file, the reader reads
// nothing more, so the first unread pair is the only one reported.
void readPairs(TokenReader& in, const char* fileName, int first, int end, Report& report) {
    for (int index = first; index < end && in.status() == ReadStatus::ok; ++index) {
        std::string key;
        ReadStatus keyStatus = in.read(key);
        std::visit([&in](auto field) { in.read(model.*field); }, INI_FIELDS[index]);
        if (in.status() != ReadStatus::ok) report.details.push_back(unreadPairDetail(in, fileName, index, keyStatus));
    }
}

// False when the grid does not fit the arrays.
bool setRGridSize() {
    double lastIndex = std::floor(model.Rmax / model.dR);
    // The bound guards every R array; it also refuses +inf (dR = 0).
    if (lastIndex >= MAX_POINTS) return false;
    // A quotient with no int32 value gives a grid that the run refuses.
    model.nG = std::isnan(lastIndex) || lastIndex < INT32_MIN ? -1 : static_cast<int32_t>(lastIndex);
    return true;
}

}  // namespace

Report readIni(const char* fileName) {
    TokenReader in;
    if (!in.open(fileName)) return refusalOf({std::string("Could not find ini file: ") + fileName});
    Report report;
    readPairs(in, fileName, 0, GRID_PAIR_COUNT, report);
    if (!setRGridSize()) {
        report.add(refusalOf({"Too much points for G(R) !", "", "Adjust Rmax or dR in the INI file."}));
        return report;
    }
    readPairs(in, fileName, GRID_PAIR_COUNT, INI_PAIR_COUNT, report);
    model.sumQFtarget = ((PI * -2) * PI) * model.ro0;
    return report;
}

Report writeSampleIni(const char* fileName) {
    return writeFileReplacing(fileName,
                              [](FILE* out) { std::fputs(iniInSampleLayout(SAMPLE_INI_VALUES).c_str(), out); });
}

}  // namespace vexo
