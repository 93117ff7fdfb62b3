// One table of the program's keys: the README's "Keys" section and the man
// page's KEYS list the same keys in the same places; each is a key the
// program really has there, every key the program's windows have is in
// them, and no two keys one window answers to are the same.
#include "MainWindowWithEvents.h"

#include "platform/gui/MessageBox.h"
#include "ui/forms/ChildWindow.h"
#include "ui/forms/GridEditor.h"
#include "ui/forms/GridWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableWidget>
#include <QPointer>
#include <QShortcut>

#include <iterator>
#include <map>
#include <set>

using tr::gui::Answer;
using tr::gui::ScriptedMessages;

namespace {

// Where a key acts, as the table names it: the main window, every window,
// or one window (by its form name).
const std::map<QString, QString> &placeOfWindow() {
    static const std::map<QString, QString> places = {
        {QStringLiteral("FrmScrutComp"), QStringLiteral("Graded scrutineering")},
        {QStringLiteral("FrmScrutPrem"), QStringLiteral("Premiership scrutineering")},
        {QStringLiteral("FrmScrutChamp"), QStringLiteral("Championship scrutineering")},
        {QStringLiteral("frmRegistration"), QStringLiteral("Check-in desk")},
        {QStringLiteral("FrmImport"), QStringLiteral("Import")},
        {QStringLiteral("frmCategories"), QStringLiteral("Dance categories")},
        {QStringLiteral("ReportPreview"), QStringLiteral("Sheet preview")},
    };
    return places;
}
const QString kMain = QStringLiteral("Main window");
const QString kEvery = QStringLiteral("Every window");
// The windows that save: those of a grid (GridWindow) and Competitors.
const QString kSavingWindows = QStringLiteral("Grid windows and Competitors");

// Every question and message box, and every grid (the grid windows' and
// the marks grids).
const QString kQuestions = QStringLiteral("Questions and message boxes");
const QString kGrids = QStringLiteral("Grids");

// Keys the windows handle themselves rather than as shortcuts: the table
// names them, the program has no shortcut object to read for them. A box's
// buttons take Tab, Shift+Tab and Space as every dialog's do.
bool handledByTheWindows(const QString &place, const QString &key) {
    static const QStringList keys = {QStringLiteral("Escape"), QStringLiteral("Return"), QStringLiteral("Enter")};
    static const QStringList boxKeys = {QStringLiteral("Tab"), QStringLiteral("Shift+Tab"), QStringLiteral("Space")};
    return keys.contains(key) || (place == kQuestions && boxKeys.contains(key));
}

using Keys = std::multiset<QString>;           // in the portable text ("Alt+G")
using KeysByPlace = std::map<QString, Keys>;

QString text(const QKeySequence &k) { return k.toString(QKeySequence::PortableText); }

// The keys a question answers to, read from the program's own boxes: each
// button's access key (Alt+Y), and its letter alone, which the key guard
// takes as the answer.
Keys questionsKeys() {
    Keys out;
    for (const tr::gui::Buttons buttons : {tr::gui::Buttons::YesNo, tr::gui::Buttons::Ok}) {
        const auto box = tr::gui::makeBox({QStringLiteral("Do you want to save your changes? "),
                                           QStringLiteral("Save Changes Confirmation"), tr::gui::Icon::None, buttons});
        for (const QAbstractButton *b : box->buttons())
            if (!b->shortcut().isEmpty() && !b->isHidden()) {
                out.insert(text(b->shortcut()));
                out.insert(text(QKeySequence(b->shortcut()[0].key())));
            }
    }
    return out;
}

// The keys a grid acts on beyond moving and typing, found by pressing each
// function key, Insert, Delete, Backspace and each Ctrl+letter on a cell: one
// that opens its editor, changes its text or the clipboard.
Keys gridsKeys() {
    QList<QKeyCombination> tried;
    for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f)
        tried << QKeyCombination(Qt::Key(f));
    for (const Qt::Key k : {Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Backspace})
        tried << QKeyCombination(k);
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
        tried << QKeyCombination(Qt::ControlModifier, Qt::Key(k));
    Keys out;
    for (const QKeyCombination &k : tried) {
        QWidget host;
        auto *g = new tr::ui::GridEditor(&host);
        g->setCols(3);
        g->setRows(3);
        g->setText(1, 1, QStringLiteral("Old"));
        host.show();
        g->setCurrent(1, 1);
        QGuiApplication::clipboard()->setText(QStringLiteral("Clip"));
        QKeyEvent press(QEvent::KeyPress, k.key(), k.keyboardModifiers());
        QApplication::sendEvent(g->grid(), &press);
        QKeyEvent release(QEvent::KeyRelease, k.key(), k.keyboardModifiers());
        QApplication::sendEvent(g->grid(), &release);
        if (g->isEditing() || g->text(1, 1) != QStringLiteral("Old") ||
            QGuiApplication::clipboard()->text() != QStringLiteral("Clip"))
            out.insert(text(QKeySequence(k)));
    }
    return out;
}

