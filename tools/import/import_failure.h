#pragma once
// A file or value that vexo-import cannot make sense of; main prints the message and exits with status 1.
#include <stdexcept>

struct ImportFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
