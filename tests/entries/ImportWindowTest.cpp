/*
 * Tests the import window against a test database that holds two competitions, Cowal and Aboyne,
 * added in SetUp. Each test opens the window through openWindow, which loads it, installs a file
 * chooser that returns chosen_, and shows it. chooseAndLoad then clicks a competition row, writes
 * the given bytes to a file in the test folder and clicks the browse button, so the window reads
 * that file into List1. map imitates drags from List1 to List2, which builds the column mapping.
 * Tests then press the import buttons and check the messages recorded by messages_ and the rows
 * counted in the database.
 */
#include "entries/forms/ImportWindow.h"

#include "TestDb.h"
#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>

#include <memory>

namespace {

namespace app = tr::app;
using tr::entries::ImportWindow;

// Leading text of the import failure messages; tests append the reason the window gives after it.
const QString kImportError = QStringLiteral("There was an error loading the file!. Please check and try again!");

class ImportWindowTest : public trtest::AppDb {
protected:
    // The competitions are added only after AppDb::SetUp has made the database; their ids are kept
    // for comparison with list data and with the current competition.
    void SetUp() override {
        AppDb::SetUp();
        cowal_ = trtest::addCompetition(db(), QStringLiteral("Cowal"), QStringLiteral("28 Aug"));
        aboyne_ = trtest::addCompetition(db(), QStringLiteral("Aboyne"), QStringLiteral("5 Aug"));
    }
    void TearDown() override {
        // The window is destroyed first, while the app state and the database it may touch still
        // exist; Reset_State then clears the current competition that tests set.
        window_.reset();
        app::Reset_State();
        AppDb::TearDown();
    }