// "`Alt+1` … `Alt+0`" or "Alt+1 ... Alt+0": the keys from the one to the
// other, the digits in the keyboard's order; other keys listed one by one.
QStringList keysOfCell(QString cell) {
    cell.remove(QLatin1Char('`'));
    cell.replace(QStringLiteral("..."), QStringLiteral("…"));
    QStringList out;
    for (const QString &part : cell.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(QStringLiteral("…"));
        if (ends.size() == 2) {
            const QString from = ends[0].trimmed(), to = ends[1].trimmed();
            static const QString order = QStringLiteral("1234567890");
            const QString stem = from.left(from.size() - 1);
            for (qsizetype i = order.indexOf(from.back()); i >= 0 && i <= order.indexOf(to.back()); ++i)
                out << stem + order[i];
        } else if (part.trimmed() == QStringLiteral("Delete")) {
            out << QStringLiteral("Del"); // the toolkit's own name for it
        } else {
            out << part.trimmed();
        }
    }
    return out;
}

QString readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

const QString kSource = QStringLiteral(TALLYREEL_SOURCE_DIR);

// The README's Keys table: "| keys | where | what |" rows.
KeysByPlace readmeTable() {
    const QString readme = readFile(kSource + QStringLiteral("/../README.md"));
    const qsizetype from = readme.indexOf(QStringLiteral("\n## Keys\n"));
    if (from < 0)
        return {};
    const qsizetype to = readme.indexOf(QStringLiteral("\n## "), from + 1);
    KeysByPlace out;
    for (const QString &line : readme.mid(from, to - from).split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 4 || !cells[1].contains(QLatin1Char('`')))
            continue;
        for (const QString &k : keysOfCell(cells[1]))
            out[cells[2].trimmed()].insert(k);
    }
    return out;
}

// The man page's KEYS section: ".TP", ".B keys", "Where: what".
KeysByPlace manTable() {
    const QString page = readFile(kSource + QStringLiteral("/../packaging/man/tallyreel.1"));
    const qsizetype from = page.indexOf(QStringLiteral("\n.SH KEYS\n"));
    if (from < 0)
        return {};
    const qsizetype to = page.indexOf(QStringLiteral("\n.SH "), from + 1);
    const QStringList lines = page.mid(from, to - from).split(QLatin1Char('\n'));
    KeysByPlace out;
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] != QStringLiteral(".TP") || !lines[i + 1].startsWith(QStringLiteral(".B ")))
            continue;
        const QString where = lines[i + 2].section(QLatin1Char(':'), 0, 0).trimmed();
        for (const QString &k : keysOfCell(lines[i + 1].mid(3).remove(QLatin1Char('\\'))))
            out[where].insert(k);
    }
    return out;
}

// The window a shortcut object or a button belongs to: the nearest
// ChildWindow above it, or the top-level window.
const QWidget *ownerOf(const QObject *o) {
    for (const QObject *p = o; p; p = p->parent())
        if (auto *w = qobject_cast<const QWidget *>(p); w && (qobject_cast<const tr::ui::ChildWindow *>(w) || w->isWindow()))
            return w;
    return nullptr;
}

