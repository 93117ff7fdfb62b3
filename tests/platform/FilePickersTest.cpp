// The pickers choose a file or a folder and change no file through any of
// the toolkit's ways to (drops, Delete, Rename); the folder picker makes a new
// folder in whichever folder it has reached.
#include "LocalServers.h"
#include "ModesObeyed.h"
#include "SmallDisk.h"
#include "TestDb.h"
#include "UserInput.h"

#include "app/State.h"
#include "platform/Report.h"
#include "platform/gui/KeyGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportRender.h"
#include "ui/forms/WindowServices.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

class FilePickers : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        ASSERT_TRUE(trtest::activate(&caller));
    }
    void TearDown() override {
        tr::gui::setKeyClock(nullptr);
        tr::app::Reset_State();
        AppDb::TearDown();
    }

    QWidget caller;
};

void later(std::function<void()> step) { QMetaObject::invokeMethod(qApp, std::move(step), Qt::QueuedConnection); }

// The modal window open now, as `T`.
template <typename T>
T *modal() {
    return qobject_cast<T *>(QApplication::activeModalWidget());
}

} // namespace

namespace {

// Every file and folder under `dir`, its own path from there.
QStringList filesUnder(const QString &dir) {
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The view of `dialog` the user sees.
QAbstractItemView *shownView(QFileDialog &dialog) {
    for (auto *v : dialog.findChildren<QAbstractItemView *>())
        if (v->isVisible() && (v->objectName() == "listView" || v->objectName() == "treeView"))
            return v;
    return nullptr;
}

// A file dragged from elsewhere and let go over `at` in `view`, through the
// view's own drop handling.
void dropOn(QAbstractItemView *view, const QModelIndex &at, const QString &file) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    const QPoint p = view->visualRect(at).center();
    for (QEvent::Type type : {QEvent::DragEnter, QEvent::DragMove, QEvent::Drop}) {
        if (type == QEvent::Drop) {
            QDropEvent e(p, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            e.setDropAction(Qt::MoveAction);
            QApplication::sendEvent(view->viewport(), &e);
        } else {
            QDragMoveEvent e(p, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier, type);
            QApplication::sendEvent(view->viewport(), &e);
        }
    }
}

// New Folder pressed in `dialog` and the folder it makes named `name` where
// it stands, as the user would: false when the button is off or no name
// opened for editing.
bool makeNewFolder(QFileDialog &dialog, const QString &name) {
    auto *button = dialog.findChild<QToolButton *>("newFolderButton");
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    // Named where it stands: an editor open over the view.
    QLineEdit *edit = nullptr;
    for (QAbstractItemView *v : dialog.findChildren<QAbstractItemView *>())
        for (QLineEdit *e : v->findChildren<QLineEdit *>())
            if (e->isVisible())
                edit = e;
    if (!edit)
        return false;
    edit->setText(name);
    const QPointer<QLineEdit> naming(edit);
    trtest::pressKey(edit, Qt::Key_Return);
    // The view takes the name on its next turn of the event loop.
    return QTest::qWaitFor([&] { return naming.isNull() || !naming->isVisible(); }, trtest::kRoomyLimitMs);
}

// Waits until `path` is listed in the view `dialog` shows (the folder is read
// on a thread of its own); its index in the view, invalid when it never is.
QModelIndex listed(QFileDialog &dialog, const QString &path) {
    auto *model = dialog.findChild<QFileSystemModel *>();
    QModelIndex at;
    const bool shown = QTest::qWaitFor([&] {
        QAbstractItemView *view = shownView(dialog);
        if (!view || !model)
            return false;
        at = model->index(path);
        if (auto *proxy = dialog.proxyModel())
            at = proxy->mapFromSource(at);
        return at.isValid() && view->visualRect(at).isValid();
    }, trtest::kRoomyLimitMs);
    return shown ? at : QModelIndex();
}

// What a picker lets happen to the files it shows.
struct PickerTried {
    bool listed = false;     // the target was listed and chosen
    bool renaming = true;    // F2 opened a name for editing
    bool newFolder = false;  // its New Folder button works
};

// Everything that could change a file in the picker `dialog`: a file
// dropped on the target, Delete (its question answered Yes), F2, and every
// action and shortcut of the toolkit's own, triggered as its menu or key
// would, as the toolkit has them. Then a new folder is made and named, where
// the picker makes them.
PickerTried tryToChangeFiles(QFileDialog &dialog, const QString &target, const QString &dropped) {
    PickerTried tried;
    QAbstractItemView *view = shownView(dialog);
    auto *model = dialog.findChild<QFileSystemModel *>();
    // The folder is read on a thread of its own.
    tried.listed = view && model && QTest::qWaitFor([&] {
                       QModelIndex at = model->index(target);
                       if (auto *proxy = dialog.proxyModel())
                           at = proxy->mapFromSource(at);
                       if (!at.isValid())
                           return false;
                       view->setCurrentIndex(at);
                       return view->currentIndex() == at;
                   }, trtest::kRoomyLimitMs);
    if (!tried.listed)
        return tried;
    dropOn(view, view->currentIndex(), dropped);
    view->setFocus();
    // The questions they ask, answered Yes.
    QTimer yes;
    QObject::connect(&yes, &QTimer::timeout, [] {
        if (auto *box = modal<QMessageBox>())
            box->button(QMessageBox::Yes)->click();
    });
    yes.start(0);
    trtest::sendKey(view, QEvent::KeyPress, Qt::Key_Delete);
    trtest::sendKey(view, QEvent::KeyRelease, Qt::Key_Delete);
    trtest::sendKey(view, QEvent::KeyPress, Qt::Key_F2);
    trtest::sendKey(view, QEvent::KeyRelease, Qt::Key_F2);
    // A name being typed: an editor over the view with the keys.
    QWidget *f = QApplication::focusWidget();
    tried.renaming = qobject_cast<QLineEdit *>(f) && view->isAncestorOf(f);
    // The toolkit's own Delete keys, on the target chosen, before a new
    // folder is made and after (it takes the choice, so the target is
    // chosen again).
    for (QShortcut *s : dialog.findChildren<QShortcut *>())
        emit s->activated();
    tried.newFolder = makeNewFolder(dialog, QStringLiteral("Łucja & B"));
    if (const QModelIndex again = listed(dialog, target); again.isValid())
        view->selectionModel()->setCurrentIndex(again, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    for (QShortcut *s : dialog.findChildren<QShortcut *>())
        emit s->activated();
    const QString shownFolder = dialog.directory().absolutePath();
    for (QAction *a : dialog.findChildren<QAction *>()) {
        a->trigger(); // as its menu entry or key would
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()); edit && view->isAncestorOf(edit))
            trtest::pressKey(edit, Qt::Key_Escape);
        dialog.setDirectory(shownFolder); // back from the folder above
        view = shownView(dialog);
    }
    yes.stop();
    return tried;
}

} // namespace

