/*
 * Supplies the end-to-end input texts: the F(Q) data comes straight from a shared helper, and six
 * INI values are fixed here before a test's changes apply.
 */
#include "e2e/fixtures.h"

#include "ini_text.h"
#include "synthetic_fq.h"

namespace vexo {

std::string modelFofQ() { return smallFofQText(); }

std::string iniText(const std::map<std::string, std::string>& changes) {
    return iniWith({{"Name_of_input_file", "data.iff"},
                    {"Name_of_temp_GR_file", "run.gr"},
                    {"dR", "0.1"},
                    {"Rmax", "10"},
                    {"NMCS", "2000"},
                    {"ro0", "0.0213"}},
                   changes);
}

}  // namespace vexo