// The keys of `window` itself: its buttons' and frames' access keys and its
// shortcuts; those on the window object itself apart.
void keysOf(const QWidget *window, Keys &own, Keys *onTheWindow) {
    for (const QShortcut *s : window->findChildren<QShortcut *>()) {
        if (ownerOf(s->parent()) != window || s->key().isEmpty())
            continue;
        Keys &to = s->parent() == window && onTheWindow ? *onTheWindow : own;
        // One that acts only in its own control (a list's Space) is one key
        // of the window however many controls have it.
        if (s->context() != Qt::WidgetShortcut || !to.count(text(s->key())))
            to.insert(text(s->key()));
    }
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (ownerOf(b->parentWidget()) == window && !b->shortcut().isEmpty())
            own.insert(text(b->shortcut()));
    // A frame's or a label's access key gives the keys to what it names.
    for (const QGroupBox *g : window->findChildren<QGroupBox *>())
        if (ownerOf(g->parentWidget()) == window && !QKeySequence::mnemonic(g->title()).isEmpty())
            own.insert(text(QKeySequence::mnemonic(g->title())));
    for (const QLabel *l : window->findChildren<QLabel *>())
        if (ownerOf(l->parentWidget()) == window && l->buddy() && !QKeySequence::mnemonic(l->text()).isEmpty())
            own.insert(text(QKeySequence::mnemonic(l->text())));
}

QStringList repeated(const Keys &keys) {
    QStringList out;
    for (auto it = keys.begin(); it != keys.end(); it = keys.upper_bound(*it))
        if (keys.count(*it) > 1)
            out << *it;
    return out;
}

QStringList listed(const Keys &keys) { return QStringList(keys.begin(), keys.end()); }

std::vector<std::string> distinct(const Keys &keys) {
    std::vector<std::string> out;
    for (const QString &k : std::set<QString>(keys.begin(), keys.end()))
        out.push_back(k.toStdString());
    return out;
}

class KeysTable : public trtest::MainWindowWithEvents {
protected:
    // What the program has, read from its windows: the main window's menus
    // and shortcuts, then each window its menus open, and a sheet preview.
    KeysByPlace programsKeys(QStringList &faults) {
        sharedAt_.clear();
        KeysByPlace out;
        for (const QAction *a : main_->menuBar()->actions())
            out[kMain].insert(text(QKeySequence::mnemonic(a->text())));
        for (const QAction *a : main_->findChildren<QAction *>())
            if (!a->shortcut().isEmpty())
                out[kMain].insert(text(a->shortcut()));
        keysOf(main_.get(), out[kMain], nullptr);
        std::map<QString, std::pair<Keys, Keys>> windows; // own, on the window itself
        std::set<QString> saving; // the windows that save
        for (const MainWindow::MenuEntry &e : MainWindow::menuTable()) {
            if (!e.item || !e.window)
                continue;
            QAction *a = main_->menuItem(QString::fromLatin1(e.item));
            if (!a->isVisible() || !a->isEnabled())
                continue; // not offered
            a->trigger();
            QApplication::processEvents();
            QPointer<QWidget> w = main_->openWindow(QString::fromLatin1(e.window));
            if (!w)
                continue; // a sheet in a preview of its own, read below
            if (auto *events = w->findChild<QListWidget *>(QStringLiteral("LstGroup")); events && events->count() > 0) {
                events->setCurrentRow(0);
                QApplication::processEvents();
            }
            if (qobject_cast<tr::ui::GridWindow *>(w.data()) || w->objectName() == QLatin1String("frmCompetitors"))
                saving.insert(w->objectName());
            auto &[own, onWindow] = windows[w->objectName()];
            keysOf(w, own, &onWindow);
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                sub->close();
            else
                w->close();
            QApplication::processEvents();
        }
        // Keys more than one window has on itself (Save where a window saves)
        // are listed once, where the table names those windows together; the
        // rest are each window's own.
        std::map<QString, std::set<QString>> windowsWith;
        for (const auto &[name, keys] : windows)
            for (const QString &k : keys.second)
                windowsWith[k].insert(name);
        out[kEvery];
        std::set<QString> shared;
        for (const auto &[k, names] : windowsWith) {
            if (names.size() < 2)
                continue;
            shared.insert(k);
            if (names == saving)
                out[kSavingWindows].insert(k);
            else
                faults << k + QStringLiteral(" is on windows the table names nowhere together: ") +
                              QStringList(names.begin(), names.end()).join(QLatin1Char(' '));
        }
        for (auto &[name, keys] : windows) {
            auto &[own, onWindow] = keys;
            Keys alsoShared;
            for (const QString &k : onWindow)
                (shared.count(k) ? alsoShared : own).insert(k);
            const auto place = placeOfWindow().find(name);
            if (place != placeOfWindow().end()) {
                out[place->second] = own;
                sharedAt_[place->second] = alsoShared;
            } else if (!own.empty()) {
                faults << name + QStringLiteral(" has keys and no place in the table: ") + listed(own).join(QLatin1Char(' '));
            }
        }
        out[kQuestions] = questionsKeys();
        out[kGrids] = gridsKeys();
        QPointer<tr::report::ReportPreview> preview = tr::report::showPreview(tr::report::Report(), nullptr);
        keysOf(preview, out[placeOfWindow().at(QStringLiteral("ReportPreview"))], nullptr);
        preview->close();
        delete preview;
        return out;
    }

