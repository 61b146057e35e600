#pragma once
// Reads a text file, or one token of it already taken as a word, as a
// stream of whitespace-separated numbers and words, with the behaviour of a
// C++ input stream: a number is taken from the
// longest prefix that fits its form, the rest stays for the next read, and a
// read that fails puts the reader into a failed state in which every later
// read fails too and leaves its target unchanged. A token of 2^20 characters
// or more fails.

#include <cstdint>
#include <cstdio>
#include <string>

namespace vexo {

enum class ReadStatus { ok, endOfFile, failed };

class TokenReader {
public:
    TokenReader() = default;
    TokenReader(const TokenReader&) = delete;
    TokenReader& operator=(const TokenReader&) = delete;
    ~TokenReader();

    // False when the file cannot be opened for reading; a directory counts
    // as a file that cannot be opened. openFailureText says why.
    bool open(const char* fileName);
    // Reads `token`, a word read earlier from line `line` of a file, so that
    // a number is read from it, and fails, exactly as from the file.
    void openToken(std::string token, int line);
    // Why open failed, for a message: the system's text of the error, or
    // "a directory".
    std::string openFailureText() const;

    // Decimal: optional sign, digits with at most one decimal point, optional
    // exponent. A value that overflows to infinity fails.
    ReadStatus read(double& target);
    // Optional sign, then decimal digits, leading zeros included (010 is
    // ten: no prefix makes octal or hexadecimal); a value outside int32
    // fails.
    ReadStatus read(int32_t& target);
    // A run of non-white-space characters.
    ReadStatus read(std::string& target);

    // A number that must be its whole token: "2e5" read as an integer, or
    // "1.5x" as a double, fails instead of leaving the rest for the next
    // read.
    ReadStatus readWhole(double& target);
    ReadStatus readWhole(int32_t& target);
    ReadStatus readWhole(std::string& target) { return read(target); }

    // The line where the last token read began.
    int tokenLine() const { return tokenLine_; }

    // ok until a read has met the end of the file (endOfFile) or a token it
    // could not read (failed); it then stays so.
    ReadStatus status() const { return status_; }
    // What made the reader fail, for a message: for example
    // line 7 holds "abc", not a number
    std::string failureText() const;

private:
    enum class Failure { none, notNumber, notInteger, outOfRange, tooLong, readError };

    void advance();
    bool atWhiteSpace() const;
    bool skipWhiteSpace();
    void take(std::string& text);
    bool takeDigits(std::string& text);
    ReadStatus fail(Failure failure, std::string text);
    ReadStatus failOnReadError();
    template <class Number>
    ReadStatus readWholeNumber(Number& target, Failure whenFollowed);

    FILE* file_ = nullptr;
    std::string token_;  // the source when there is no file
    std::size_t tokenAt_ = 0;
    int openErrno_ = 0;  // 0 after a failed open: a directory
    int current_ = EOF;  // the next unread character
    int line_ = 1;       // line of current_
    int readErrno_ = 0;
    ReadStatus status_ = ReadStatus::ok;
    Failure failure_ = Failure::none;
    int tokenLine_ = 0;       // line where the token being read begins
    std::string numberText_;  // the characters of the last number read
    std::string failureToken_;
};

}  // namespace vexo
