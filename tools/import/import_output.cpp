/*
 * The points and the INI values are turned into text, and text is put on disk as a whole file. The
 * text builders touch no file, so the caller can have its content ready before writeWholeFile
 * replaces anything. That function writes a temporary file beside the target and renames it into
 * place.
 */
#include "import_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "files/ini_layout.h"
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
    // The texts start as a copy of the sample, so a position not set below keeps the sample's
    // value. The indices follow the order of vexo::INI_KEYS.
    vexo::IniTexts texts = vexo::SAMPLE_INI_VALUES;
    texts[0] = values.inputFile;
    texts[1] = values.tempGrFile;
    texts[2] = number(values.dR);
    texts[3] = number(values.Rmax);
    // The switch and its radius are set together; without Rdown both stay as in the sample.
    if (values.Rdown) {
        texts[13] = "1";
        texts[14] = number(*values.Rdown);
    }
    texts[15] = number(values.ro0);
    return vexo::iniInSampleLayout(texts);
}

std::string temporaryName(const std::string& path) { return path + ".vexo-import-tmp"; }

void writeWholeFile(const std::string& path, const std::string& text) {
    std::string temporary = temporaryName(path);
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw ImportFailure("cannot write " + path + ": " + std::strerror(errno));
        out << text;
        // Closing flushes what is still buffered, so a full disk shows in the test below and not
        // after the rename.
        out.close();
        if (!out) {
            // The reason is saved first, since removing the file may change errno.
            std::string reason = std::strerror(errno);
            std::filesystem::remove(temporary, error);
            throw ImportFailure("cannot write " + path + ": " + reason);
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // The message is taken before the removal, which reuses the same error object.
        std::string reason = error.message();
        std::filesystem::remove(temporary, error);
        throw ImportFailure("cannot write " + path + ": " + reason);
    }
}