    // The keys a window shares with others (Save), by its place.
    std::map<QString, Keys> sharedAt_;
};

} // namespace

// The README and the man page give one table.
TEST(KeysTableText, TheReadmeAndTheManPageListTheSameKeys) {
    const KeysByPlace readme = readmeTable();
    ASSERT_FALSE(readme.empty()) << "no Keys table in README.md";
    EXPECT_EQ(manTable(), readme);
    for (const auto &[place, keys] : readme)
        EXPECT_TRUE(repeated(keys).isEmpty()) << place.toStdString() << " lists twice: "
                                              << repeated(keys).join(QLatin1Char(' ')).toStdString();
}

// The table says what the program has, and no window answers to one key
// twice: a window's own keys, every window's and the main window's menus
// and shortcuts, which act in every window inside it, are all different.
TEST_F(KeysTable, TheKeysTableHoldsEveryKeyOfTheProgramAndNoneCollide) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    QStringList faults;
    const KeysByPlace program = programsKeys(faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    KeysByPlace table = readmeTable();
    const auto shortcutsOnly = [](const QString &place, Keys keys) {
        for (auto it = keys.begin(); it != keys.end();)
            it = handledByTheWindows(place, *it) ? keys.erase(it) : std::next(it);
        return keys;
    };
    for (const auto &[place, keys] : program) {
        SCOPED_TRACE(place.toStdString());
        EXPECT_EQ(distinct(shortcutsOnly(place, keys)), distinct(shortcutsOnly(place, table[place])))
            << "the program's keys (left) and the table's (right)";
        // A question holds off every window under it while it asks.
        if (place == kMain || place == kEvery || place == kSavingWindows || place == kQuestions ||
            place == placeOfWindow().at(QStringLiteral("ReportPreview")))
            continue;
        Keys together = keys;
        together.insert(sharedAt_[place].begin(), sharedAt_[place].end());
        for (const QString &shared : {kMain, kEvery})
            together.insert(program.at(shared).begin(), program.at(shared).end());
        EXPECT_TRUE(repeated(together).isEmpty()) << "collide: " << repeated(together).join(QLatin1Char(' ')).toStdString();
    }
    for (const auto &[place, keys] : table)
        EXPECT_TRUE(keys.empty() || program.count(place)) << place.toStdString() << " is no place the program has";
    EXPECT_TRUE(repeated(program.at(kMain)).isEmpty())
        << "the main window collides: " << repeated(program.at(kMain)).join(QLatin1Char(' ')).toStdString();
}
