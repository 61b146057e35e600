#pragma once
// Common ground of the display tests: the console's log backend writing to
// /dev/null and reading keys from it, so that every wait for a key returns at
// once; a zero model and a cleared text screen for every test.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/console.h"
#include "console/screen_contents.h"
#include "model/model_state.h"
#include "test_calculation.h"

namespace vexo {

// The characters of a text row from a column on, as many as asked for.
inline std::string textAt(int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text += textCell(row, c);
    return text;
}

// The first `width` cells of a text row without their trailing blanks.
inline std::string rowText(int row, int width = 80) {
    std::string text = textAt(row, 1, width);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class DisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        nullDevice = open("/dev/null", O_RDWR);
        ASSERT_GE(nullDevice, 0);
        openConsoleOn(nullDevice, nullDevice, STDERR_FILENO, false);
    }
    static void TearDownTestSuite() {
        closeConsole();
        close(nullDevice);
    }
    void SetUp() override {
        resetCalculation();
        setScreenMode(TEXT_MODE);
    }

private:
    static inline int nullDevice = -1;
};

}  // namespace vexo
