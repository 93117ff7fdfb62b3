// One main for every test program but those that need the program's own
// application object (tests/exceptionnet): a plain QApplication.
#include "TestRun.h"

int main(int argc, char **argv) {
    return trtest::runTests(argc, argv, [](int &c, char **v) { return std::make_unique<QApplication>(c, v); });
}
