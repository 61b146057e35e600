#include "import_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "import_failure.h"

namespace {

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

std::string vexoInputText(const std::vector<FQPoint>& points) {
  std::string text;
  for (const FQPoint& point : points) text += number(point.Q) + " " + number(point.F) + "\n";
  return text;
}

std::string iniText(const IniValues& values) {
  // Keys of up to eight letters are padded to ten columns, the two long ones followed by four blanks, and
  // the last line has no line end: the layout of the sample that vexo writes.
  return "Name_of_input_file    " + values.inputFile + "\n\n" +
         "Name_of_temp_GR_file    " + values.tempGrFile + "\n\n" +
         "dR        " + number(values.dR) + "\n" +
         "Rmax      " + number(values.Rmax) + "\n\n" +
         "lambda    10\n"
         "miu       1\n"
         "gamma     1\n"
         "delta     1\n\n"
         "kappa     1000\n\n"
         "NMCS      500000\n\n"
         "dG_start  0.05\n"
         "powR      0\n\n"
         "powS      2\n\n"
         "Key_to_use_constrain    0\n\n"
         "Rdown     1.5\n"
         "ro0       " + number(values.ro0);
}

void writeWholeFile(const std::string& path, const std::string& text) {
  std::string temporary = path + ".vexo-import-tmp";
  std::error_code error;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw ImportFailure("cannot write " + path + ": " + std::strerror(errno));
    out << text;
    out.close();
    if (!out) {
      std::string reason = std::strerror(errno);
      std::filesystem::remove(temporary, error);
      throw ImportFailure("cannot write " + path + ": " + reason);
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::string reason = error.message();
    std::filesystem::remove(temporary, error);
    throw ImportFailure("cannot write " + path + ": " + reason);
  }
}
