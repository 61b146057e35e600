/*
 * Moves whole files between disk and memory in binary mode, so line ends pass through unchanged.
 * The token and row readers both take their text from readTextFile and leave the splitting to the
 * tables code with its default layout. Writing either truncates the file in place or goes through
 * vexo's replacing writer.
 */
#include "text_files.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "files/replacing_file.h"

namespace scan {

std::string readTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readTokens(const std::filesystem::path& path) {
    std::string text = readTextFile(path);
    // The words are views into text, so they are copied into strings before text goes out of
    // scope.
    std::vector<std::string_view> words = tables::tableWords(text, {});
    return {words.begin(), words.end()};
}

std::vector<tables::NumberRow> readNumberRows(const std::filesystem::path& path) {
    // The strtod spelling takes every form vexo writes, "inf" and "nan" included.
    try {
        return tables::readNumberTable(readTextFile(path), {}).rows;
    } catch (const tables::TableFailure& failure) {
        throw std::runtime_error(path.string() + ":" + std::to_string(failure.line) +
                                 ": not a number: " + failure.fieldText);
    }
}

void writeTextFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a late write error still shows in the test below.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void replaceTextFile(const std::filesystem::path& path, const std::string& text) {
    vexo::Report report =
        vexo::writeFileReplacing(path.c_str(), [&text](FILE* out) { std::fwrite(text.data(), 1, text.size(), out); });
    if (!report.details.empty()) throw std::runtime_error(report.details.front());
}

}  // namespace scan
