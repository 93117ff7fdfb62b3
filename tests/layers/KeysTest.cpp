// Where the program's keys are watched and made, read from its sources:
// every key is watched per window, never by a filter of the whole
// application or of the window system's own events, and every shortcut is
// made where it asks the press-not-repeat rule (gui::makeShortcut,
// gui::setMenuKey), so a new one can't be made without it.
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

// A line that makes a shortcut, however it is spelled: a QShortcut made
// (new, make_unique, a temporary, an object), a key set on an action or a
// button, one grabbed by a widget, a key given to a shortcut or to a menu's
// new item. A key set empty makes none.
const std::regex &shortcutMade() {
    static const std::regex made(
        R"((^|[^\w])(new\s+QShortcut\b|make_(unique|shared)\s*<\s*QShortcut\b|QShortcut\s*[({]|)"
        R"(QShortcut\s+\w+\s*[({;=]|grabShortcut\s*\(|setKeys?\s*\(|)"
        R"(setShortcuts?\s*\((?!\s*(QKeySequence\s*\(\s*\)|\{\s*\})\s*\))|)"
        R"(addAction\s*\(.*(QKeySequence|Qt::Key_|Qt::(CTRL|ALT|SHIFT|META)\b)))");
    return made;
}

TEST(Keys, TheShortcutGuardFindsEveryWayToMakeOne) {
    const char *const makes[] = {
        "auto *s = new QShortcut(key, this);",
        "new QShortcut;",
        "auto s = std::make_unique<QShortcut>(key, this);",
        "shortcuts_.push_back(std::make_shared<QShortcut>(key, w));",
        "QShortcut{key, this};",
        "QShortcut close(key, this);",
        "QShortcut close;",
        "action->setShortcut(e.shortcut);",
        "a.setShortcuts(QKeySequence::Save);",
        "button->setShortcut(QKeySequence(Qt::ALT | Qt::Key_U));",
        "const int id = grabShortcut(key);",
        "shortcut->setKey(Qt::Key_F5);",
        "m->addAction(caption, QKeySequence(Qt::Key_F5));",
        "m->addAction(caption, Qt::CTRL | Qt::Key_P, this, &W::print);",
    };
    const char *const makesNone[] = {
        "button->setShortcut(QKeySequence());",
        "keep->setShortcut({});",
        "connect(s, &QShortcut::activated, this, act);",
        "QShortcut *shortcut = tr::gui::makeShortcut(key, owner, context, acts);",
        "static_cast<QShortcutEvent *>(event)->key();",
        "QAction *a = m->addAction(QString::fromLatin1(e.caption));",
    };
    for (const char *line : makes)
        EXPECT_TRUE(std::regex_search(line, shortcutMade())) << "not found: " << line;
    for (const char *line : makesNone)
        EXPECT_FALSE(std::regex_search(line, shortcutMade())) << "taken for one: " << line;
}

TEST(Keys, EveryShortcutIsMadeWhereItAsksThePressRule) {
    int read = 0;
    // gui::makeShortcut and gui::setMenuKey, through which ChildWindow::makeKey
    // and the main window's keys (its menus', Ctrl+F4) are made.
    const std::string found = linesMatching(shortcutMade(), {"platform/gui/KeyPresses.cpp"}, &read);
    EXPECT_GT(read, 100) << "the sources were not found";
    EXPECT_TRUE(found.empty()) << "shortcuts made outside gui::makeShortcut and gui::setMenuKey:" << found;
}

} // namespace
