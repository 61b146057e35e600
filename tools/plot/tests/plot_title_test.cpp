// The figure's title: what it says of the run, and how a long data file's name is cut to fit the page.
#include "plot_title.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One unit a byte: enough to see what is cut, though an ellipsis is three bytes.
double bytes(const std::string& text) { return static_cast<double>(text.size()); }

TEST(PlotTitle, NamesTheDataTheWeightsAndTheConstraint) {
    EXPECT_EQ(runTitle({"model.iff", 9000, 1, true, 2.5}),
              "model.iff  \u00b7  \u03bb 9000  \u00b7  \u03bc 1  \u00b7  Rdown 2.5 \u00c5");
    EXPECT_EQ(runTitle({"data.iff", 27000, 0.5, false, 1.5}),
              "data.iff  \u00b7  \u03bb 27000  \u00b7  \u03bc 0.5  \u00b7  low-R constraint off");
}

TEST(PlotTitle, CutsALongNameInItsMiddleAndNeverTheSettings) {
    const RunSettings settings{"silica-2024-03-17-beamtime-run-0042-merged.iff", 300, 1, true, 1.2};
    const std::string whole = runTitle(settings);
    EXPECT_EQ(fittedTitle(settings, bytes(whole), bytes), whole);

    const std::string fitted = fittedTitle(settings, bytes(whole) - 20, bytes);
    EXPECT_LE(bytes(fitted), bytes(whole) - 20);
    EXPECT_GT(bytes(fitted), bytes(whole) - 24) << "no more cut than needed";
    EXPECT_EQ(fitted.rfind("silica-2024", 0), 0u) << fitted;
    EXPECT_NE(fitted.find("\u2026"), std::string::npos) << fitted;
    EXPECT_NE(fitted.find("merged.iff  \u00b7  \u03bb 300  \u00b7  \u03bc 1  \u00b7  Rdown 1.2 \u00c5"),
              std::string::npos)
        << fitted;

    // Where nothing fits, the settings stay whole behind one character of the name.
    const std::string tiny = fittedTitle(settings, 1, bytes);
    EXPECT_EQ(tiny.rfind("s\u2026  \u00b7  \u03bb 300", 0), 0u) << tiny;
}

// A cut never splits a character of more than one byte.
TEST(PlotTitle, CutsWholeCharacters) {
    const RunSettings settings{"\u00e5\u00e5\u00e5\u00e5\u00e5\u00e5\u00e5\u00e5\u00e5\u00e5.iff", 10, 1, false, 0};
    const std::string whole = runTitle(settings);
    for (double shorter = 1; shorter < 16; ++shorter) {
        std::string fitted = fittedTitle(settings, bytes(whole) - shorter, bytes);
        const std::string name = fitted.substr(0, fitted.find("  \u00b7  "));
        for (std::size_t at = 0; at < name.size();) {
            unsigned char lead = static_cast<unsigned char>(name[at]);
            ASSERT_NE(lead & 0xC0, 0x80) << "a continuation byte where a character should start: " << name;
            at += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        }
    }
}

}  // namespace
