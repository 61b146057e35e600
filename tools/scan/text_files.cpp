#include "text_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace scan {

std::string readTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readTokens(const std::filesystem::path& path) {
    std::istringstream in(readTextFile(path));
    std::vector<std::string> tokens;
    std::string token;
    while (in >> token) tokens.push_back(token);
    return tokens;
}

std::vector<std::vector<double>> readNumberRows(const std::filesystem::path& path) {
    std::istringstream in(readTextFile(path));
    std::vector<std::vector<double>> rows;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream fields(line);
        std::vector<double> row;
        std::string field;
        while (fields >> field) {
            // strtod takes every form vexo writes, "inf" and "nan" included.
            char* end = nullptr;
            double value = std::strtod(field.c_str(), &end);
            if (*end != '\0')
                throw std::runtime_error(path.string() + ":" + std::to_string(lineNumber) +
                                         ": not a number: " + field);
            row.push_back(value);
        }
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

void writeTextFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

} // namespace scan
