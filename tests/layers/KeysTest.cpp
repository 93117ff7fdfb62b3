// Where the program's keys are watched and made, read from its sources:
// every key is watched per window, never by a filter of the whole
// application or of the window system's own events, and every shortcut is
// made where it asks the press-not-repeat rule (ChildWindow::makeKey), so a
// new one can't be made without it.
#include "SourceText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each line of the program's code (comments and texts aside) that `pattern`
// finds, outside the files `allowed`: "file:line: text".
std::string linesMatching(const std::regex &pattern, const std::set<std::string> &allowed, int *filesRead) {
    const fs::path src = TALLYREEL_SOURCE_DIR;
    std::string found;
    *filesRead = 0;
    for (const auto &entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        ++*filesRead;
        if (allowed.count(rel))
            continue;
        const std::string text = trtest::readAll(entry.path());
        std::istringstream code(trtest::codeOnly(text)), original(text);
        std::string line, shown;
        for (int n = 1; std::getline(code, line); ++n) {
            std::getline(original, shown);
            if (std::regex_search(line, pattern))
                found += "\n  " + rel + ":" + std::to_string(n) + ": " + shown;
        }
    }
    return found;
}

TEST(Keys, NoFilterWatchesTheWholeApplication) {
    // A filter of the window system's own events, or of every object's.
    const std::regex appWide(
        R"(installNativeEventFilter|(qApp|instance\s*\(\s*\))\s*->\s*installEventFilter|QAbstractNativeEventFilter)");
    int read = 0;
    const std::string found = linesMatching(appWide, {}, &read);
    EXPECT_GT(read, 100) << "the sources were not found";
    EXPECT_TRUE(found.empty()) << "application-wide filters:" << found;
}

TEST(Keys, EveryShortcutIsMadeWhereItAsksThePressRule) {
    const std::regex made(R"((^|[^\w])QShortcut\s*[({])");
    int read = 0;
    // ChildWindow::makeKey; the main window, no ChildWindow, asks the window
    // in front for its Ctrl+F4.
    const std::string found = linesMatching(made, {"ui/forms/ChildWindow.cpp", "shell/MainWindow.cpp"}, &read);
    EXPECT_GT(read, 100) << "the sources were not found";
    EXPECT_TRUE(found.empty()) << "shortcuts made outside ChildWindow::makeKey:" << found;
}

} // namespace
