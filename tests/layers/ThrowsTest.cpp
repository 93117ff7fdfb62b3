// Every exception the program throws is a tr::Failure, so one catch in a
// window's handler sees them all with a text a user may read. The compiler
// can't check that; this reads every `throw` under src/.
#include "SourceText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using trtest::codeOnly;

// Keeps only the part after the last "::", so "tr::DbError" becomes "DbError" and an unqualified
// name stays as it is; makers and bases are compared by this last part, so a throw matches whether
// or not it names the namespace.
std::string lastName(const std::string &qualified) {
    const size_t at = qualified.rfind("::");
    return at == std::string::npos ? qualified : qualified.substr(at + 2);
}

struct Source {
    std::string name; // path under src/
    std::string code; // codeOnly
};

struct Finding {
    std::string where;
    std::string what;
};

// The names a thrown value may be made with: tr::Failure and the classes
// deriving from it, the functions returning one, and the local lambdas
// returning one of those.
std::set<std::string> failureMakers(const std::vector<Source> &sources) {
    // The set starts from Failure alone and only grows; every name added below is a class,
    // function or lambda that leads back to it.
    std::set<std::string> types = {"Failure"};
    // Matches a class or struct head that has a base list, up to its opening brace: "class Late
    // final : public tr::DbError {" gives Late in group 1 and "public tr::DbError " in group 2. A
    // class with no bases is not matched.
    static const std::regex derived(R"(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{)");
    std::multimap<std::string, std::string> basesOf;
    for (const Source &s : sources)
        for (std::sregex_iterator it(s.code.begin(), s.code.end(), derived), end; it != end; ++it) {
            std::stringstream bases((*it)[2].str());
            for (std::string base; std::getline(bases, base, ',');) {
                // Takes the last qualified word of each base, before any template arguments: in
                // "public tr::DbError " the search fails at "public" and matches "tr::DbError" at
                // the end.
                static const std::regex name(R"(([\w:]+)\s*(?:<.*)?$)");
                std::smatch m;
                if (std::regex_search(base, m, name))
                    basesOf.emplace((*it)[1].str(), lastName(m[1].str()));
            }
        }
    // Matches a function definition, with the return type in group 1 and the name in group 2:
    // "Late lateOne(const QString &why) {" records lateOne as returning Late.
    static const std::regex function(R"(\b([\w:]+)\s+(?:[\w:]+::)?(\w+)\s*\([^;{]*\)\s*(?:const\s*)?\{)");
    // Matches a lambda held in an auto whose body starts by returning a call or a braced value:
    // "auto gone = [&](int n) { return DbError(" records gone as returning DbError.
    static const std::regex lambda(R"(\bauto\s+(\w+)\s*=\s*\[[^\]]*\]\s*\([^)]*\)\s*\{\s*return\s+([\w:]+)\s*[({])");
    std::multimap<std::string, std::string> made; // name -> what it returns
    for (const Source &s : sources) {
        for (std::sregex_iterator it(s.code.begin(), s.code.end(), function), end; it != end; ++it)
            made.emplace((*it)[2].str(), lastName((*it)[1].str()));
        for (std::sregex_iterator it(s.code.begin(), s.code.end(), lambda), end; it != end; ++it)
            made.emplace((*it)[1].str(), lastName((*it)[2].str()));
    }
    // The loop repeats until a pass adds nothing, because a name can depend on one found later. In
    // the test header, DbError is added because of Failure, Late because of DbError, and lateOne
    // because of Late. Each pass can only add names, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[cls, base] : basesOf)
            if (types.count(base) && types.insert(cls).second)
                grew = true;
        for (const auto &[name, returns] : made)
            if (types.count(returns) && types.insert(name).second)
                grew = true;
    }
    return types;
}

