// The windows' side speaks Qt's camelCase, as its bases do: a handler is
// named for what it does (resetFirstPageClicked), a member for its role
// (competitionList_), while the control's objectName keeps its form's name.
// This reads every header of the windows' side and names what still
// follows the old platform's style: Control_Click, Load_Marks, Frame1_.
#include "SourceText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using trtest::codeOnly;
using trtest::readAll;

bool startsUpper(const std::string &name) { return !name.empty() && std::isupper(static_cast<unsigned char>(name[0])); }

bool allUpper(const std::string &name) {
    for (char c : name)
        if (std::islower(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// An underscore between two parts of the name: Load_Marks, cmd_check_Click.
bool joinedByUnderscore(const std::string &name) {
    const auto first = name.find_first_not_of('_');
    const auto last = name.find_last_not_of('_');
    return first != std::string::npos && name.substr(first, last - first + 1).find('_') != std::string::npos;
}

// Every type named in the sources: a capital there is a type's, not a name's.
std::set<std::string> typeNames(const fs::path &src) {
    static const std::regex type(R"(\b(?:class|struct|enum(?:\s+class)?|using|namespace)\s+(\w+))");
    std::set<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h")
            continue;
        const std::string code = codeOnly(readAll(entry.path()));
        for (std::sregex_iterator it(code.begin(), code.end(), type), end; it != end; ++it)
            names.insert((*it)[1]);
    }
    return names;
}

struct Finding {
    std::string where;
    std::string name;
};

int lineOf(const std::string &code, size_t pos) {
    return 1 + int(std::count(code.begin(), code.begin() + std::ptrdiff_t(pos), '\n'));
}

std::vector<Finding> oldStyleNames(const fs::path &src, int *headersRead) {
    // A declared function: a type's last token, then the name and "(".
    static const std::regex function(R"(([\w>*&])[ \t\n]+[*&]*(\w+)[ \t]*\()");
    // A data member: its name ends in "_", or it points at a control.
    static const std::regex member(R"(\b(\w+_)[ \t]*(?:=|;|\{|\[|,)|\*[ \t]*(\w+)[ \t]*(?:=|;))");
    static const std::set<std::string> keywords = {"return", "new",  "throw",  "else",   "case",     "delete",
                                                   "sizeof", "decltype", "noexcept", "operator", "alignof",
                                                   "if",     "while", "for",   "switch", "static_assert"};
    const std::set<std::string> types = typeNames(src);
    std::vector<Finding> found;
    *headersRead = 0;
    for (const auto &entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h")
            continue;
        const fs::path rel = fs::relative(entry.path(), src);
        if (!trtest::windowSide(rel))
            continue;
        ++*headersRead;
        const std::string code = codeOnly(readAll(entry.path()));
        std::set<std::string> seen;
        auto note = [&](const std::string &name, size_t pos) {
            if (seen.insert(name).second)
                found.push_back({rel.string() + ":" + std::to_string(lineOf(code, pos)), name});
        };
        for (std::sregex_iterator it(code.begin(), code.end(), function), end; it != end; ++it) {
            const std::string name = (*it)[2];
            const size_t wordStart = size_t(it->position(1));
            // The word before the name: a keyword there makes this a call.
            size_t b = wordStart + 1;
            while (b > 0 && (std::isalnum(static_cast<unsigned char>(code[b - 1])) || code[b - 1] == '_'))
                --b;
            if (keywords.count(code.substr(b, wordStart + 1 - b)) || keywords.count(name))
                continue;
            if (allUpper(name) || types.count(name))
                continue;
            if (joinedByUnderscore(name) || startsUpper(name))
                note(name, size_t(it->position(2)));
        }
        for (std::sregex_iterator it(code.begin(), code.end(), member), end; it != end; ++it) {
            const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            if (allUpper(name))
                continue;
            if (joinedByUnderscore(name) || startsUpper(name))
                note(name, size_t(it->position((*it)[1].matched ? 1 : 2)));
        }
    }
    return found;
}

}  // namespace

TEST(WindowNames, EveryWindowHeaderUsesCamelCase) {
    int headersRead = 0;
    const auto found = oldStyleNames(TALLYREEL_SOURCE_DIR, &headersRead);
    EXPECT_GT(headersRead, 40) << "the window headers were not found under " << TALLYREEL_SOURCE_DIR;
    std::string report;
    for (const auto &f : found)
        report += "\n  " + f.where + ": " + f.name;
    EXPECT_TRUE(found.empty()) << found.size() << " name(s) in the old style:" << report;
}
