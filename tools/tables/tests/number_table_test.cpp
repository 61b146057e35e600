// The shared table reader on small texts: what each layout takes as a row, and where and why it refuses.
#include "number_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tables {
namespace {

// Both members are compared for equality, so a change in the wording of a reason fails its case.
// The field a TableFailure carries is not checked through this type.
struct Refusal {
    int line;
    std::string reason;  // the whole what()
};

// One text read with one layout. The name becomes the end of the test's name, so GoogleTest needs
// it unique in the list and made of letters, digits and underscores.
struct Case {
    const char* name;
    std::string text;
    TableLayout layout;
    std::vector<NumberRow> rows;  // the rows before the refusal, if there is one
    // Empty means the reader must come to the end of the text without throwing.
    std::optional<Refusal> refusal;
};

// Loose data files: headers, comments, commas and every kind of line end; decimal numbers only.
constexpr TableLayout dataFile{.hashComments = true,
                               .commasSeparate = true,
                               .loneCrEndsLine = true,
                               .textLines = TextLines::headerBeforeData,
                               .numbers = NumberSpelling::decimal};

// Everything but hashComments keeps the defaults of TableLayout, as in the cases that pass {};
// changing a default changes what those cases expect.
constexpr TableLayout withComments{.hashComments = true};

// NaN stands for itself, as vexo writes it.
bool sameValues(const std::vector<double>& a, const std::vector<double>& b) {
    // Comes first because the loop indexes b by the size of a.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // NaN is unequal even to itself, so comparing the vectors with == would fail each row that
        // holds one. The sign of a NaN is not looked at: "nan" and "-nan" both match NAN. Where b
        // alone holds a NaN, a[i] != b[i] is true and the rows differ.
        if (std::isnan(a[i]) ? !std::isnan(b[i]) : a[i] != b[i]) return false;
    }
    return true;
}

std::string shown(const std::vector<NumberRow>& rows) {
    std::string text;
    for (const NumberRow& row : rows) {
        text += std::to_string(row.line) + ":";
        for (double v : row.values) text += " " + std::to_string(v);
        text += "\n";
    }
    return text;
}

class Tables : public testing::TestWithParam<Case> {};

