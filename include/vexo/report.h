#pragma once
// What a step of the calculation has to tell the user. The calculation never
// writes to the console or ends the program: it returns this, and the run
// prints it and decides.

#include <string>
#include <utility>
#include <vector>

namespace vexo {

struct Report {
    // Lines of detail for standard error (without the "vexo: " prefix), in
    // the order they arose: which file, line, token or value and why.
    std::vector<std::string> details;
    // The lines of the message for standard output when the step cannot go
    // on; empty when it can.
    std::vector<std::string> refusal;

    bool refused() const { return !refusal.empty(); }

    // The other report's details after these, and its refusal if it has one.
    void add(const Report& other) {
        details.insert(details.end(), other.details.begin(), other.details.end());
        if (other.refused()) refusal = other.refusal;
    }
};

// A refusal: its message lines (an empty string is an empty line), and a
// detail when there is one.
inline Report refusalOf(std::vector<std::string> message, std::string detail = {}) {
    Report report;
    if (!detail.empty()) report.details.push_back(std::move(detail));
    report.refusal = std::move(message);
    return report;
}

// A report that only tells: one line of detail, and the step goes on.
inline Report detailOf(std::string detail) {
    Report report;
    report.details.push_back(std::move(detail));
    return report;
}

}  // namespace vexo
