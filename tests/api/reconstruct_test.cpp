// The library against the program: the same inputs give the same files, a
// start state continues a walk as the temp G(R) file does, calculations run
// side by side in threads, and refusals come back as values.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ini_text.h"
#include "run_info_text.h"
#include "synthetic_fq.h"
#include "vexo/vexo.h"

namespace vexo {

namespace {

namespace fs = std::filesystem;

// Compared byte for byte between the two directories. run-info.txt is not among them: it is
// compared on its own, after masking.
const char* const RESULT_FILES[] = {"start.gr", "final.gr", "final.iff", "run.gr"};

// A short walk on the rippled synthetic data, with the low-R constraint.
const IniChanges SHORT_RUN = {{"Name_of_input_file", "data.iff"},
                              {"Name_of_temp_GR_file", "run.gr"},
                              {"NMCS", "3000"},
                              {"Key_to_use_constrain", "1"},
                              {"Rmax", "10"}};

// The value of one key of run-info.txt; "<none>" when the key is absent.
std::string valueOf(const std::string& runInfo, const std::string& key) {
    // rfind from position 0 matches only at the start of a line, so a key that is the tail of a
    // longer one is not taken for it. The 3 skips " = ": for "end = NMCS reached" and the key
    // "end", the value starts at character 6. The first matching line wins.
    std::istringstream lines(runInfo);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
    return "<none>";
}

std::string readText(const fs::path& path) {
    // Binary, so that the comparison sees the bytes as they were written. A file that cannot be
    // opened reads as empty text; no failure is raised here.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ReconstructTest : public ::testing::Test {
protected:
    // Each test gets a directory of its own, with one half for the program and one for the
    // library. mkdtemp replaces the X's inside pattern itself, so dir_ is taken from it only
    // afterwards.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vexo-api-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directory(dir_ / "program");
        fs::create_directory(dir_ / "library");
        // The streams are temporaries: each is flushed and closed at the end of its statement, so
        // both files are complete before a program or a reader opens them.
        std::ofstream(dir_ / "program" / "run.ini") << iniWith(SHORT_RUN, {});
        std::ofstream(dir_ / "program" / "data.iff") << rippledFofQText();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program inside its own directory, because run.ini names data.iff and run.gr without
    // a path; a second call in the same test therefore finds what the first one left there.
    // Returns the exit status, or -1 if the shell did not exit normally.
    int runProgram() const {
        const std::string command =
            "cd '" + (dir_ / "program").string() + "' && '" + VEXO_BINARY + "' run.ini </dev/null >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Reads the very INI file the program is given, so both sides start from the same values.
    // EXPECT and not ASSERT, here and in data(): ASSERT returns without a value, which a function
    // returning one cannot do.
    Settings settings() const {
        Reading<Settings> ini = readIniFile((dir_ / "program" / "run.ini").string());
        EXPECT_FALSE(ini.report.refused());
        return ini.value;
    }

    FqData data() const {
        Reading<FqData> fq = readFqFile((dir_ / "program" / "data.iff").string());
        EXPECT_FALSE(fq.report.refused());
        return fq.value;
    }

    // Holds only while both directories are at the same stage: after each run of the program, the
    // library's results must be written again before this is called.
    void expectTheProgramsFiles() const {
        for (const char* name : RESULT_FILES)
            EXPECT_EQ(readText(dir_ / "library" / name), readText(dir_ / "program" / name)) << name;
    }

    fs::path dir_;
};

// Two rounds of program against library. In the first neither has a state to start from; in the
// second the program finds its own run.gr, and the library is handed the same state through
// options.start. Exit status 1 is what a completed run of the program gives here.
TEST_F(ReconstructTest, WritesTheProgramsFilesAndContinuesAsItDoes) {
    ASSERT_EQ(runProgram(), 1);
    const Result first = reconstruct(settings(), data());
    ASSERT_EQ(first.end, RunEnd::finished) << first.report.refusal.front();
    EXPECT_EQ(first.accepted, 3000);
    EXPECT_TRUE(writeResults(first, (dir_ / "library").string()).details.empty());
    expectTheProgramsFiles();

    // The program continues from its temp G(R) file; the library from the
    // result, and from the file read back, which holds six digits.
    ASSERT_EQ(runProgram(), 1);
    // The library's run.gr still holds the first round, while the program's second run has had its
    // own to write to. It has to be read before the next writeResults, which puts the second round
    // in its place.
    const Reading<std::optional<WalkStart>> file = readTempGrFile((dir_ / "library" / "run.gr").string());
    ASSERT_TRUE(file.value);
    ReconstructOptions fromFile;
    fromFile.start = *file.value;
    const Result second = reconstruct(settings(), data(), fromFile);
    EXPECT_TRUE(writeResults(second, (dir_ / "library").string()).details.empty());
    expectTheProgramsFiles();

    // The state the file holds, without the file.
    const WalkStart state = tempGrState(first);
    // Compared exactly: tempGrState must give the numbers as they come back from the six-digit
    // text, not the full doubles that first.last holds.
    EXPECT_EQ(state.G, file.value->G);
    EXPECT_EQ(state.Rmax, file.value->Rmax);
    EXPECT_EQ(state.dG, file.value->dG);

    // The unrounded state differs from the file's in the later digits, so this walk has no file of
    // the program to match; only its end and the size of its grid are checked.
    ReconstructOptions fromResult;
    fromResult.start = first.last;
    const Result exact = reconstruct(settings(), data(), fromResult);
    EXPECT_EQ(exact.end, RunEnd::finished);
    EXPECT_EQ(exact.G.size(), first.G.size());
}

// The program's run-info.txt comes from the same text: a client that names
// the data file as the program does writes the program's file to the date.
TEST_F(ReconstructTest, WritesTheProgramsRunInfo) {
    ASSERT_EQ(runProgram(), 1);
    const Result result = reconstruct(settings(), data());
    const fs::path dataFile = dir_ / "program" / "data.iff";
    Reading<DataProvenance> provenance = dataProvenance(dataFile.string(), data());
    ASSERT_FALSE(provenance.report.refused()) << provenance.report.refusal.front();
    EXPECT_EQ(provenance.value.file, dataFile.string());
    // The provenance can be taken against the data or against a finished result; both must lead to
    // the same checksum and the same dQ.
    const Reading<DataProvenance> fromResult = dataProvenance(dataFile.string(), result);
    ASSERT_FALSE(fromResult.report.refused()) << fromResult.report.refusal.front();
    EXPECT_EQ(fromResult.value.sha256, provenance.value.sha256);
    EXPECT_EQ(fromResult.value.dQ, provenance.value.dQ);

    RunSource source;
    source.program = "vexo";
    source.data = provenance.value;
    // The program knows its data by the name in run.ini, while dataProvenance keeps the path it
    // was given. Without this change the data_file lines would differ.
    source.data->file = "data.iff";
    source.end = "NMCS reached";
    EXPECT_TRUE(writeResults(result, (dir_ / "library").string(), source).details.empty());
    const std::string program = readText(dir_ / "program" / "run-info.txt");
    EXPECT_EQ(maskedRunInfo(readText(dir_ / "library" / "run-info.txt")), maskedRunInfo(program));
    EXPECT_EQ(valueOf(program, "data_size"), std::to_string(fs::file_size(dataFile)));

    // Without a source: no data file is named, and the grid is the result's Q column.
    EXPECT_TRUE(writeResults(result, (dir_ / "library").string()).details.empty());
    // The second writeResults has replaced run-info.txt in the library's directory, so the
    // comparison with the program's text has to come before it.
    const std::string anonymous = readText(dir_ / "library" / "run-info.txt");
    EXPECT_EQ(valueOf(anonymous, "program"), "vexo library");
    for (const char* key : {"data_file", "data_size", "data_sha256"}) EXPECT_EQ(valueOf(anonymous, key), "<none>");
    EXPECT_EQ(valueOf(anonymous, "Q_first"), valueOf(program, "Q_first"));
    EXPECT_EQ(valueOf(anonymous, "Q_points"), valueOf(program, "Q_points"));
    EXPECT_EQ(valueOf(anonymous, "end"), "NMCS reached");
    EXPECT_EQ(valueOf(anonymous, "chi2"), valueOf(program, "chi2"));
}

// A checksum names only the data that were used, and a name stays one line.
TEST_F(ReconstructTest, NamesNoDataFileThatIsNotTheData) {
    // Each case puts something else where the data file should be: nothing at all, other data, the
    // right data behind a header line, a FIFO and a directory. All must be refused, so that no
    // checksum is given for a file that the calculation did not use.
    const fs::path dir = dir_ / "program";
    std::ofstream(dir / "other.iff") << smallFofQText();
    std::ofstream(dir / "header.iff") << "Q F\n" << rippledFofQText();
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would wait for
    // ever. The kind of file has to be found out before such an open.
    ASSERT_EQ(mkfifo((dir / "fifo.iff").c_str(), 0600), 0);
    struct Case {
        const char* file;
        const char* refusal;
    };
    const Case cases[] = {
        {"absent.iff", "cannot be read: No such file or directory !"},
        {"other.iff", "does not hold the data of this calculation !"},
        {"header.iff", "Too much points in the file"},  // the reader's own refusal
        {"fifo.iff", "is not a regular file: it has no checksum !"},
        {".", "is not a regular file: it has no checksum !"},
    };
    for (const Case& c : cases) {
        const Reading<DataProvenance> provenance = dataProvenance((dir / c.file).string(), data());
        ASSERT_TRUE(provenance.report.refused()) << c.file;
        EXPECT_NE(provenance.report.refusal.front().find(c.refusal), std::string::npos)
            << c.file << ": " << provenance.report.refusal.front();
    }

    const Result result = reconstruct(settings(), data());
    RunSource source;
    source.program = "a\nb";
    source.data = dataProvenance((dir / "data.iff").string(), result).value;
    // The name is "runs", a backslash, a line feed and "2.iff". The backslash is escaped as well
    // as the line feed; otherwise a name that spells out \x0a and a name that holds a real line
    // feed would give the same text.
    source.data->file = "runs\\\n2.iff";
    const std::string text = runInfoText(result, source);
    EXPECT_EQ(valueOf(text, "program"), "a\\x0ab");
    EXPECT_EQ(valueOf(text, "data_file"), "runs\\x5c\\x0a2.iff");
    // A raw line feed from either name would raise the count above 33. A line added to the run
    // info changes this number too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 33);
}

// A state handed over by a caller is checked as a temp G(R) file's is.
TEST_F(ReconstructTest, RefusesAStartStateThatNoWalkCanContinue) {
    const Result first = reconstruct(settings(), data());
    struct Case {
        const char* reason;
        void (*spoil)(WalkStart&);
    };
    // Each case spoils one thing only, so the reason can be matched exactly. Some lie just past a
    // limit: 15001 values where 15000 are allowed, and 1e101 where 1e100 is, which is finite and
    // so needs a check of its own. The lambdas capture nothing, which lets them convert to plain
    // function pointers.
    const Case cases[] = {
        {"it holds fewer than two G values", [](WalkStart& s) { s.G.resize(1); }},
        {"it holds more than 15000 G values", [](WalkStart& s) { s.G.resize(15001); }},
        {"its Rmax = 0 is not positive and finite", [](WalkStart& s) { s.Rmax = 0; }},
        {"its step size dG = nan is not positive and finite", [](WalkStart& s) { s.dG = std::nan(""); }},
        {"its G[3] = inf is not finite", [](WalkStart& s) { s.G[3] = HUGE_VAL; }},
        {"its G[4] = 1e+101, beyond what a run reaches (at most 1e+100)", [](WalkStart& s) { s.G[4] = 1e101; }},
    };
    for (const Case& c : cases) {
        ReconstructOptions options;
        // A new copy of the good state for each case, so that the damage of one does not carry
        // over into the next.
        options.start = first.last;
        c.spoil(*options.start);
        const Result result = reconstruct(settings(), data(), options);
        ASSERT_TRUE(result.report.refused()) << c.reason;
        // rfind from position 0 giving 0 means that the refusal begins with this text; what
        // follows the reason is left open.
        EXPECT_EQ(result.report.refusal.front().rfind(std::string("The start state cannot be used: ") + c.reason, 0),
                  0u)
            << result.report.refusal.front();
    }
}

// Two calculations with different lambda run one after the other and then at the same time. State
// shared between them would mix the walks and show in G, Ffit or the number of passes, which are
// compared without tolerance.
TEST_F(ReconstructTest, ThreadsGiveTheResultsOfOneAfterTheOther) {
    Settings other = settings();
    other.lambda = 30;
    const Settings inputs[] = {settings(), other};
    const FqData fq = data();
    Result serial[2];
    for (int i = 0; i < 2; ++i) serial[i] = reconstruct(inputs[i], fq);
    Result parallel[2];
    // Each thread writes its own element of parallel and only reads the inputs and fq, so the test
    // needs no lock; the results are looked at after both joins.
    std::thread first([&] { parallel[0] = reconstruct(inputs[0], fq); });
    std::thread second([&] { parallel[1] = reconstruct(inputs[1], fq); });
    first.join();
    second.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(parallel[i].G, serial[i].G);
        EXPECT_EQ(parallel[i].Ffit, serial[i].Ffit);
        EXPECT_EQ(parallel[i].passes, serial[i].passes);
    }
    // Gives the equalities above their force: if lambda changed nothing, two threads that mixed up
    // their states could still agree with the serial results.
    EXPECT_NE(serial[0].G, serial[1].G);
}

TEST_F(ReconstructTest, AStopRequestEndsTheWalkWithAWholeResult) {
    std::atomic<bool> stop{false};
    std::vector<Progress> seen;
    ReconstructOptions options;
    // The options hold only the address of stop, so it has to outlive the call to reconstruct.
    options.stopRequest = &stop;
    options.observerInterval = 0;
    options.observer = [&](const Progress& progress) {
        seen.push_back(progress);
        // The request is made from inside the walk, once at least 100 moves are accepted. With
        // NMCS at 1000000 it is the request that ends the walk, not the count, and the bounds
        // below ask only that it ended between the two.
        if (progress.accepted >= 100) stop = true;
    };
    Settings longRun = settings();
    longRun.NMCS = 1000000;
    const Result result = reconstruct(longRun, data(), options);
    EXPECT_EQ(result.end, RunEnd::stopped);
    EXPECT_GE(result.accepted, 100);
    EXPECT_LT(result.accepted, 1000000);
    ASSERT_FALSE(seen.empty());
    // The last progress the observer saw must be that of the pass on which the walk ended.
    EXPECT_EQ(seen.back().passes, result.passes);
    EXPECT_EQ(result.G.size(), result.R.size());
    EXPECT_TRUE(writeResults(result, (dir_ / "library").string()).details.empty());
}

TEST_F(ReconstructTest, RefusesAsTheProgramDoes) {
    struct Case {
        const char* name;
        void (*change)(Settings&);
        const char* message;
    };
    const Case cases[] = {
        {"negative NMCS", [](Settings& s) { s.NMCS = -1; },
         "The number of steps NMCS = -1 cannot be used: it must be zero or positive !"},
        {"negative weight", [](Settings& s) { s.miu = -1; },
         "The weight miu = -1 cannot be used: it must be zero or positive !"},
        {"zero step", [](Settings& s) { s.dR = 0; }, "Too much points for G(R) !"},
        {"Rdown beyond the grid", [](Settings& s) { s.Rdown = 100; }, "Rdown = 100 does not fit"},
    };
    // The change is made after the INI file is read, so the calculation's own checks must catch it
    // and not the reader's.
    for (const Case& c : cases) {
        Settings changed = settings();
        c.change(changed);
        const Result result = reconstruct(changed, data());
        EXPECT_EQ(result.end, RunEnd::refused) << c.name;
        ASSERT_TRUE(result.report.refused()) << c.name;
        EXPECT_EQ(result.report.refusal.front().rfind(c.message, 0), 0u)
            << c.name << ": " << result.report.refusal.front();
        // checkCalculation must give the same refusal without a walk, and a refused result must
        // not be written as files.
        EXPECT_EQ(checkCalculation(changed, data()).refusal, result.report.refusal) << c.name;
        EXPECT_TRUE(writeResults(result, (dir_ / "library").string()).refused()) << c.name;
    }
    EXPECT_EQ(fqFromColumns({0.5}, {1}).report.refusal.front(), "The F(Q) columns hold fewer than two (Q, F) pairs !");
    // The step is the mean spacing, (0.9 - 0.5) / 2 = 0.2, so the second point should lie at 0.5 +
    // 0.2 = 0.7 and not at 0.6.
    EXPECT_EQ(fqFromColumns({0.5, 0.6, 0.9}, {1, 2, 3}).report.refusal.front(),
              "The Q values of the F(Q) columns are not equally spaced: point 2 holds Q = 0.6 where the grid from 0.5 "
              "in steps of 0.2 has 0.7 !");
    EXPECT_TRUE(readIniFile((dir_ / "absent.ini").string()).report.refused());
    // A missing temp G(R) file gives an empty value, whereas a missing INI file is refused.
    EXPECT_FALSE(readTempGrFile((dir_ / "absent.gr").string()).value);
}

}  // namespace

}  // namespace vexo
