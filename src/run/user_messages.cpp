/*
 * Writes reports and owed overflow lines to the user's outputs.
 */
#include "run/user_messages.h"

#include "console/console.h"
#include "console/messages.h"
#include "model/model_state.h"

namespace vexo {

void writeConsoleLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (!line.empty()) writeTextAtCursor(line.c_str());
        writeEndOfLine();
    }
}

bool writeReport(const Report& report) {
    for (const std::string& detail : report.details) reportDetail(detail);
    writeConsoleLines(report.refusal);
    return report.refused();
}

void writeOwedOverflowLines(Calculation& calc) {
    // The count falls with each line written: 3 owed give three lines and leave 0, so a second
    // call writes nothing.
    for (; calc.walk.expOverflows > 0; calc.walk.expOverflows = calc.walk.expOverflows - 1)
        writeErrorLine("Overflow range error in exp");
}

}  // namespace vexo