    ImportWindow &openWindow() {
        window_ = std::make_unique<ImportWindow>();
        // The chooser is installed before show, so any browse goes through it. It returns chosen_,
        // and an empty chosen_ behaves as a cancelled choice. processEvents lets the events from
        // showing run, including focus, which the first test checks chooses no competition.
        EXPECT_TRUE(window_->load());
        window_->setFileChooser([this](QWidget *, const QString &) { return chosen_; });
        window_->show();
        QApplication::processEvents();
        return *window_;
    }
    template <class T = QAbstractButton> T *control(const char *name) {
        // Controls are found by object name. The default type is QAbstractButton so that callers
        // can click() the result directly.
        T *w = window_->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QListWidget *list(const char *name) { return control<QListWidget>(name); }
    QString writeFile(const QByteArray &bytes, const char *name = "entries.csv") {
        // Every call writes to the same name by default, so each load replaces the previous file.
        // The QFile is closed when it goes out of scope, before the browse reads the file.
        const QString path = folder() + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Chooses the competition (by name) and loads `bytes` through the browse button.
    void chooseAndLoad(const QByteArray &bytes, const QString &competition = QStringLiteral("Cowal")) {
        // Clicking a row makes that competition current and enables the browse button. Any row
        // whose text matches is clicked.
        auto *comps = list("LstComp");
        for (int i = 0; i < comps->count(); ++i)
            if (comps->item(i)->text() == competition)
                trtest::clickRow(comps, i);
        chosen_ = writeFile(bytes);
        control("CmdBrowse")->click();
    }
    // Moves entries of List1 to List2 the way a drag does, first entry first.
    void map(std::initializer_list<int> rowsOfList1) {
        // Row numbers are read from List1 as it stands at each step, and every moved entry leaves
        // List1. Example: map({1, 0, 0}) over "Field 1, Field 2, Field 3" moves Field 2 first,
        // then Field 1, then Field 3, which gives List2 the data {1, 0, 2}.
        for (int row : rowsOfList1) {
            // The window's handlers are called directly, with no mouse events: a press on List1, a
            // move over List2 with the left button held, and a release on List2.
            window_->listMousePressed(list("List1"), row);
            window_->listMouseMoved(list("List2"), Qt::LeftButton);
            window_->listMouseReleased(list("List2"));
        }
    }
    QStringList texts(const char *name) {
        QStringList out;
        for (int i = 0; i < list(name)->count(); ++i)
            out << list(name)->item(i)->text();
        return out;
    }
    QList<int> data(const char *name) {
        QList<int> out;
        for (int i = 0; i < list(name)->count(); ++i)
            out << list(name)->item(i)->data(Qt::UserRole).toInt();
        return out;
    }
    int count(const char *sql, const tr::Params &p = {}) { return db().scalar(QLatin1String(sql), p).toInt(); }

    // Real mouse events, sent where the window system sends them: every
    // event of a press goes to the widget pressed.
    void mouse(QWidget *target, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
               Qt::MouseButtons held) {
        // The local position is mapped from the global point into the target. The target stays the
        // pressed widget even when the point lies over the other list, so the tests check that the
        // window finds the drop target from the global position.
        QMouseEvent e(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    QPoint globalCentreOf(QListWidget *l, int row) {
        // Takes the centre of the item's rectangle in viewport coordinates and maps it to screen
        // coordinates.
        return l->viewport()->mapToGlobal(l->visualItemRect(l->item(row)).center());
    }

    // Records the messages the window shows; tests read them through last, sawText, shown and
    // clear.
    tr::gui::ScriptedMessages messages_;
    std::unique_ptr<ImportWindow> window_;
    // Path returned by the file chooser; an empty value stands for a cancelled choice.
    std::optional<QString> chosen_;
    int cowal_ = 0;
    int aboyne_ = 0;
};

TEST_F(ImportWindowTest, OpensWithOnlyTheCompetitionListUsable) {
    auto &w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Import Data"));
    EXPECT_EQ(app::Current_Competition_Id, 0) << "the list taking the focus chose a competition";
    // Aboyne comes first even though Cowal was added first.
    EXPECT_EQ(texts("LstComp"), (QStringList{"Aboyne", "Cowal"}));
    EXPECT_EQ(data("LstComp"), (QList<int>{aboyne_, cowal_}));
    for (const char *name : {"txtfile", "CmdBrowse", "LstDelim", "List1", "List2", "CmdImport", "Command1"})
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    for (const char *name : {"LstComp", "List3", "chk_header", "Check1"})
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(control<QWidget>("TxtDelim")->isVisibleTo(&w));
    EXPECT_FALSE(control<QWidget>("ProgressBar1")->isVisibleTo(&w));
    const QStringList fields = texts("List3");
    // List3 holds the 24 field names that List2 entries are paired with.
    ASSERT_EQ(fields.size(), 24);
    EXPECT_EQ(fields[0], QStringLiteral("Number"));
    EXPECT_EQ(fields[7], QStringLiteral("ZIP"));
    EXPECT_EQ(fields[12], QStringLiteral("Event1"));
    EXPECT_EQ(fields[23], QStringLiteral("Field4"));
    EXPECT_EQ(w.delimiter(), QStringLiteral(","));
    // -1 means that nothing has been picked up.
    EXPECT_EQ(w.pickedUpIndex(), -1);
}

TEST_F(ImportWindowTest, ChoosingACompetitionMakesItCurrentAndEnablesTheControls) {
    app::Current_Competition_Id = qint16(aboyne_);
    app::Current_Competition_Name = QStringLiteral("Aboyne");
    openWindow();
    // Tabbing through the window passes the list without choosing.
    ASSERT_TRUE(trtest::tabThrough(window_.get()).contains(list("LstComp")));
    EXPECT_EQ(app::Current_Competition_Id, aboyne_);
    EXPECT_FALSE(control<QWidget>("CmdBrowse")->isEnabled());
    // Row 1 is Cowal because the list shows Aboyne first. Its id, name and date become current.
    trtest::clickRow(list("LstComp"), 1);
    EXPECT_EQ(app::Current_Competition_Id, cowal_);
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Cowal"));
    EXPECT_EQ(app::Current_Competition_Date, QStringLiteral("28 Aug"));
    for (const char *name : {"txtfile", "CmdBrowse", "LstDelim", "List1", "List2", "CmdImport", "Command1"})
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
}

TEST_F(ImportWindowTest, DraggingWithTheMouseMovesOnlyWhatIsDroppedOnTheOtherList) {
    auto &w = openWindow();
    chooseAndLoad("12,Anne,Smith\r\n14,,Reid\r\n");
    QListWidget *l1 = list("List1");
    QListWidget *l2 = list("List2");
    // List1 holds the three fields of the first line, then blank entries, making 24: the same
    // count as the names in List3.
    ASSERT_EQ(l1->count(), 24);
    EXPECT_EQ(texts("List1").mid(0, 4), (QStringList{"<Field 1> 12", "<Field 2> Anne", "<Field 3> Smith", "<Blank>"}));
    EXPECT_TRUE(texts("List2").isEmpty());

    // Press on "<Field 2>", drag over List2, release there.
    const QPoint from = globalCentreOf(l1, 1);
    const QPoint to = l2->viewport()->mapToGlobal(l2->viewport()->rect().center());
    // A press records both the row and the list it came from.
    mouse(l1->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(w.pickedUpIndex(), 1);
    EXPECT_EQ(w.pickedUpList(), QStringLiteral("List1"));
    mouse(l1->viewport(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    // The test expects 3 while dragging over the other list, 12 over a place that is not a list,
    // and 0 after release.
    EXPECT_EQ(w.pointer(), 3);
    EXPECT_EQ(l1->currentRow(), 1) << "the source list keeps its selection while dragging";
    mouse(l1->viewport(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w.pointer(), 0);
    EXPECT_EQ(w.pickedUpIndex(), -1);
    EXPECT_EQ(texts("List2"), (QStringList{"<Field 2> Anne"}));
    EXPECT_EQ(data("List2"), (QList<int>{1}));
    // 24 entries less the one moved.
    EXPECT_EQ(l1->count(), 23);
    EXPECT_FALSE(texts("List1").contains(QStringLiteral("<Field 2> Anne")));

    // A plain click followed by a move over the other list moves nothing.
    const QPoint first = globalCentreOf(l1, 0);
    mouse(l1->viewport(), QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
    mouse(l1->viewport(), QEvent::MouseButtonRelease, first, Qt::LeftButton, Qt::NoButton);
    // The button was already released, so a move with no button held over List2 moves nothing.
    mouse(l2->viewport(), QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(l2->count(), 1);

    // Dragged over the window and dropped there: nothing moves, the pointer says no drop.
    const QPoint outside = w.mapToGlobal(QPoint(2, 2));
    mouse(l1->viewport(), QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
    mouse(l1->viewport(), QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(w.pointer(), 12);
    mouse(l1->viewport(), QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w.pointer(), 0);
    EXPECT_EQ(w.pickedUpList(), QString());
    EXPECT_EQ(l1->count(), 23);
    EXPECT_EQ(l2->count(), 1);

    // And back again: the entry goes to the end of List1.
    mouse(l2->viewport(), QEvent::MouseButtonPress, globalCentreOf(l2, 0), Qt::LeftButton, Qt::LeftButton);
    // A release over List1 without any move is enough to drop. The entry keeps its field index 1
    // and is appended at the end of List1.
    mouse(l2->viewport(), QEvent::MouseButtonRelease, globalCentreOf(l1, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(l2->count(), 0);
    EXPECT_EQ(texts("List1").last(), QStringLiteral("<Field 2> Anne"));
    EXPECT_EQ(data("List1").last(), 1);
}

TEST_F(ImportWindowTest, ImportStoresTheMappedCompetitorsAndCountsThem) {
    openWindow();
    // With chk_header set, the first line is treated as headings and is not imported.
    control<QCheckBox>("chk_header")->setChecked(true);
    chooseAndLoad("First,No,Last\r\nAnne,12,Smith\r\n2 fields,x\r\nBob,14,Reid");
    map({1, 0, 0}); // Number is column 2, then Firstname, then Lastname
    // Another window changing the current competition does not move the import.
    app::Current_Competition_Id = qint16(aboyne_);
    EXPECT_EQ(data("List2"), (QList<int>{1, 0, 2}));
    control("Command1")->click();
    ASSERT_NE(messages_.last(), nullptr);
    // The line "2 fields,x" has fewer than three fields and is skipped, so only Anne and Bob are
    // stored.
    EXPECT_EQ(messages_.last()->text, QStringLiteral("2 rows were successfully loaded. \r\n"
                                                     "Lines skipped (fewer than three fields, or none with a value): 3"));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Tallyreel"));
    EXPECT_FALSE(control<QWidget>("ProgressBar1")->isVisibleTo(window_.get()));
    EXPECT_EQ(count("SELECT count(*) FROM competitors WHERE competition_id = ? AND "
                    "((competitor_id = 12 AND forename = 'Anne' AND surname = 'Smith') OR "
                    "(competitor_id = 14 AND forename = 'Bob' AND surname = 'Reid'))",
                    {cowal_}),
              2);

    // CmdImport does the same; the same file twice leaves each dancer once.
    messages_.clear();
    control("CmdImport")->click();
    EXPECT_TRUE(messages_.sawText(QStringLiteral("2 rows were successfully loaded. \r\n"
                                                 "Lines skipped (fewer than three fields, or none with a value): 3")));
    // Importing the same file again still leaves two competitors in total, not four.
    EXPECT_EQ(count("SELECT count(*) FROM competitors"), 2);
}

TEST_F(ImportWindowTest, FewerThanThreeMappingEntriesAskForTheRequiredFields) {
    openWindow();
    chooseAndLoad("12,Anne,Smith\r\n");
    // Only two entries are mapped, so the check for Number, Forename and Surname fails before
    // anything is stored.
    map({0, 0});
    control("CmdImport")->click();
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text, QStringLiteral("Required fields are Number, Forename and Surname"));
    EXPECT_EQ(count("SELECT count(*) FROM competitors"), 0);
    EXPECT_FALSE(control<QWidget>("ProgressBar1")->isVisibleTo(window_.get()));
}

TEST_F(ImportWindowTest, ABadLineIsNamedAndNothingOfTheImportIsStored) {
    openWindow();
    chooseAndLoad("1,Ann,Lee,9\r\n2,Bea,Moss,ten\r\n3,Cat,Kerr,8\r\n");
    map({0, 0, 0, 0});
    control("CmdImport")->click();
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text, kImportError + QStringLiteral("\r\nLine 2: the Age \"ten\" is not a number.\r\n"
                                                                    "Nothing was imported."));
    EXPECT_EQ(count("SELECT count(*) FROM competitors"), 0);
    EXPECT_FALSE(control<QWidget>("ProgressBar1")->isVisibleTo(window_.get()));
    EXPECT_FALSE(messages_.sawText(QStringLiteral("0 rows were successfully loaded. ")));
}

TEST_F(ImportWindowTest, ChoosingTabReloadsTheFileListButKeepsTheMapping) {
    auto &w = openWindow();
    // With the comma delimiter, the tab stays inside the fields, so the line splits into "1\tAnn"
    // and "Lee\tx".
    chooseAndLoad("1\tAnn,Lee\tx\r\n");
    EXPECT_EQ(texts("List1").mid(0, 3), (QStringList{"<Field 1> 1\tAnn", "<Field 2> Lee\tx", "<Blank>"}));
    map({0});
    auto *delim = control<QComboBox>("LstDelim");
    // Index 1 of the list is the tab. The choice takes effect once delimiterChosen is called.
    delim->setCurrentIndex(1);
    w.delimiterChosen();
    EXPECT_EQ(w.delimiter(), QStringLiteral("\t"));
    EXPECT_EQ(texts("List1").mid(0, 4), (QStringList{"<Field 1> 1", "<Field 2> Ann,Lee", "<Field 3> x", "<Blank>"}));
    // The entry already mapped keeps the text it had under the old delimiter.
    EXPECT_EQ(texts("List2"), (QStringList{"<Field 1> 1\tAnn"}));
}

TEST_F(ImportWindowTest, AnOtherDelimiterIsTakenAtTheNextLoad) {
    auto &w = openWindow();
    auto *delim = control<QComboBox>("LstDelim");
    // Index 2 shows TxtDelim, where the user types the delimiter.
    delim->setCurrentIndex(2);
    chooseAndLoad("1;Ann;Lee\r\n");
    w.delimiterChosen();
    EXPECT_TRUE(control<QWidget>("TxtDelim")->isVisibleTo(&w));
    // TxtDelim is still empty, so browsing is refused with a message and List1 stays empty.
    control("CmdBrowse")->click();
    EXPECT_TRUE(messages_.sawText(QStringLiteral("You must enter a delimiter!")));
    EXPECT_EQ(list("List1")->count(), 0);

    control<QLineEdit>("TxtDelim")->setText(QStringLiteral(";"));
    control("CmdBrowse")->click();
    // The typed delimiter is read at the browse, not when it is chosen.
    EXPECT_EQ(w.delimiter(), QStringLiteral(";"));
    EXPECT_EQ(texts("List1").mid(0, 4), (QStringList{"<Field 1> 1", "<Field 2> Ann", "<Field 3> Lee", "<Blank>"}));
    map({0, 0, 0});
    control("CmdImport")->click();
    EXPECT_TRUE(messages_.sawText(QStringLiteral("1 rows were successfully loaded. ")));
}

// A file saved as UTF-16 without its byte-order mark is refused by the
// name of its encoding; saved with the mark, as spreadsheets do, it loads.
TEST_F(ImportWindowTest, AFileInAnEncodingThatCantBeReadIsRefusedByItsName) {
    auto &w = openWindow();
    const QString text = QStringLiteral("12,\u0141ucja,Wi\u015bniewska\r\n");
    QByteArray utf16;
    // Builds UTF-16 little-endian bytes by hand, low byte first, with no byte-order mark.
    for (QChar c : text) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    chooseAndLoad(utf16);
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text,
              QStringLiteral("There was an error with the import, please close and try again 0\r\nThe file is UTF-16 "
                             "(little-endian) text without a byte-order mark, which can't be read: save it again as "
                             "UTF-8, or as UTF-16 with a byte-order mark."));
    EXPECT_FALSE(w.fileLoaded());

    // FF FE is the little-endian byte-order mark. With it, the Polish letters survive into List1
    // and the database.
    chooseAndLoad("\xFF\xFE" + utf16);
    EXPECT_TRUE(w.fileLoaded());
    EXPECT_EQ(texts("List1").mid(0, 4),
              (QStringList{"<Field 1> 12", "<Field 2> \u0141ucja", "<Field 3> Wi\u015bniewska", "<Blank>"}));
    map({0, 0, 0});
    control("CmdImport")->click();
    EXPECT_TRUE(messages_.sawText(QStringLiteral("1 rows were successfully loaded. ")));
    EXPECT_EQ(count("SELECT count(*) FROM competitors WHERE forename = ?", {QStringLiteral("\u0141ucja")}), 1);
}

TEST_F(ImportWindowTest, AFileThatCantBeReadIsReportedAndLeavesNothingToImport) {
    auto &w = openWindow();
    chooseAndLoad("12,Anne,Smith\r\n");
    map({0, 0, 0});
    // This path is never written, so the browse fails to read it.
    chosen_ = folder() + QStringLiteral("missing.csv");
    control("CmdBrowse")->click();
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text, QStringLiteral("There was an error with the import, please close and try again 0"));
    EXPECT_FALSE(w.fileLoaded());

    // The browse cleared the lists; whatever is mapped now has no file behind it.
    EXPECT_EQ(list("List2")->count(), 0);
    // Entries added by hand carry no field index and have no loaded file behind them; the import
    // refuses them with its own reason.
    list("List2")->addItems({"<Field 1>", "<Field 2>", "<Field 3>"});
    control("CmdImport")->click();
    EXPECT_EQ(messages_.last()->text, kImportError + QStringLiteral("\r\nNo file has been loaded.\r\nNothing was imported."));
    EXPECT_EQ(count("SELECT count(*) FROM competitors"), 0);
}

TEST_F(ImportWindowTest, ACancelledBrowseKeepsTheFileAndTheLists) {
    auto &w = openWindow();
    chooseAndLoad("12,Anne,Smith\r\n");
    map({0});
    // The chooser now returns nothing, as a cancelled dialog would.
    chosen_.reset();
    control("CmdBrowse")->click();
    EXPECT_TRUE(messages_.shown().empty());
    // After the earlier map({0}), 23 entries remain in List1 and 1 in List2, exactly as before the
    // browse.
    EXPECT_EQ(list("List1")->count(), 23);
    EXPECT_EQ(list("List2")->count(), 1);
    EXPECT_TRUE(w.fileLoaded());
}

TEST_F(ImportWindowTest, TwentySevenMappingEntriesMakeTheImportFail) {
    auto &w = openWindow();
    // Three fields plus 21 more make 24, so one line fills all 24 places in List1.
    chooseAndLoad(QStringLiteral("1,A,B").append(QStringLiteral(",x").repeated(21)).toUtf8());
    for (int i = 0; i < 24; ++i)
        map({0});
    control<QComboBox>("LstDelim")->setCurrentIndex(1);
    // With the tab, the whole line is a single field, and List1 is filled again with blanks.
    w.delimiterChosen(); // List1 is filled again; List2 keeps its 24 entries
    map({0, 0, 0});
    // 27 entries exceed the 24 field names, and the import fails without storing anything.
    ASSERT_EQ(list("List2")->count(), 27);
    control("CmdImport")->click();
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_TRUE(messages_.last()->text.startsWith(kImportError));
    EXPECT_EQ(count("SELECT count(*) FROM competitors"), 0);
}

TEST_F(ImportWindowTest, MatchingOnHeadingsBuildsTheMappingFromTheHeadingRow) {
    openWindow();
    control<QCheckBox>("chk_header")->setChecked(true);
    // Check1 together with chk_header builds the mapping from the heading row instead of from
    // drags.
    control<QCheckBox>("Check1")->setChecked(true);
    chooseAndLoad("Lastname,Number,Event1,Firstname,Age\r\nSmith,12,u12,Anne,9\r\n");
    EXPECT_EQ(list("List1")->count(), 0);
    ASSERT_EQ(list("List2")->count(), 24);
    EXPECT_EQ(texts("List2").mid(0, 5),
              (QStringList{"<Field 2> 12", "<Field 4> Anne", "<Field 1> Smith", "<Field 5> 9", "<Blank>"}));
    control("CmdImport")->click();
    EXPECT_TRUE(messages_.sawText(QStringLiteral("1 rows were successfully loaded. ")));
    EXPECT_EQ(count("SELECT count(*) FROM competitors WHERE competitor_id = 12 AND forename = 'Anne' AND "
                    "surname = 'Smith' AND age = 9 AND group_id1 = 'u12'"),
              1);
    // The Event1 column fills group_id1 and also adds a row to competitor_groups.
    EXPECT_EQ(count("SELECT count(*) FROM competitor_groups WHERE competitor_id = 12"), 1);
}

TEST_F(ImportWindowTest, ResizingLeavesTheControlsWhereTheyAre) {
    auto &w = openWindow();
    const QRect before = list("List1")->geometry();
    w.resize(w.width() * 2, w.height() * 2);
    QApplication::processEvents();
    // The controls have fixed geometry, so doubling the window's size must not move List1.
    EXPECT_EQ(list("List1")->geometry(), before);
}

} // namespace

// Every caption shows whole: no check box or label is narrower than its
// text, and none runs past the edge of the frame that holds it.
TEST_F(ImportWindowTest, EveryCaptionShowsWholeInsideItsFrame) {
    ImportWindow &w = openWindow();
    int checked = 0;
    for (QWidget *c : w.findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(c);
        // Only check boxes and single-line text labels count; labels that wrap or show a pixmap
        // are excluded.
        const bool captioned = qobject_cast<QCheckBox *>(c) || (label && !label->wordWrap() && label->pixmap().isNull());
        // Hidden widgets and widgets whose parent has a layout are skipped, so only widgets placed
        // by fixed geometry are checked.
        if (!captioned || !c->isVisibleTo(&w) || c->parentWidget()->layout())
            continue;
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_GE(c->width(), c->sizeHint().width());
        // contentsRect leaves out the parent's frame, so a caption that touches the frame fails.
        EXPECT_TRUE(c->parentWidget()->contentsRect().contains(c->geometry()))
            << "at " << c->x() << "+" << c->width() << " in " << c->parentWidget()->contentsRect().width();
        ++checked;
    }
    // At least six must be checked, so the test cannot pass by skipping every widget.
    EXPECT_GE(checked, 6);
}
