#include "files/token_reader.h"

#include <locale.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vexo {

namespace {

bool isWhiteSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Numbers are always read with a decimal point, whatever locale the console
// may have set.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// A token in a message: a binary file can make it long and unprintable.
constexpr std::size_t SHOWN_TOKEN_LENGTH = 40;

// Bounds the memory of one token, and ends the reading of a file without
// white space or of an endless device such as /dev/zero. Far above any name
// the file system takes.
constexpr std::size_t MAX_TOKEN_LENGTH = std::size_t{1} << 20;

bool hasRoom(const std::string& text) { return text.size() < MAX_TOKEN_LENGTH; }

std::string shownToken(const std::string& token) {
    std::string shown = token.substr(0, SHOWN_TOKEN_LENGTH);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    if (token.size() > SHOWN_TOKEN_LENGTH) shown += "...";
    return shown;
}

}  // namespace

TokenReader::~TokenReader() {
    if (file_ != nullptr) std::fclose(file_);
}

bool TokenReader::open(const char* fileName) {
    errno = 0;
    file_ = std::fopen(fileName, "r");
    if (file_ == nullptr) {
        openErrno_ = errno != 0 ? errno : EIO;
        return false;
    }
    struct stat info {};
    if (fstat(fileno(file_), &info) != 0 || S_ISDIR(info.st_mode)) {
        openErrno_ = S_ISDIR(info.st_mode) ? 0 : errno;
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    advance();
    return true;
}

void TokenReader::openToken(std::string token, int line) {
    token_ = std::move(token);
    tokenAt_ = 0;
    line_ = line;
    advance();
}

std::string TokenReader::openFailureText() const { return openErrno_ == 0 ? "a directory" : std::strerror(openErrno_); }

void TokenReader::advance() {
    int previous = current_;
    if (file_ != nullptr) {
        current_ = std::getc(file_);
        if (current_ == EOF && std::ferror(file_) && readErrno_ == 0) readErrno_ = errno != 0 ? errno : EIO;
    } else {
        current_ = tokenAt_ < token_.size() ? static_cast<unsigned char>(token_[tokenAt_++]) : EOF;
    }
    // A CR ends a line too, unless an LF follows it.
    if (previous == '\n' || (previous == '\r' && current_ != '\n')) ++line_;
}

bool TokenReader::atWhiteSpace() const { return current_ == EOF || isWhiteSpace(current_); }

bool TokenReader::skipWhiteSpace() {
    while (current_ != EOF && isWhiteSpace(current_)) advance();
    return current_ != EOF;
}

void TokenReader::take(std::string& text) {
    text += static_cast<char>(current_);
    advance();
}

bool TokenReader::takeDigits(std::string& text) {
    bool any = false;
    while (isDigit(current_) && hasRoom(text)) {
        take(text);
        any = true;
    }
    return any;
}

// A failed reader reads nothing more, so the rest of the token is taken
// only as far as a message shows it.
ReadStatus TokenReader::fail(Failure failure, std::string text) {
    while (!atWhiteSpace() && text.size() <= SHOWN_TOKEN_LENGTH) take(text);
    if (readErrno_ != 0) return failOnReadError();
    status_ = ReadStatus::failed;
    failure_ = failure;
    failureToken_ = shownToken(text);
    return status_;
}

ReadStatus TokenReader::failOnReadError() {
    status_ = ReadStatus::failed;
    failure_ = Failure::readError;
    tokenLine_ = line_;
    return status_;
}

ReadStatus TokenReader::read(double& target) {
    if (status_ != ReadStatus::ok) return status_;
    if (!skipWhiteSpace()) return readErrno_ != 0 ? failOnReadError() : (status_ = ReadStatus::endOfFile);
    tokenLine_ = line_;
    std::string text;
    if (current_ == '+' || current_ == '-') take(text);
    bool digits = takeDigits(text);
    if (current_ == '.') {
        take(text);
        digits = takeDigits(text) || digits;
    }
    if (digits && (current_ == 'e' || current_ == 'E')) {
        take(text);
        if (current_ == '+' || current_ == '-') take(text);
        digits = takeDigits(text);
    }
    if (readErrno_ != 0) return failOnReadError();
    if (!hasRoom(text)) return fail(Failure::tooLong, std::move(text));
    if (!digits) return fail(Failure::notNumber, std::move(text));
    // The text is exactly of the decimal form, so strtod takes all of it and
    // rounds it correctly; an underflow to zero or a subnormal is a value.
    double value = strtod_l(text.c_str(), nullptr, cLocale());
    if (std::isinf(value)) return fail(Failure::outOfRange, std::move(text));
    target = value;
    numberText_ = std::move(text);
    return ReadStatus::ok;
}

ReadStatus TokenReader::read(int32_t& target) {
    if (status_ != ReadStatus::ok) return status_;
    if (!skipWhiteSpace()) return readErrno_ != 0 ? failOnReadError() : (status_ = ReadStatus::endOfFile);
    tokenLine_ = line_;
    std::string text;
    bool negative = current_ == '-';
    if (current_ == '+' || current_ == '-') take(text);
    // Leading zeros are part of a decimal number: an INI file's 0020000 is
    // twenty thousand, as a user who pads a column means it.
    const std::size_t firstDigit = text.size();
    const bool digits = takeDigits(text);
    if (readErrno_ != 0) return failOnReadError();
    if (!hasRoom(text)) return fail(Failure::tooLong, std::move(text));
    if (!digits) return fail(Failure::notInteger, std::move(text));
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    uint64_t magnitude = 0;
    for (std::size_t i = firstDigit; i < text.size(); ++i) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
        if (magnitude > limit) return fail(Failure::outOfRange, std::move(text));
    }
    target = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    numberText_ = std::move(text);
    return ReadStatus::ok;
}

