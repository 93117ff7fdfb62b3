// The main of the tests that need the program's own application object: the
// shared one, under tr::shell::Application in place of a plain QApplication.
#include "TestRun.h"

#include "shell/Application.h"

int main(int argc, char **argv) {
    return trtest::runTests(argc, argv,
                            [](int &c, char **v) { return std::make_unique<tr::shell::Application>(c, v); });
}
