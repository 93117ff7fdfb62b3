// A window's handler is connected one way: through ChildWindow::on or
// onClick, which run it under the window's attempt, so whatever it meets is
// told with the window's own message. The compiler stops a bare connect in a
// ChildWindow's own members; this reads every source of the windows' side
// (the windows, the shell and platform/gui's widgets) for the rest (a
// qualified QObject::connect, a helper's connect on a window's behalf).
#include "SourceText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using trtest::codeOnly;
using trtest::readAll;
using trtest::windowSide;

// Sources that connect on purpose, none of them a window's handler.
const std::set<std::string> kPlumbing = {
    // The one guarded connect, and the windows' helper, which hides
    // connect from every window class.
    "platform/gui/ReportFailure.h",
    "ui/forms/ChildWindow.h",
    // The key watch following the widgets it watches.
    "platform/gui/WidgetTreeWatch.cpp",
    // The pickers' file model following the folders it lists.
    "platform/gui/FilePickers.cpp",
    // The grid editor following its own cells and scroll bars.
    "ui/forms/GridEditor.cpp",
    // The marks grid keeping its current cell in the mark columns and
    // passing its edits on to the window.
    "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.cpp",
    // Not ChildWindows: the main window runs each menu command under its own
    // attempt; the dialog's handlers report with reportFailure and its place.
    "shell/MainWindow.cpp",
    "crosscheck/forms/CrossCheckFileDialog.cpp",
};

struct Finding {
    std::string where;
    std::string line;
};

std::vector<Finding> bareConnects(const fs::path &src, const std::set<std::string> &allowed, int *filesRead) {
    // connect( alone or qualified; disconnect( is another word.
    static const std::regex call(R"((^|[^\w])connect\s*\()");
    std::vector<Finding> found;
    *filesRead = 0;
    for (const auto &entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const fs::path rel = fs::relative(entry.path(), src);
        if (!windowSide(rel) || allowed.count(rel.generic_string()))
            continue;
        ++*filesRead;
        const std::string text = readAll(entry.path());
        const std::string code = codeOnly(text);
        std::istringstream lines(code), original(text);
        std::string line, shown;
        for (int n = 1; std::getline(lines, line); ++n) {
            std::getline(original, shown);
            if (std::regex_search(line, call))
                found.push_back({rel.generic_string() + ":" + std::to_string(n), shown});
        }
    }
    return found;
}

} // namespace

TEST(Handlers, TheScanFindsConnectsInCodeOnly) {
    const fs::path dir = fs::temp_directory_path() / "tallyreel-handlers-scan";
    fs::remove_all(dir);
    fs::create_directories(dir / "entries" / "forms");
    fs::create_directories(dir / "entries" / "logic");
    fs::create_directories(dir / "platform" / "gui");
    std::ofstream(dir / "entries" / "forms" / "W.cpp")
        << "// connect(a, b) in a comment\n"
           "void W::build() {\n"
           "    on(box, &QComboBox::activated, QStringLiteral(\"connect(\"), [] {});\n"
           "    disconnect(qApp, nullptr, this, nullptr);\n"
           "    connect(button, &QAbstractButton::clicked, this, [] {});\n"
           "    QObject::connect(timer, &QTimer::timeout, this, [] {});\n"
           "}\n";
    std::ofstream(dir / "entries" / "logic" / "L.cpp") << "void f() { connect(a, b, c, d); }\n";
    // The sheet preview is a window too.
    std::ofstream(dir / "platform" / "gui" / "ReportPreview.cpp")
        << "ReportPreview::ReportPreview() {\n"
           "    connect(first_, &QPushButton::clicked, this, [this] { setPage(0); });\n"
           "}\n";
    int read = 0;
    auto found = bareConnects(dir, {}, &read);
    fs::remove_all(dir);
    EXPECT_EQ(read, 2);
    ASSERT_EQ(found.size(), 3u);
    std::sort(found.begin(), found.end(), [](const Finding &a, const Finding &b) { return a.where < b.where; });
    EXPECT_EQ(found[0].where, "entries/forms/W.cpp:5");
    EXPECT_EQ(found[1].where, "entries/forms/W.cpp:6");
    EXPECT_EQ(found[2].where, "platform/gui/ReportPreview.cpp:2");
}

TEST(Handlers, EveryWindowConnectsItsHandlersThroughItsHelper) {
    const fs::path src = TALLYREEL_SOURCE_DIR;
    for (const std::string &allowed : kPlumbing)
        EXPECT_TRUE(fs::exists(src / allowed)) << allowed << " is gone: take it off the list";
    int read = 0;
    const auto found = bareConnects(src, kPlumbing, &read);
    EXPECT_GT(read, 40) << "the window sources were not found under " << src;
    std::string list;
    for (const Finding &f : found)
        list += "\n  " + f.where + ": " + f.line;
    EXPECT_TRUE(found.empty()) << found.size()
                               << " handler(s) connected without ChildWindow::on or onClick:" << list;
}
