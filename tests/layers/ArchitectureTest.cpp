// ARCHITECTURE.md is the map a newcomer reads first: what it can be checked
// against is read here, so a module-wide value or a test hook added without
// a word on the map fails.
#include "SourceText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using trtest::codeOnly;
using trtest::readAll;

// The names a header declares `extern`: the module-wide values.
std::set<std::string> externNames(const std::string &header) {
    // Matches `extern`, one type token made of word characters, `::` and angle brackets, then the
    // name and `;`. For example, `extern qint16 Current_Dance_Id;` yields `Current_Dance_Id`. A
    // type with a space, comma or `*` in it does not match.
    static const std::regex declared(R"(\bextern\s+[\w:<>]+\s+(\w+)\s*;)");
    // The regex runs on the comment-stripped text, which keeps the commented-out extern in the
    // reader test below out of the set.
    const std::string code = codeOnly(header);
    std::set<std::string> names;
    for (std::sregex_iterator it(code.begin(), code.end(), declared), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

// The functions declared under a comment that starts "// Test hook", up to
// the next blank line.
std::set<std::string> testHooks(const std::string &header) {
    // Matches an optional `static`, one return-type token, then a name followed by `(`. A `using X
    // = ...` line inside a hook block therefore adds nothing.
    static const std::regex function(R"(^\s*(?:static\s+)?[\w:<>&*]+\s+(\w+)\s*\()");
    std::set<std::string> names;
    std::istringstream lines(header);
    bool inHook = false;
    for (std::string line; std::getline(lines, line);) {
        // A blank or whitespace-only line closes the current hook block.
        if (line.find_first_not_of(" \t") == std::string::npos) {
            inHook = false;
            continue;
        }
        // Searching backwards from the first non-blank column finds the marker only when the
        // trimmed line starts with it. The marker line itself is not scanned for a function.
        if (line.rfind("// Test hook", line.find_first_not_of(" \t")) == line.find_first_not_of(" \t")) {
            inHook = true;
            continue;
        }
        std::smatch m;
        // Only lines inside a block are tried, so `notAHook` after the blank line in the reader
        // test is not collected.
        if (inHook && std::regex_search(line, m, function))
            names.insert(m[1]);
    }
    return names;
}

// The names the map gives in backticks, alone or qualified (`WindowHost::setInstance`).
std::set<std::string> mapNames(const std::string &map) {
    static const std::regex quoted("`([^`]+)`");
    static const std::regex word(R"(\w+)");
    std::set<std::string> names;
    for (std::sregex_iterator it(map.begin(), map.end(), quoted), end; it != end; ++it) {
        const std::string inside = (*it)[1];
        // Every word inside a backticked span counts, so a qualified name puts both of its parts
        // on the map. The outer default-constructed `end` also serves as the end of this inner
        // iteration.
        for (std::sregex_iterator w(inside.begin(), inside.end(), word); w != end; ++w)
            names.insert((*w)[0]);
    }
    return names;
}

} // namespace

TEST(Architecture, TheReadersFindWhatTheyLookFor) {
    const std::string header = "// The value.\n"
                               "extern qint16 Current_Dance_Id;   // 0 = none\n"
                               "// extern int Commented_Out;\n"
                               "extern QString Data_Folder;\n"
                               "\n"
                               "// Test hook: the clock.\n"
                               "using KeyClock = std::function<qint64()>;\n"
                               "void setKeyClock(KeyClock clock);\n"
                               "\n"
                               "void notAHook(int);\n";
    EXPECT_EQ(externNames(header), (std::set<std::string>{"Current_Dance_Id", "Data_Folder"}));
    EXPECT_EQ(testHooks(header), (std::set<std::string>{"setKeyClock"}));
    EXPECT_EQ(mapNames("the clock (`setKeyClock`), the host (`WindowHost::setInstance`)"),
              (std::set<std::string>{"setKeyClock", "WindowHost", "setInstance"}));
}

TEST(Architecture, EveryModuleWideValueAndTestHookIsOnTheMap) {
    // The map is looked for one folder above the source root.
    const fs::path src = TALLYREEL_SOURCE_DIR;
    const std::string map = readAll(src.parent_path() / "ARCHITECTURE.md");
    ASSERT_FALSE(map.empty()) << "ARCHITECTURE.md was not found beside " << src;
    const std::set<std::string> named = mapNames(map);

    const std::set<std::string> values = externNames(readAll(src / "app" / "State.h"));
    // The lower bound stops the test passing with nothing checked when the header moves or the
    // regex stops matching.
    EXPECT_GE(values.size(), 15u) << "the module-wide values were not found in app/State.h";
    for (const std::string &v : values)
        EXPECT_TRUE(named.count(v)) << "app/State.h: `" << v << "` is not on the map";

    int hooks = 0;
    for (const auto &entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h")
            continue;
        for (const std::string &hook : testHooks(readAll(entry.path()))) {
            ++hooks;
            EXPECT_TRUE(named.count(hook)) << fs::relative(entry.path(), src).generic_string() << ": test hook `"
                                           << hook << "` is not on the map";
        }
    }
    // Same guard for hooks: finding none means the scan failed, not that all hooks are mapped.
    EXPECT_GE(hooks, 3) << "no test hook was found under " << src;
}

// "Only windows and start-up read or change it": no logic names a
// module-wide value; it takes what it needs as arguments. Windows live in
// forms/ folders and shell/; start-up is DatabaseStartup.
TEST(Architecture, OnlyWindowsAndStartUpNameTheModuleWideValues) {
    const fs::path src = TALLYREEL_SOURCE_DIR;
    const std::set<std::string> values = externNames(readAll(src / "app" / "State.h"));
    ASSERT_GE(values.size(), 15u) << "the module-wide values were not found in app/State.h";
    std::string alternatives;
    for (const std::string &v : values)
        alternatives += (alternatives.empty() ? "" : "|") + v;
    // Builds one alternation such as `\b(A|B)\b`. The names come from `\w+`, so they need no
    // escaping.
    const std::regex named("\\b(" + alternatives + ")\\b");
    const std::set<std::string> startUp{"app/State.h", "app/State.cpp", "app/DatabaseStartup.cpp"};
    int read = 0;
    for (const auto &entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || (entry.path().extension() != ".h" && entry.path().extension() != ".cpp"))
            continue;
        const std::string file = fs::relative(entry.path(), src).generic_string();
        // Skips files whose relative path starts with `shell/`, any path containing `/forms/`, and
        // the three start-up files.
        if (file.rfind("shell/", 0) == 0 || file.find("/forms/") != std::string::npos || startUp.count(file))
            continue;
        ++read;
        const std::string code = codeOnly(readAll(entry.path()));
        std::smatch m;
        // `m[1]` is only streamed when the search matched, which is exactly when the expectation
        // fails.
        EXPECT_FALSE(std::regex_search(code, m, named)) << file << " names the module-wide `" << m[1] << "`";
    }
    // Guards against a wrong source root that would leave no logic files to check.
    EXPECT_GE(read, 50) << "no logic file was found under " << src;
}