// Every `throw` whose value is not made by one of `makers`; a bare `throw;`
// rethrows what was caught.
std::vector<Finding> foreignThrows(const Source &s, const std::set<std::string> &makers) {
    std::vector<Finding> out;
    // Takes each throw and its text up to the next ';'. Because the text was passed through
    // codeOnly, a throw inside a comment or a string is not seen, and a ';' inside a string does
    // not end the match.
    static const std::regex thrown(R"(\bthrow\b\s*([^;]*);)");
    // Reads the name that starts the thrown value, after at most one object and its "." or "->":
    // "file.error()" gives error and "tr::Late{}" gives tr::Late. A value such as 42 does not
    // start with a call or braces, so it is reported.
    static const std::regex maker(R"(^(?:\w+\s*(?:\.|->)\s*)?((?:\w+::)*\w+)\s*[({])");
    for (std::sregex_iterator it(s.code.begin(), s.code.end(), thrown), end; it != end; ++it) {
        const std::string expr = (*it)[1].str();
        // An empty expression is a bare "throw;", which rethrows the caught exception.
        if (expr.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        std::smatch m;
        const std::string value = expr.substr(expr.find_first_not_of(" \t\r\n"));
        if (std::regex_search(value, m, maker) && makers.count(lastName(m[1].str())))
            continue;
        // Counts the newlines before the match to get the line number; codeOnly kept every line
        // break, so the number matches the source file.
        const auto line = 1 + std::count(s.code.begin(), s.code.begin() + it->position(), '\n');
        out.push_back({s.name + ":" + std::to_string(line), "throw " + value.substr(0, value.find('\n'))});
    }
    return out;
}

std::vector<Source> readSources(const fs::path &src) {
    std::vector<Source> out;
    for (const auto &entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        out.push_back({fs::relative(entry.path(), src).string(), codeOnly(text.str())});
    }
    return out;
}

} // namespace

// Every case is checked against makers built from the header together with that case's own code,
// so a lambda or function defined in the case counts as a maker.
TEST(Throws, TheScanTellsFailuresFromOtherExceptions) {
    const std::vector<Source> sources = {
        {"Errors.h", codeOnly("class Failure : public std::runtime_error {};\n"
                              "class DbError : public Failure { public: explicit DbError(QString); };\n"
                              "class Late final : public tr::DbError {};\n"
                              "struct Plain { int column; };\n"
                              "Late lateOne(const QString &why) { return Late(why); }\n")},
    };
    const std::set<std::string> makers = failureMakers(sources);
    struct Case {
        const char *code;
        bool accepted;
    };
    const Case cases[] = {
        {"throw DbError(QStringLiteral(\"x\"));", true},
        {"throw tr::Late{};", true},
        {"throw lateOne(why);", true},
        {"auto gone = [&](int n) { return DbError(QString::number(n)); };\nthrow gone(3);", true},
        {"throw file.error();\nFailure error() const { return Failure(); }", true},
        {"catch (...) { throw; }", true},
        {"// throw std::runtime_error(\"in a comment\");", true},
        {"msg(\"do not throw std::logic_error(x); here\");", true},
        {"throw std::runtime_error(\"x\");", false},
        {"throw std::invalid_argument(\"x\");", false},
        {"throw Plain{1};", false},
        {"throw 42;", false},
        {"throw QString(\"x\");", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Each case gets a fresh copy, so one case's definitions never become makers for another
        // case.
        std::vector<Source> withCase = sources;
        withCase.push_back({"Case.cpp", codeOnly(c.code)});
        EXPECT_EQ(foreignThrows(withCase.back(), failureMakers(withCase)).empty(), c.accepted);
    }
    // From the header alone: Late is two steps below Failure, lateOne counts through its return
    // type, and Plain has no link to Failure.
    EXPECT_TRUE(makers.count("Late") && makers.count("lateOne") && !makers.count("Plain"));
}

TEST(Throws, EveryThrowInTheProgramIsAFailure) {
    const std::vector<Source> sources = readSources(TALLYREEL_SOURCE_DIR);
    // This stops the test if the source path is wrong, instead of letting an empty scan pass.
    ASSERT_GT(sources.size(), 100u) << "the sources were not found at " << TALLYREEL_SOURCE_DIR;
    const std::set<std::string> makers = failureMakers(sources);
    // The classes the program's failures are known by, found from their declarations.
    for (const char *known : {"DbError", "FileWriteError", "ReportError", "CompactionError", "CellRefused"})
        EXPECT_TRUE(makers.count(known)) << known << " is not seen as a tr::Failure";
    std::string report;
    size_t count = 0;
    for (const Source &s : sources)
        for (const Finding &f : foreignThrows(s, makers)) {
            report += "\n  " + f.where + ": " + f.what;
            ++count;
        }
    // The message lists each throw found as path:line followed by the first line of the thrown
    // expression.
    EXPECT_EQ(count, 0u) << count << " throw(s) of something that is not a tr::Failure:" << report;
}
