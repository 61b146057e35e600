#pragma once
// Data that import cleanly yet are probably not what the user meant: the warnings say why and what to do.
#include <optional>
#include <string>

// A Q column of 0, 1, 2, ... or 1, 2, 3, ... is a column of row numbers, as GENIE and others write first,
// read as Q by a wrong --columns. Fed the Q of every row of numbers in the file's order.
class RowIndexWatch {
public:
    void see(double Q);
    std::optional<std::string> warning(int qColumn) const;

private:
    long long rows_ = 0;
    double first_ = 0;
    bool countsUp_ = true;
};

// Programs that write fixed-length tables fill the rows past the data with zeros. Fed the kept points in
// order, with the value as the file spells it.
class ZeroPaddingWatch {
public:
    void see(double Q, double value);
    std::optional<std::string> warning() const;

private:
    long long zerosAtEnd_ = 0;
    double firstZeroQ_ = 0;
    double lastZeroQ_ = 0;
    std::optional<double> lastNonzeroQ_;
};
