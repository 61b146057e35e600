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

// The order decides which value a pair sets, whatever its key says; a key
// that is not the sample's there is most often a deleted or doubled line.
std::string keyWarning(const char* fileName, int index, const std::string& key) {
    return std::string("ini file ") + fileName + ": " + pairName(index) + " has the key `" + key +
           "`; the value is read as `" + INI_KEYS[index] + "` by its place";
}

Report unreadPairRefusal(const TokenReader& in, const char* fileName, int index, ReadStatus keyStatus) {
    std::string reason;
    if (in.status() == ReadStatus::failed)
        reason = pairName(index) + ": " + in.failureText();
    else if (keyStatus == ReadStatus::endOfFile)
        reason = "it ends after pair " + std::to_string(index) + " of " + std::to_string(INI_PAIR_COUNT);
    else
        reason = "it ends before the value of " + pairName(index);
    return refusalOf({std::string("The INI file ") + fileName + " cannot be used: " + reason + " !", ""});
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
    for (int index = 0; index < INI_PAIR_COUNT; ++index) {
        std::string key;
        const ReadStatus keyStatus = in.read(key);
        if (keyStatus == ReadStatus::ok && key != INI_KEYS[index])
            report.details.push_back(keyWarning(fileName, index, key));
        std::visit([&in](auto field) { in.readWhole(model.*field); }, INI_FIELDS[index]);
        if (in.status() != ReadStatus::ok) {
            report.add(unreadPairRefusal(in, fileName, index, keyStatus));
            return report;
        }
        if (index + 1 == GRID_PAIR_COUNT && !setRGridSize()) {
            report.add(refusalOf({"Too much points for G(R) !", "", "Adjust Rmax or dR in the INI file."}));
            return report;
        }
    }
    model.sumQFtarget = ((PI * -2) * PI) * model.ro0;
    return report;
}

Report writeSampleIni(const char* fileName) {
    return writeFileReplacing(fileName,
                              [](FILE* out) { std::fputs(iniInSampleLayout(SAMPLE_INI_VALUES).c_str(), out); });
}

}  // namespace vexo
