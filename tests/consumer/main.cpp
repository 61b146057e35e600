// Prints the library's version.
#include <cstdio>

#include "vexo/vexo.h"

int main() {
    std::printf("vexo %s\n", vexo::version());
    return 0;
}