// Rows are collected one at a time, so those read before a throw are still there to compare; a
// case with a refusal thus checks both what came before it and the refusal.
TEST_P(Tables, GiveTheseRowsAndRefuseHere) {
    const Case& c = GetParam();
    NumberTableReader reader(c.text, c.layout);
    std::vector<NumberRow> rows;
    std::optional<TableFailure> failure;
    try {
        while (std::optional<NumberRow> row = reader.next()) rows.push_back(*row);
    } catch (const TableFailure& f) {
        // Copied so that it outlives the handler: the checks below run whether or not the reader
        // threw.
        failure = f;
    }
    // Once the sizes differ, same is false and the loop never starts, which keeps i inside both
    // vectors.
    bool same = rows.size() == c.rows.size();
    for (std::size_t i = 0; same && i < rows.size(); ++i) {
        same = rows[i].line == c.rows[i].line && sameValues(rows[i].values, c.rows[i].values);
    }
    // An EXPECT, so that a wrong row does not hide what the refusal was.
    EXPECT_TRUE(same) << "read:\n" << shown(rows) << "expected:\n" << shown(c.rows);
    // An ASSERT, because the comparisons below dereference both optionals; past it, an empty
    // failure means that no refusal was expected either.
    ASSERT_EQ(failure.has_value(), c.refusal.has_value()) << (failure ? failure->what() : "no refusal");
    if (!failure) return;
    EXPECT_EQ(failure->line, c.refusal->line);
    EXPECT_EQ(failure->what(), c.refusal->reason);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Tables,
    testing::Values(
        Case{"empty_text", "", dataFile, {}, {}},
        Case{"only_comments_and_blanks", "# R G\n\n  \t\n# 1 2\n", withComments, {}, {}},
        Case{"comments_and_blank_lines_keep_the_line_numbers",
             "# R G\n\n0.5 1  # first\n\t\n1.0\t2\n",
             withComments,
             {{3, {0.5, 1}}, {5, {1.0, 2}}},
             {}},
        Case{"hash_is_text_without_comments",
             "1 2\n3 # 4\n",
             {},
             {{1, {1, 2}}},
             Refusal{2, "field 2, \"#\", is not a number (the data began at line 1)"}},
        Case{"commas_blanks_and_trailing_commas",
             "1.0, 0.5\n2.0,-0.25\n3.0 ,0.125,\n4,\t5 , ,\n",
             dataFile,
             {{1, {1, 0.5}}, {2, {2, -0.25}}, {3, {3, 0.125}}, {4, {4, 5}}},
             {}},
        Case{"empty_field_between_commas",
             "1,1\n2,,1\n",
             dataFile,
             {{1, {1, 1}}},
             Refusal{2, "field 2 is empty (the data began at line 1)"}},
        Case{"comma_is_text_without_commas", "1,2\n", {}, {}, Refusal{1, "field 1, \"1,2\", is not a number"}},
        Case{"header_lines_before_the_data",
             "Sample: glass\nQ (1/A), F(Q)\n#### start data\n1 2\n",
             dataFile,
             {{4, {1, 2}}},
             {}},
        Case{"text_after_the_data_is_refused",
             "# Q S\n1 1\n2 1.5\nend of data\n3 1\n",
             dataFile,
             {{2, {1, 1}}, {3, {2, 1.5}}},
             Refusal{4, "field 1, \"end\", is not a number (the data began at line 2)"}},
        Case{
            "header_refused_where_there_are_none", "R G\n1 2\n", {}, {}, Refusal{1, "field 1, \"R\", is not a number"}},
        Case{"text_ends_the_row_anywhere",
             "step 0.05\n0.05\n1 2 x 3\nnote: 3 4\n2 3 # 5\n4 nan 1e999 0x10 5abc 6\n",
             {.hashComments = true, .textLines = TextLines::endTheRow},
             {{2, {0.05}}, {3, {1, 2}}, {5, {2, 3}}, {6, {4, NAN, INFINITY, 16}}},
             {}},
        Case{"lines_to_skip_whatever_they_hold", "1 2 3\n\nQ S\n4 5\n", {.linesToSkip = 3}, {{4, {4, 5}}}, {}},
        Case{"every_line_end_counts",
             "1 2\r\n3 4\r5 6\n\n7 8",
             dataFile,
             {{1, {1, 2}}, {2, {3, 4}}, {3, {5, 6}}, {5, {7, 8}}},
             {}},
        Case{"lone_cr_is_a_blank_where_it_ends_no_line", "1 2\r\n3 4\r5 6\n", {}, {{1, {1, 2}}, {2, {3, 4, 5, 6}}}, {}},
        Case{"strtod_reads_what_vexo_writes",
             "1 nan -nan\n2 inf -inf\n3 1e999 0x10\n+.5 5. -1E-2\n",
             {},
             {{1, {1, NAN, NAN}}, {2, {2, INFINITY, -INFINITY}}, {3, {3, INFINITY, 16}}, {4, {0.5, 5, -0.01}}},
             {}},
        Case{"decimal_refuses_nan_after_the_data",
             "1 2\n3 nan\n",
             dataFile,
             {{1, {1, 2}}},
             Refusal{2, "field 2, \"nan\", is not a number (the data began at line 1)"}},
        Case{"decimal_takes_no_other_spelling_for_data",
             "inf 1\n0x10 1\nnan 1\n1e 1\n. 1\n1.2.3 1\n+-1 1\n1d5 1\n+.5 5.\n",
             dataFile,
             {{9, {0.5, 5}}},
             {}},
        Case{"decimal_beyond_a_double",
             "1 1\n2 1e999\n",
             dataFile,
             {{1, {1, 1}}},
             Refusal{2, "\"1e999\" is too large for a double"}},
        Case{"beyond_a_double_is_no_header",
             "-1e400 1\n",
             dataFile,
             {},
             Refusal{1, "\"-1e400\" is too large for a double"}},
        Case{"text_before_a_value_beyond_a_double_is_reported_first",
             "1 1\n1e999 x\n",
             dataFile,
             {{1, {1, 1}}},
             Refusal{2, "field 2, \"x\", is not a number (the data began at line 1)"}},
        Case{"finite_reads_what_strtod_reads",
             "1 -2.5e-3 0x10\n",
             {.numbers = NumberSpelling::finite},
             {{1, {1, -0.0025, 16}}},
             {}},
        Case{"finite_refuses_nan",
             "1 2\n3 -nan\n",
             {.numbers = NumberSpelling::finite},
             {{1, {1, 2}}},
             Refusal{2, "\"-nan\" is not a finite number"}},
        Case{"finite_refuses_inf_even_where_text_ends_the_row",
             "R G\n1 2 x\ninf 1\n",
             {.textLines = TextLines::endTheRow, .numbers = NumberSpelling::finite},
             {{2, {1, 2}}},
             Refusal{3, "\"inf\" is not a finite number"}},
        Case{"finite_refuses_a_number_beyond_a_double",
             "1 -1e999\n",
             {.numbers = NumberSpelling::finite},
             {},
             Refusal{1, "\"-1e999\" is too large for a double"}},
        Case{"long_fields_cut_in_the_reason",
             "1 1\n1 " + std::string(50, 'x') + "\n",
             dataFile,
             {{1, {1, 1}}},
             Refusal{2, "field 2, \"" + std::string(40, 'x') + "...\", is not a number (the data began at line 1)"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The message cuts a field of 50 characters to 40 and "...", as the last case above shows;
// fieldText must still hold all 50.
TEST(TableFailure, KeepsTheWholeField) {
    std::string field(50, 'x');
    try {
        readNumberTable("1 " + field + "\n", {});
        // Without this, a read that threw nothing would pass the test.
        FAIL() << "no refusal";
    } catch (const TableFailure& failure) {
        EXPECT_EQ(failure.fieldText, field);
    }
}

// Blank lines, comments and a last line without a line end all count, whether or not they give a
// row; only the empty text has none.
TEST(NumberTable, CountsEveryLineOfTheText) {
    struct LineCount {
        const char* text;
        TableLayout layout;
        int lines;
    };
    for (const LineCount& c : {LineCount{"", dataFile, 0}, LineCount{"\n", dataFile, 1}, LineCount{"1 2", dataFile, 1},
                               LineCount{"# R G\n1 2\n\n# end\n", dataFile, 4}, LineCount{"1\r\r\n", dataFile, 2},
                               LineCount{"1\r\r\n", {}, 1}}) {
        EXPECT_EQ(readNumberTable(c.text, c.layout).lineCount, c.lines) << c.text;
    }
}

// A stream hands the reader one piece at a time; what the whole text gives must not depend on where it is cut.
TEST(NumberTableReader, ReadInPiecesCarriesLinesSkipsAndTheStartOfTheData) {
    const std::vector<std::string> pieces = {"skipped\n# Q S\r\n", "header\r1 2\n", "\n3 4\r\n", "end\n"};
    TableLayout layout = dataFile;
    // The skip belongs to the whole text. Begun again in each piece, it would swallow "end" and no
    // refusal would come; forgetting that data had begun would likewise let "end" pass as a
    // header.
    layout.linesToSkip = 1;
    NumberTableReader reader(pieces[0], layout);
    std::vector<NumberRow> rows;
    try {
        for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
            // The constructor already has the first piece, and each later one is handed over only
            // after next() has used up the one before.
            if (piece > 0) reader.continueWith(pieces[piece]);
            while (std::optional<NumberRow> row = reader.next()) rows.push_back(*row);
        }
        FAIL() << "no refusal";
    } catch (const TableFailure& failure) {
        EXPECT_EQ(failure.line, 7);
        EXPECT_EQ(failure.what(), std::string("field 1, \"end\", is not a number (the data began at line 4)"));
    }
    // Stops here on a wrong count, since rows[0] and rows[1] are read next.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].line, 4);
    EXPECT_EQ(rows[1].line, 6);
    EXPECT_TRUE(sameValues(rows[1].values, {3, 4}));
}

// Words are not checked for being numbers. With the default layout "#" is a word like the others,
// and vertical tabs and form feeds separate words as blanks do.
TEST(TableWords, AreTheFieldsOfEveryLineInOrder) {
    EXPECT_EQ(tableWords("Name model.iff\r\n\tdR  0.05\n\nlambda\v10\f# x", {}),
              (std::vector<std::string_view>{"Name", "model.iff", "dR", "0.05", "lambda", "10", "#", "x"}));
    // The skip counts lines of text, comments included: "# Q F" and "0.5, 1 # a" are the two
    // dropped. Were comments left out of the count, "2,3" would go too.
    EXPECT_EQ(tableWords("# Q F\n0.5, 1 # a\n2,3\n", {.hashComments = true, .commasSeparate = true, .linesToSkip = 2}),
              (std::vector<std::string_view>{"2", "3"}));
}

}  // namespace
}  // namespace tables