// The pickers choose a file or a folder and change none, the print dialog's
// "Output file" picker too: a drop on the chosen one, Delete with its
// question answered Yes, F2, and the toolkit's own Rename and Delete leave
// every file as it was. A new folder may still be made and named where a
// folder is chosen.
TEST_F(FilePickers, APickerChoosesAndChangesNoFile) {
    const QString mine = folder() + "Mine";
    struct Case {
        const char *what;
        const char *target;
        std::function<void()> open;
        bool newFolder;
    };
    const Case cases[] = {
        {"folder picker", "Html",
         [&] { tr::ui::browseForFolder(mine, &caller, QStringLiteral("Select a directory:")); }, true},
        {"file picker", "Under 12.cmp", [&] { tr::ui::browseForFile(mine, &caller); }, false},
        {"print dialog's output file", "Old.pdf",
         [this] {
             tr::report::setPrintDialogHook(nullptr);
             try {
                 tr::report::printReport(tr::report::Report(), &caller);
             } catch (const std::exception &) {
                 // Printing was not asked for: the dialog is closed unanswered.
             }
             tr::report::setPrintDialogHook([](QPrinter &) { return false; });
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(mine).removeRecursively();
        for (const char *dir : {"Mine/Html", "Mine/Backup", "Mine/Compare"})
            QDir().mkpath(folder() + dir);
        for (const char *name : {"Mine/Under 12.cmp", "Mine/Old.pdf"}) {
            QFile file(folder() + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QStringList before = filesUnder(mine);
        const QString target = mine + "/" + c.target;
        qint64 now = 5000;
        tr::gui::setKeyClock([&now] { return now; });
        PickerTried tried;
        const auto tryPicker = [&] {
            if (auto *dialog = modal<QFileDialog>()) {
                now += tr::gui::kKeyGuardMs + 1000;
                tried = tryToChangeFiles(*dialog, target, mine + "/Compare");
                dialog->reject();
            }
            later([] {
                // Still open: the test fails rather than waits.
                while (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    d->done(-1);
            });
        };
        later([&] {
            if (auto *print = modal<QPrintDialog>()) {
                // Its picker, on the file named in its "Output file" box.
                if (auto *printers = print->findChild<QComboBox *>("printers"))
                    printers->setCurrentIndex(printers->count() - 1); // to a PDF file
                if (auto *file = print->findChild<QLineEdit *>("filename"))
                    file->setText(target);
                later(tryPicker);
                if (auto *browse = print->findChild<QToolButton *>("fileBrowser"))
                    browse->click();
                print->reject();
            } else {
                tryPicker();
            }
        });
        c.open();
        trtest::settle();
        EXPECT_TRUE(tried.listed);
        EXPECT_FALSE(tried.renaming);
        EXPECT_EQ(tried.newFolder, c.newFolder);
        QStringList expected = before;
        if (c.newFolder)
            expected << "Łucja & B";
        expected.sort();
        // A new folder the toolkit's own action makes changes no file.
        EXPECT_EQ(filesUnder(mine).filter(QRegularExpression("^(?!New Folder)")), expected);
    }
}

// The folder picker makes a new folder wherever the user has gone, not only
// in the folder it opened on (its file model is read-only, which the
// toolkit would take for a folder that takes no new entries): up from it,
// or into a folder it lists.
TEST_F(FilePickers, TheFolderPickerMakesANewFolderInAnyFolderItReaches) {
    const QString mine = folder() + "Mine";
    struct Case {
        const char *what;
        QString opensOn;
        QString reaches;
        std::function<void(QFileDialog &)> move;
    };
    const Case cases[] = {
        {"up from where it opened", mine + "/Html", mine,
         [](QFileDialog &dialog) { dialog.findChild<QToolButton *>("toParentButton")->click(); }},
        {"into a folder it lists", mine, mine + "/Backup",
         [&](QFileDialog &dialog) {
             const QModelIndex at = listed(dialog, mine + "/Backup");
             ASSERT_TRUE(at.isValid());
             // As a double click or Enter on it does.
             QAbstractItemView *view = shownView(dialog);
             view->setCurrentIndex(at);
             emit view->activated(at);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(mine).removeRecursively();
        for (const char *dir : {"Mine/Html", "Mine/Backup"})
            ASSERT_TRUE(QDir().mkpath(folder() + dir));
        // Something in each, to wait for its listing.
        for (const char *name : {"Mine/Html/index.htm", "Mine/Backup/Cowal.bak"}) {
            QFile file(folder() + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Listed only once the folder reached is read (never seen before the move).
        const QString inReached = c.reaches == mine ? QStringLiteral("Backup") : QStringLiteral("Cowal.bak");
        qint64 now = 5000;
        tr::gui::setKeyClock([&now] { return now; });
        QString shown;
        bool made = false;
        later([&] {
            if (auto *dialog = modal<QFileDialog>()) {
                now += tr::gui::kKeyGuardMs + 1000;
                ASSERT_TRUE(listed(*dialog, c.opensOn + "/" + (c.reaches == mine ? "index.htm" : "Backup")).isValid());
                c.move(*dialog);
                shown = dialog->directory().absolutePath();
                if (listed(*dialog, c.reaches + "/" + inReached).isValid())
                    made = makeNewFolder(*dialog, QStringLiteral("Łucja & B"));
                dialog->reject();
            }
            later([] {
                while (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    d->done(-1);
            });
        });
        tr::ui::browseForFolder(c.opensOn, &caller, QStringLiteral("Select a directory:"));
        trtest::settle();
        EXPECT_EQ(shown, c.reaches);
        EXPECT_TRUE(made) << "New Folder is off";
        EXPECT_TRUE(QFileInfo(c.reaches + QStringLiteral("/Łucja & B")).isDir()) << filesUnder(mine).join(" | ").toStdString();
    }
}

// New Folder follows the folder shown, every time: grey where the folder
// can't be written (a read-only disk, a folder this account may not write
// in), on again in the next writable folder, where it makes a folder; and a
// New Folder that fails (a folder closed while shown, a disk stopped after
// an error, which only a write tells) says why and goes grey.
TEST_F(FilePickers, NewFolderFollowsTheFolderShownEveryTime) {
    const QString mine = folder() + "Mine";
    const QString locked = folder() + "Locked";
    ASSERT_TRUE(QDir().mkpath(mine));
    ASSERT_TRUE(QDir().mkpath(locked + "/Inside"));
    trtest::SmallDisk stick;
    ASSERT_TRUE(stick.mounted()) << stick.error().toStdString();
    ASSERT_TRUE(stick.makeReadOnly()) << stick.error().toStdString();
    trtest::ErrorDisk stopped;
    ASSERT_TRUE(stopped.mounted()) << stopped.error().toStdString();
    ASSERT_TRUE(QDir().mkpath(stopped.path() + "Held"));
    ASSERT_TRUE(stopped.failAsOnDiskError()) << stopped.error().toStdString();
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const trtest::ModesObeyed obeyed; // an ordinary account, as the user's is

    // A move as the user makes it: the look-in box or a place in the side bar.
    const auto to = [](const QString &where) { return [where](QFileDialog &d) { d.setDirectory(where); }; };
    const auto up = [](QFileDialog &d) { d.findChild<QToolButton *>("toParentButton")->click(); };
    struct Step {
        const char *what;
        std::function<void(QFileDialog &)> move;
        QString shows;
        bool newFolder;
    };
    const struct {
        const char *what;
        QString opensOn;
        std::vector<Step> steps;
    } cases[] = {
        {"a read-only disk, then a writable folder",
         stick.path(),
         {{"opened", {}, QDir(stick.path()).absolutePath(), false}, {"to a writable one", to(mine), mine, true}}},
        {"up to a folder this account may not write in, and back",
         locked + "/Inside",
         {{"opened", {}, locked + "/Inside", true},
          {"up", up, locked, false},
          {"to a writable one", to(mine), mine, true},
          {"up from it, to the writable folder above", up, folder().chopped(1), true}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        qint64 now = 5000;
        tr::gui::setKeyClock([&now] { return now; });
        later([&] {
            if (auto *dialog = modal<QFileDialog>()) {
                now += tr::gui::kKeyGuardMs + 1000;
                auto *button = dialog->findChild<QToolButton *>("newFolderButton");
                for (const Step &step : c.steps) {
                    SCOPED_TRACE(step.what);
                    if (step.move)
                        step.move(*dialog);
                    EXPECT_EQ(dialog->directory().absolutePath(), step.shows);
                    EXPECT_EQ(button->isEnabled(), step.newFolder);
                    if (step.newFolder) {
                        const QString name = QStringLiteral("Łucja & B %1").arg(&step - c.steps.data());
                        EXPECT_TRUE(makeNewFolder(*dialog, name));
                        EXPECT_TRUE(QFileInfo(step.shows + "/" + name).isDir());
                    }
                }
                dialog->reject();
            }
            later([] {
                // Still open: the test fails rather than waits.
                while (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    d->done(-1);
            });
        });
        tr::ui::browseForFolder(c.opensOn, &caller, QStringLiteral("Select a directory:"));
        trtest::settle();
    }

    // A New Folder the folder refuses: the click says why, and New Folder
    // goes grey.
    const QString closing = folder() + "Closing";
    ASSERT_TRUE(QDir().mkpath(closing));
    const struct {
        const char *what;
        QString opensOn;
        std::function<void()> refuse; // run once the picker shows the folder
        int error;
    } refusals[] = {
        {"a folder that stops taking new entries while it is shown", closing,
         [&] { QFile::setPermissions(closing, QFile::ReadOwner | QFile::ExeOwner); }, EACCES},
        {"a disk stopped after an error", stopped.path() + "Held", [] {}, EROFS},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.what);
        tr::gui::ScriptedMessages boxes;
        bool wasOn = false, isOn = true;
        later([&] {
            if (auto *dialog = modal<QFileDialog>()) {
                auto *button = dialog->findChild<QToolButton *>("newFolderButton");
                wasOn = button->isEnabled();
                r.refuse();
                button->click();
                isOn = button->isEnabled();
                dialog->reject();
            }
            later([] {
                while (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    d->done(-1);
            });
        });
        tr::ui::browseForFolder(r.opensOn, &caller, QStringLiteral("Select a directory:"));
        trtest::settle();
        EXPECT_TRUE(wasOn);
        EXPECT_FALSE(isOn);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.last()->text, QStringLiteral("Unable to create a new folder in %1: %2.")
                                          .arg(r.opensOn, QString::fromLocal8Bit(std::strerror(r.error))));
        EXPECT_EQ(QDir(r.opensOn).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(closing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The folder picker only chooses: moving through folders writes nothing in
// any of them (no file made and removed to judge New Folder), so a share
// that hangs on a write never holds it. Only New Folder's press writes.
TEST_F(FilePickers, TheFolderPickerWritesNothingInTheFoldersItShows) {
    const QString top = folder() + "Łucja Wiśniewska";
    const QStringList shown{top, top + "/Html", top + "/A & B"};
    for (const QString &dir : shown)
        ASSERT_TRUE(QDir().mkpath(dir));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    for (const QString &dir : shown)
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dir).constData(),
                                      IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                          IN_CLOSE_WRITE),
                  0);
    // What was done in the watched folders since the last look: each event's name.
    const auto changes = [watch] {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (char *p = buffer; p < buffer + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                names << QString::fromLocal8Bit(e->len ? e->name : "(the folder)");
                p += sizeof(inotify_event) + e->len;
            }
        return names;
    };
    qint64 now = 5000;
    tr::gui::setKeyClock([&now] { return now; });
    QStringList whileShown, pressed;
    bool newFolderOn = false;
    later([&] {
        if (auto *dialog = modal<QFileDialog>()) {
            now += tr::gui::kKeyGuardMs + 1000;
            for (const QString &dir : {shown[1], shown[2], shown[0]})
                dialog->setDirectory(dir);
            dialog->findChild<QToolButton *>("toParentButton")->click();
            dialog->setDirectory(shown[1]);
            newFolderOn = dialog->findChild<QToolButton *>("newFolderButton")->isEnabled();
            whileShown = changes();
            EXPECT_TRUE(makeNewFolder(*dialog, QStringLiteral("Müller")));
            pressed = changes();
            dialog->reject();
        }
        later([] {
            while (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->done(-1);
        });
    });
    tr::ui::browseForFolder(shown[0], &caller, QStringLiteral("Select a directory:"));
    trtest::settle();
    EXPECT_TRUE(newFolderOn);
    EXPECT_TRUE(whileShown.isEmpty()) << whileShown.join(" | ").toStdString();
    EXPECT_FALSE(pressed.isEmpty()) << "the watch saw nothing";
    EXPECT_TRUE(QFileInfo(shown[1] + QStringLiteral("/Müller")).isDir());
}