ReadStatus TokenReader::read(std::string& target) {
    if (status_ != ReadStatus::ok) return status_;
    if (!skipWhiteSpace()) return readErrno_ != 0 ? failOnReadError() : (status_ = ReadStatus::endOfFile);
    tokenLine_ = line_;
    std::string text;
    while (!atWhiteSpace() && hasRoom(text)) take(text);
    if (readErrno_ != 0) return failOnReadError();
    if (!hasRoom(text)) return fail(Failure::tooLong, std::move(text));
    target = std::move(text);
    return ReadStatus::ok;
}

// The number is taken only when its token ends with it; a failure leaves
// the target as it was, as every failed read does.
template <class Number>
ReadStatus TokenReader::readWholeNumber(Number& target, Failure whenFollowed) {
    Number value = target;
    if (read(value) != ReadStatus::ok) return status_;
    if (!atWhiteSpace()) return fail(whenFollowed, numberText_);
    target = value;
    return ReadStatus::ok;
}

ReadStatus TokenReader::readWhole(double& target) { return readWholeNumber(target, Failure::notNumber); }

ReadStatus TokenReader::readWhole(int32_t& target) { return readWholeNumber(target, Failure::notInteger); }

std::string TokenReader::failureText() const {
    std::string line = "line " + std::to_string(tokenLine_);
    switch (failure_) {
        case Failure::notNumber: return line + " holds \"" + failureToken_ + "\", not a number";
        case Failure::notInteger: return line + " holds \"" + failureToken_ + "\", not an integer";
        case Failure::outOfRange: return line + " holds \"" + failureToken_ + "\", a number out of range";
        case Failure::tooLong:
            return line + " holds \"" + failureToken_ + "\", a token of " + std::to_string(MAX_TOKEN_LENGTH) +
                   " characters or more";
        case Failure::readError: return line + " cannot be read: " + std::strerror(readErrno_);
        case Failure::none: break;
    }
    return "";
}

}  // namespace vexo
