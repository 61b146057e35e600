#include "files/ini_file.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

#include "console/console.h"
#include "files/console_lines.h"
#include "files/replacing_file.h"
#include "files/token_reader.h"
#include "model/model_state.h"

namespace {

using IniField = std::variant<std::string ModelState::*, double ModelState::*, int32_t ModelState::*>;

struct IniPair {
    const char* key;  // for messages only: the keys in a file are never compared
    IniField field;
};

constexpr int PAIR_COUNT = 16;
constexpr int GRID_PAIR_COUNT = 4;  // the pairs read before the grid test

const IniPair INI_PAIRS[PAIR_COUNT] = {
    {"Name_of_input_file", &ModelState::Name_of_input_file},
    {"Name_of_temp_GR_file", &ModelState::Name_of_temp_GR_file},
    {"dR", &ModelState::dR},
    {"Rmax", &ModelState::Rmax},
    {"lambda", &ModelState::lambda},
    {"miu", &ModelState::miu},
    {"gamma", &ModelState::gamma},
    {"delta", &ModelState::delta},
    {"kappa", &ModelState::kappa},
    {"NMCS", &ModelState::NMCS},
    {"dG_start", &ModelState::dG},
    {"powR", &ModelState::powR},
    {"powS", &ModelState::powS},
    {"Key_to_use_constrain", &ModelState::Key_to_use_constrain},
    {"Rdown", &ModelState::Rdown},
    {"ro0", &ModelState::ro0},
};

// 25 lines; the last one has no line end.
constexpr char SAMPLE_INI[] =
    "Name_of_input_file    vexo.iff\n"
    "\n"
    "Name_of_temp_GR_file    vexo.gr\n"
    "\n"
    "dR        0.05\n"
    "Rmax      20\n"
    "\n"
    "lambda    10\n"
    "miu       1\n"
    "gamma     1\n"
    "delta     1\n"
    "\n"
    "kappa     1000\n"
    "\n"
    "NMCS      500000\n"
    "\n"
    "dG_start  0.05\n"
    "powR      0\n"
    "\n"
    "powS      2\n"
    "\n"
    "Key_to_use_constrain    0\n"
    "\n"
    "Rdown     1.5\n"
    "ro0       0.02255";

std::string pairName(int index) {
    return "pair " + std::to_string(index + 1) + " `" + INI_PAIRS[index].key + "`";
}

void reportUnreadPair(const TokenReader& in, const char* fileName, int index, ReadStatus keyStatus) {
    std::string file = std::string("ini file ") + fileName;
    if (in.status() == ReadStatus::failed) {
        reportDetail(file + ": " + pairName(index) + ": " + in.failureText() +
                     "; this value and all later ones keep 0");
    } else if (keyStatus == ReadStatus::endOfFile) {
        reportDetail(file + " ends after pair " + std::to_string(index) + " of " + std::to_string(PAIR_COUNT) +
                     "; the remaining values keep 0");
    } else {
        reportDetail(file + " ends before the value of " + pairName(index) +
                     "; this value and all later ones keep 0");
    }
}

// Once a read has failed or met the end of the file, the reader reads
// nothing more, so the first unread pair is the only one reported.
void readPairs(TokenReader& in, const char* fileName, int first, int end) {
    for (int index = first; index < end && in.status() == ReadStatus::ok; ++index) {
        std::string key;
        ReadStatus keyStatus = in.read(key);
        std::visit([&in](auto field) { in.read(model.*field); }, INI_PAIRS[index].field);
        if (in.status() != ReadStatus::ok) reportUnreadPair(in, fileName, index, keyStatus);
    }
}

void setRGridSize() {
    double lastIndex = std::floor(model.Rmax / model.dR);
    // The bound guards every R array; it also refuses +inf (dR = 0).
    if (lastIndex >= MAX_POINTS) {
        writeConsoleLineThenEmptyLine("Too much points for G(R) !");
        writeConsoleLine("Adjust Rmax or dR in the INI file.");
        endProgram(0);
    }
    // A quotient with no int32 value gives a grid that the run refuses.
    model.nG = std::isnan(lastIndex) || lastIndex < INT32_MIN ? -1 : static_cast<int32_t>(lastIndex);
}

}  // namespace

void readIni(const char* fileName) {
    TokenReader in;
    if (!in.open(fileName)) {
        writeConsoleLine(std::string("Could not find ini file: ") + fileName);
        endProgram(0);
    }
    readPairs(in, fileName, 0, GRID_PAIR_COUNT);
    setRGridSize();
    readPairs(in, fileName, GRID_PAIR_COUNT, PAIR_COUNT);
    model.sumQFtarget = ((PI * -2) * PI) * model.ro0;
}

void writeSampleIni() {
    writeFileReplacing("vexo.ini", [](FILE* out) { std::fputs(SAMPLE_INI, out); });
    writeConsoleLineThenEmptyLine("Usage: vexo <INIfile>");
    writeConsoleLine("A sample INI file has been created: vexo.ini");
    endProgram(0);
}
