#include "files/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vexo {

namespace {

struct FormatCase {
    double value;
    const char* text;
};

TEST(FormatGeneral, WritesSixSignificantDigitsLikePrintfG) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const FormatCase cases[] = {
        // the examples of the format's description
        {0.05, "0.05"},
        {20, "20"},
        {500000, "500000"},
        {1234567, "1.23457e+06"},
        {0.0001, "0.0001"},
        {0.00001234, "1.234e-05"},
        {-0.5, "-0.5"},
        {3.14159265, "3.14159"},
        // zero and the edges of fixed notation
        {0, "0"},
        {-0.0, "-0"},
        {999999, "999999"},
        {999999.5, "1e+06"},  // rounding moves the exponent out of fixed notation
        {1e6, "1e+06"},
        {0.00099999949, "0.000999999"},
        {0.000099999951, "0.0001"},  // rounding moves it back in
        {0.00012345678, "0.000123457"},
        {123456.5, "123456"},  // an exact tie rounds to even
        // exponents: at least two digits, three when they reach 100
        {1e-5, "1e-05"},
        {-2.5e-10, "-2.5e-10"},
        {1e100, "1e+100"},
        {1.5e-300, "1.5e-300"},
        {std::numeric_limits<double>::max(), "1.79769e+308"},
        {std::numeric_limits<double>::denorm_min(), "4.94066e-324"},
        // values that are not finite
        {infinity, "inf"},
        {-infinity, "-inf"},
        {nan, "nan"},
        {-nan, "-nan"},
        {0.02255, "0.02255"},
        {-0.4451191586053711, "-0.445119"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(std::string(formatGeneral(c.value).text), c.text) << "value " << c.value;
    }
}

}  // namespace

}  // namespace vexo
