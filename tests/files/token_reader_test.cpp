/*
 * Feeds small files and held tokens to a TokenReader and checks which values, statuses and failure
 * texts come back. A test puts its text into a file, opens it with a fresh reader and reads
 * doubles, 32-bit integers or words until the status is no longer ok. The reader carries that
 * status from one read to the next, so the tests also cover what later reads do after a failure or
 * after the end. Tables of cases pair an input with the full sequence it must give, and the later
 * tests turn to line numbers, the length bound, whole tokens and files that do not open.
 */
#include "files/token_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "files/files_test_support.h"
#include "files/number_format.h"

namespace vexo {

namespace {

using TokenReaderTest = FilesTest;

// Gives the closing word of a trace. A status that is neither the end nor a failure becomes "ok",
// so a trace ending in "ok" would mean that read() and status() disagree.
const char* statusName(ReadStatus status) {
    return status == ReadStatus::endOfFile ? "end" : status == ReadStatus::failed ? "failed" : "ok";
}

// Reads values of type T from contents until a read fails or meets the end,
// and writes down what each read gave.
template <typename T>
std::string trace(const std::string& contents) {
    writeFile("tokens.txt", contents);
    TokenReader in;
    EXPECT_TRUE(in.open("tokens.txt"));
    std::string result;
    T value{};
    while (in.read(value) == ReadStatus::ok) {
        // std::to_string prints a double with six decimals, 0.010000 for 0.01, while the tables
        // expect the short form; integers have no such difference.
        if constexpr (std::is_same_v<T, double>) {
            result += std::string(formatGeneral(value).text) + " ";
        } else {
            result += std::to_string(value) + " ";
        }
    }
    // The word comes from status() and not from the read that ended the loop, so each trace also
    // checks that the reader keeps its last result.
    return result + statusName(in.status());
}

// One input with its expected trace: each value followed by a space, then the closing word. Input
// that yields no value has only "end" or "failed".
struct TraceCase {
    const char* contents;
    const char* reads;
};

TEST_F(TokenReaderTest, ReadsDoublesOfTheDecimalFormOnly) {
    // For "1.5.5" the first read stops at the second point and gives 1.5, the next takes .5, and
    // the third meets the end. In "2abc 3" the read after the 2 fails at the a, so the 3 never
    // shows up in the trace.
    const TraceCase cases[] = {
        {"1.5", "1.5 end"},
        {"  -2e3\n", "-2000 end"},
        {"+.5 5. 1E-2 -0 7e+1", "0.5 5 0.01 -0 70 end"},
        {"1\t2\r3\v4\f5\n6\r\n", "1 2 3 4 5 6 end"},
        {"", "end"},
        {" \t\r\n\v\f", "end"},
        // a number is the longest prefix of its form; the rest is the next token
        {"1.5.5", "1.5 0.5 end"},
        {"1,5", "1 failed"},
        {"0x1p3", "0 failed"},
        {"2abc 3", "2 failed"},
        // no words for special values, no incomplete mantissa or exponent
        {"abc 1", "failed"},
        {"inf", "failed"},
        {"nan", "failed"},
        {"e5", "failed"},
        {".", "failed"},
        {"- 1", "failed"},
        {"1e 2", "failed"},
        {"1e+", "failed"},
        // overflow fails, underflow is a value
        {"1e400", "failed"},
        {"-1e400", "failed"},
        {"1e-400 1", "0 1 end"},
    };
    for (const TraceCase& c : cases) EXPECT_EQ(trace<double>(c.contents), c.reads) << '"' << c.contents << '"';
}

TEST_F(TokenReaderTest, RoundsDoublesCorrectly) {
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and the tie goes to the even one,
    // 9007199254740992. The fourth number lies between the largest subnormal and the smallest
    // normal double, and the last has far more digits than a double holds.
    writeFile("tokens.txt",
              "0.1 0.30000000000000004 9007199254740993 2.2250738585072011e-308 "
              "3.14159265358979323846264338327950288419716939937510");
    TokenReader in;
    ASSERT_TRUE(in.open("tokens.txt"));
    const double expected[] = {0.1, 0.30000000000000004, 9007199254740992.0, 2.2250738585072011e-308,
                               3.141592653589793};
    for (double value : expected) {
        double read = 0;
        ASSERT_EQ(in.read(read), ReadStatus::ok);
        // The comparison is exact, because a tolerance would hide a result that is off by one unit
        // in the last place.
        EXPECT_EQ(read, value);
    }
}

// Leading zeros never make octal, and no prefix makes hexadecimal: a
// padded 0020000 is twenty thousand.
TEST_F(TokenReaderTest, ReadsInt32AsDecimalWhateverItsLeadingZeros) {
    // The range ends are values and one step beyond fails: 2147483647 is read, 2147483648 is not.
    // A number followed by other characters is first given, and the rest fails at the next read,
    // as in "1.5", which gives 1 and then stops at the point.
    const TraceCase cases[] = {
        {"010 0020000 10", "10 20000 10 end"},
        {"-07 +7 0 -0 00 08 09", "-7 7 0 0 0 8 9 end"},
        {"2147483647 -2147483648 -0002147483648", "2147483647 -2147483648 -2147483648 end"},
        {"0000000000000000000000000000042", "42 end"},
        {"0x10", "0 failed"},  // the x is no digit
        {"12abc", "12 failed"},
        {"1.5", "1 failed"},
        {"2e5", "2 failed"},
        {"2147483648", "failed"},
        {"-2147483649", "failed"},
        {"99999999999999999999999", "failed"},
        {"+", "failed"},
        {"abc", "failed"},
        {"\n\n", "end"},
    };
    for (const TraceCase& c : cases) EXPECT_EQ(trace<int32_t>(c.contents), c.reads) << '"' << c.contents << '"';
}

TEST_F(TokenReaderTest, ReadsWordsOfAnyLength) {
    const std::string longWord(100000, 'w');
    writeFile("tokens.txt", "  a\tbc\r\n" + longWord + "\fd");
    TokenReader in;
    ASSERT_TRUE(in.open("tokens.txt"));
    std::string word;
    for (const std::string& expected : {std::string("a"), std::string("bc"), longWord, std::string("d")}) {
        ASSERT_EQ(in.read(word), ReadStatus::ok);
        EXPECT_EQ(word, expected);
    }
    EXPECT_EQ(in.read(word), ReadStatus::endOfFile);
    // Meeting the end leaves the target alone, so it still holds the last word.
    EXPECT_EQ(word, "d");
}

TEST_F(TokenReaderTest, AFailedReadLeavesEveryLaterReadFailedAndItsTargetUnchanged) {
    writeFile("tokens.txt", "1 x 2 3 word");
    TokenReader in;
    ASSERT_TRUE(in.open("tokens.txt"));
    double value = 0;
    ASSERT_EQ(in.read(value), ReadStatus::ok);
    // A value other than the 1 just read tells a target left untouched from one that was written
    // again or set to zero.
    value = 7;
    EXPECT_EQ(in.read(value), ReadStatus::failed);
    EXPECT_EQ(value, 7);
    int32_t integer = 5;
    std::string word = "kept";
    EXPECT_EQ(in.read(value), ReadStatus::failed);
    EXPECT_EQ(in.read(integer), ReadStatus::failed);
    // Any token would do as a word, so only the remembered failure can make this read fail.
    EXPECT_EQ(in.read(word), ReadStatus::failed);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(integer, 5);
    EXPECT_EQ(word, "kept");
}

TEST_F(TokenReaderTest, TheEndOfTheFileStaysAndIsNotAFailure) {
    writeFile("tokens.txt", "4\n");
    TokenReader in;
    ASSERT_TRUE(in.open("tokens.txt"));
    double value = 0;
    EXPECT_EQ(in.read(value), ReadStatus::ok);
    EXPECT_EQ(in.status(), ReadStatus::ok);  // a number at the end has not met the end yet
    // As the number read was 4, a 9 afterwards shows that neither read at the end wrote to the
    // target.
    value = 9;
    EXPECT_EQ(in.read(value), ReadStatus::endOfFile);
    EXPECT_EQ(in.read(value), ReadStatus::endOfFile);
    EXPECT_EQ(value, 9);
}

// One input that must end in a failure. readsIntegers picks the type that is read up to it, and
// text is the whole message expected.
struct FailureCase {
    const char* contents;
    bool readsIntegers;
    const char* text;
};

TEST_F(TokenReaderTest, NamesTheLineAndTokenOfAFailure) {
    const std::string longToken(100, 'x');
    const FailureCase cases[] = {
        {"1 2\n3\r\n4\r5 abc 6", false, "line 4 holds \"abc\", not a number"},
        {"\n\n1e400", false, "line 3 holds \"1e400\", a number out of range"},
        {"1 x7", true, "line 1 holds \"x7\", not an integer"},
        {"4294967296", true, "line 1 holds \"4294967296\", a number out of range"},
        {"0x10", true, "line 1 holds \"x10\", not an integer"},
        {"1e+q", false, "line 1 holds \"1e+q\", not a number"},
        {"a\x01\x7f"
         "b",
         false, "line 1 holds \"a??b\", not a number"},
    };
    for (const FailureCase& c : cases) {
        writeFile("tokens.txt", c.contents);
        TokenReader in;
        ASSERT_TRUE(in.open("tokens.txt"));
        double value = 0;
        int32_t integer = 0;
        while ((c.readsIntegers ? in.read(integer) : in.read(value)) == ReadStatus::ok) {
        }
        EXPECT_EQ(in.failureText(), c.text);
    }
    writeFile("tokens.txt", "\r\n" + longToken);
    TokenReader in;
    ASSERT_TRUE(in.open("tokens.txt"));
    double value = 0;
    EXPECT_EQ(in.read(value), ReadStatus::failed);
    EXPECT_EQ(in.failureText(), "line 2 holds \"" + longToken.substr(0, 40) + "...\", not a number");
}

// A file without white space, or a device without end, must not take all
// memory or time: a token ends the reading at 2^20 characters.
TEST_F(TokenReaderTest, ATokenOfAMebicharacterOrMoreFails) {
    const std::size_t bound = std::size_t{1} << 20;
    // A string of zeros is valid both as a word and as a number, so the same text tests the bound
    // for either kind of read.
    const std::string longest(bound - 1, '0');
    writeFile("tokens.txt", longest + " " + longest + "\n" + std::string(bound, '0'));
    TokenReader in;
    ASSERT_TRUE(in.open("tokens.txt"));
    std::string word;
    double number = 0;
    EXPECT_EQ(in.read(word), ReadStatus::ok);
    EXPECT_EQ(word.size(), bound - 1);
    EXPECT_EQ(in.read(number), ReadStatus::ok);
    EXPECT_EQ(in.read(word), ReadStatus::failed);
    EXPECT_EQ(in.failureText(),
              "line 2 holds \"" + std::string(40, '0') + "...\", a token of 1048576 characters or more");

    // The device gives zero bytes without end, and these are not white space, so no separator ever
    // closes the token. Each round reads with another overload, and each must return.
    for (int kind = 0; kind < 3; ++kind) {
        TokenReader endless;
        ASSERT_TRUE(endless.open("/dev/zero"));
        int32_t integer = 0;
        const ReadStatus status = kind == 0   ? endless.read(word)
                                  : kind == 1 ? endless.read(number)
                                              : endless.read(integer);
        EXPECT_EQ(status, ReadStatus::failed) << kind;
    }
}

// A token taken as a word is read as a number exactly as from the file,
// with its line in the failure.
TEST_F(TokenReaderTest, ReadsATokenHeldAsAWordAsItsFileWould) {
    const struct {
        const char* token;
        const char* text;  // empty: the whole token is the number
    } cases[] = {
        {"0020000", ""},
        {"-12", ""},
        {"0x10", "line 7 holds \"0x10\", not an integer"},
        {"2e5", "line 7 holds \"2e5\", not an integer"},
        {"1.5", "line 7 holds \"1.5\", not an integer"},
        {"3000000000", "line 7 holds \"3000000000\", a number out of range"},
    };
    for (const auto& c : cases) {
        writeFile("tokens.txt", std::string(6, '\n') + c.token);
        TokenReader file;
        ASSERT_TRUE(file.open("tokens.txt"));
        TokenReader token;
        token.openToken(c.token, 7);
        int32_t fromFile = -1;
        int32_t fromToken = -1;
        // readWhole accepts a number only if it takes up the entire token: "0x10" fails under its
        // full name here, whereas read would first give 0.
        EXPECT_EQ(file.readWhole(fromFile), token.readWhole(fromToken)) << c.token;
        EXPECT_EQ(fromFile, fromToken) << c.token;
        EXPECT_EQ(token.failureText(), c.text) << c.token;
        EXPECT_EQ(file.failureText(), c.text) << c.token;
        // After a success the single token is used up and the next read meets the end; after a
        // failure the failure stays.
        EXPECT_EQ(token.readWhole(fromToken), *c.text == '\0' ? ReadStatus::endOfFile : ReadStatus::failed);
    }
    TokenReader decimal;
    decimal.openToken("1.5x", 3);
    double value = 0;
    EXPECT_EQ(decimal.readWhole(value), ReadStatus::failed);
    EXPECT_EQ(decimal.failureText(), "line 3 holds \"1.5x\", not a number");
}

TEST_F(TokenReaderTest, DoesNotOpenAnAbsentFileOrADirectoryAndSaysWhy) {
    TokenReader absent;
    EXPECT_FALSE(absent.open("absent.txt"));
    EXPECT_EQ(absent.openFailureText(), "No such file or directory");
    std::filesystem::create_directory("folder");
    TokenReader folder;
    EXPECT_FALSE(folder.open("folder"));
    EXPECT_EQ(folder.openFailureText(), "a directory");
    TokenReader below;
    writeFile("plain", "");
    // Here a regular file stands where the path needs a directory, which is a different error from
    // a missing name.
    EXPECT_FALSE(below.open("plain/file"));
    EXPECT_EQ(below.openFailureText(), "Not a directory");
}

}  // namespace

}  // namespace vexo
