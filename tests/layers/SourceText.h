#pragma once
// Reading the program's sources as text, for the tests that check rules the
// compiler can't: code only, comments and string literals blanked.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace trtest {

inline std::string readAll(const std::filesystem::path &p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with comments and string and character literals blanked out, line
// breaks kept, so a `throw` in a message or a comment is not read as code.
inline std::string codeOnly(const std::string &in) {
    std::string out = in;
    enum { Code, Line, Block, Str, Chr, Raw } state = Code;
    std::string rawEnd;
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        const char next = i + 1 < in.size() ? in[i + 1] : '\0';
        const auto blank = [&](size_t at) {
            if (out[at] != '\n')
                out[at] = ' ';
        };
        switch (state) {
        case Code:
            if (c == '/' && next == '/') {
                state = Line;
                blank(i);
            } else if (c == '/' && next == '*') {
                state = Block;
                blank(i);
            } else if (c == 'R' && next == '"' && (i == 0 || !(std::isalnum(static_cast<unsigned char>(in[i - 1])) || in[i - 1] == '_'))) {
                const size_t open = in.find('(', i + 2);
                rawEnd = ")" + in.substr(i + 2, open - i - 2) + "\"";
                state = Raw;
                i = open;
            } else if (c == '"') {
                state = Str;
            } else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(in[i - 1])) &&
                                      std::isxdigit(static_cast<unsigned char>(next)))) {
                state = Chr;
            }
            break;
        case Line:
            if (c == '\n')
                state = Code;
            else
                blank(i);
            break;
        case Block:
            blank(i);
            if (c == '*' && next == '/') {
                blank(i + 1);
                ++i;
                state = Code;
            }
            break;
        case Str:
        case Chr:
            if (c == '\\') {
                blank(i);
                if (i + 1 < in.size())
                    blank(++i);
            } else if (c == (state == Str ? '"' : '\'')) {
                state = Code;
            } else {
                blank(i);
            }
            break;
        case Raw:
            if (in.compare(i, rawEnd.size(), rawEnd) == 0) {
                i += rawEnd.size() - 1;
                state = Code;
            } else {
                blank(i);
            }
            break;
        }
    }
    return out;
}

// A window's source, by its path under src/: a forms/ folder, or the shell.
inline bool windowSource(const std::filesystem::path &rel) {
    std::vector<std::string> parts;
    for (const auto &part : rel.parent_path())
        parts.push_back(part.string());
    if (parts.empty())
        return false;
    if (parts[0] == "shell")
        return true;
    for (const auto &part : parts)
        if (part == "forms")
            return true;
    return false;
}

// The windows' side: every window source, and the platform's widgets
// (platform/gui: the message boxes, the sheet preview).
inline bool windowSide(const std::filesystem::path &rel) {
    const auto top = rel.begin();
    const bool platformGui = top != rel.end() && top->string() == "platform" && std::next(top) != rel.end() &&
                             std::next(top)->string() == "gui";
    return platformGui || windowSource(rel);
}

} // namespace trtest
