// Two scrutineering windows open at once, each on its own event, with the
// user's choices interleaved between them; and one window open while another
// competition is made current. Whatever one window does (scrutineer, sheets,
// cross-check files and checks, judge and trophy choices) lands in its own
// event of its own competition: the other event's rows stay byte for byte.
#include "scrutineer/championship/forms/ChampionshipScrutineerWindow.h"
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"

#include "EventsOfEachKind.h"
#include "PdfText.h"
#include "SetupFixtures.h"

#include "crosscheck/CompareFile.h"
#include "platform/TextCodec.h"
#include "platform/gui/ReportRender.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "ui/forms/GridEditor.h"
#include "UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QScopeGuard>

#include <memory>

namespace {

using tr::gui::Answer;
namespace app = tr::app;

const QString kMatch = QStringLiteral("!!! Results Match !!!");
const QString kChooseEvent = QStringLiteral("Please choose an event from the list first.");

// What differs between the three kinds of window. Each competition holds one
// event of each kind, with the same six dancer numbers entered in all three;
// each event's dancers print under a surname of its own.
struct Graded {
    using Window = tr::scrut::graded::GradedScrutineerWindow;
    static constexpr const char *code = "U12";
    static constexpr const char *text = "Graded A & B";
    static constexpr const char *surname = "Glen";
    static constexpr const char *scrutineer = "CmdScrut";
    static constexpr const char *printSheet = "CmdPRRpt";
    static constexpr const char *createFile = "CmdPrepare";
    static constexpr const char *judgeList = "LstJudge";
    static constexpr int markColumn = 1;
    static constexpr tr::crosscheck::CheckKind compareMode = tr::crosscheck::CheckKind::Graded;
    static constexpr bool refusesThreeDances = false;
    static constexpr const char *secondDance = "Cmd2";
    static constexpr const char *overallGrid = "GrdOR";
    static tr::ui::GridEditor *marks(Window &w) { return w.marksEditor(); }
    static QLineEdit *editor(Window &w) { return w.marksEditor()->editor(); }
    static QString storedMark(tr::Database &db, int comp, int dancer) {
        return db
            .scalar(QStringLiteral("SELECT points_awarded1 FROM comp_judges_results WHERE competition_id = ? AND "
                                   "group_id = ? AND dance_id = 1 AND competitor_id = ?"),
                    {comp, QString::fromLatin1(code), dancer})
            .toString();
    }
};

struct Premiership {
    using Window = tr::scrut::premiership::PremiershipScrutineerWindow;
    static constexpr const char *code = "P";
    static constexpr const char *text = "Under 14 Premiership";
    static constexpr const char *surname = "Moray";
    static constexpr const char *scrutineer = "Cmd_Scrut";
    static constexpr const char *printSheet = "CmdPRHR";
    static constexpr const char *createFile = "CmdPrepare";
    static constexpr const char *judgeList = "LstJudge1";
    static constexpr int markColumn = 4;
    static constexpr tr::crosscheck::CheckKind compareMode = tr::crosscheck::CheckKind::ThreeJudge;
    static constexpr bool refusesThreeDances = true; // a premiership has four
    static constexpr const char *secondDance = "Cmd2";
    static constexpr const char *overallGrid = "GrdHR";
    static tr::ui::GridEditor *marks(Window &w) { return w.marks()->editor(); }
    static QLineEdit *editor(Window &w) { return w.marks()->txtEdit(); }
    static QString storedMark(tr::Database &db, int comp, int dancer) {
        return db
            .scalar(QStringLiteral("SELECT points_awarded1 FROM judges_results WHERE competition_id = ? AND "
                                   "group_id = ? AND dance_id = 1 AND competitor_id = ?"),
                    {comp, QString::fromLatin1(code), dancer})
            .toString();
    }
};

struct Championship : Premiership {
    using Window = tr::scrut::championship::ChampionshipScrutineerWindow;
    static constexpr const char *code = "C";
    static constexpr const char *text = "Under 16 Championship";
    static constexpr const char *surname = "Skye";
    static constexpr const char *createFile = nullptr; // its file comes with Scrutineer
    static constexpr bool refusesThreeDances = false;   // its four dances are fixed
    static constexpr const char *secondDance = "Cmd_Swords";
    static tr::ui::GridEditor *marks(Window &w) { return w.marks()->editor(); }
    static QLineEdit *editor(Window &w) { return w.marks()->txtEdit(); }
    static QString storedMark(tr::Database &db, int comp, int dancer) {
        return db
            .scalar(QStringLiteral("SELECT points_awarded1 FROM judges_results WHERE competition_id = ? AND "
                                   "group_id = ? AND dance_id = 1 AND competitor_id = ?"),
                    {comp, QString::fromLatin1(code), dancer})
            .toString();
    }
};

// The three events of a competition, their dancers and marks, and a judge.
void fillCompetition(tr::Database &db, int comp) {
    const auto event = [](const char *code, const char *ageGroup, const char *surname) {
        using S = QString;
        return trtest::KindEvent{S::fromLatin1(code), S::fromLatin1(ageGroup), S::fromLatin1(surname)};
    };
    // Each event's dancers print under a surname of its own, so a sheet shows
    // whose results it prints.
    trtest::addEventsOfEachKind(db, comp,
                                {event(Graded::code, Graded::text, Graded::surname),
                                 event(Premiership::code, "Under 14", Premiership::surname),
                                 event(Championship::code, "Under 16", Championship::surname)});
    db.exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Siobhán', "
                           "'Ó Súilleabháin')"),
            {comp});
}

// Every row of every table that holds event rows, of event `code` of
// competition `comp`, or of the whole competition when `code` is empty.
std::string rowsOf(tr::Database &db, int comp, const QString &code = QString()) {
    std::string out;
    for (const tr::Row &t : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY 1"))) {
        const QString table = t[0].toString();
        bool hasGroup = false, hasComp = false;
        int columns = 0;
        for (const tr::Row &c : db.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
            hasGroup |= c[1].toString() == QLatin1String("group_id");
            hasComp |= c[1].toString() == QLatin1String("competition_id");
            ++columns;
        }
        if (!hasComp || (!code.isEmpty() && !hasGroup))
            continue;
        QStringList order;
        for (int i = 1; i <= columns; ++i)
            order << QString::number(i);
        const QString where = code.isEmpty() ? QStringLiteral("competition_id = ?")
                                             : QStringLiteral("competition_id = ? AND group_id = ?");
        const tr::Params params = code.isEmpty() ? tr::Params{comp} : tr::Params{comp, code};
        out += table.toStdString() + ":\n";
        for (const std::string &line :
             trtest::rows(db, QStringLiteral("SELECT * FROM \"%1\" WHERE %2 ORDER BY %3")
                                  .arg(table, where, order.join(QLatin1Char(','))),
                          params))
            out += line + "\n";
    }
    return out;
}

// A window of kind K on the test database, driven as the user drives it.
template <class K> struct Driven {
    std::unique_ptr<typename K::Window> w = std::make_unique<typename K::Window>();

    template <class T = QAbstractButton> T *control(const char *name) {
        T *c = w->template findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    bool open() {
        if (!w->load())
            return false;
        w->show();
        return true;
    }
    void chooseEvent() { trtest::clickRow(control<QListWidget>("LstGroup"), 0); }
    // Types `text` into the first dancer's mark, ending with Enter.
    void typeMark(const QString &text) {
        tr::ui::GridEditor *g = K::marks(*w);
        g->grid()->setFocus();
        g->setCurrent(1, K::markColumn);
        QWidget *target = g->grid();
        for (QChar c : text) {
            trtest::pressKey(target, c.unicode(), Qt::NoModifier, QString(c));
            target = K::editor(*w);
        }
        trtest::pressKey(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    int firstDancer() { return K::marks(*w)->text(1, 0).toInt(); }
    void click(const char *name) { control(name)->click(); }
};

template <class Pair> class WindowsSideBySide : public trtest::AppDb {
protected:
    using KindA = typename Pair::first_type;
    using KindB = typename Pair::second_type;

    void SetUp() override {
        AppDb::SetUp();
        comp = trtest::addCompetition(db(), QStringLiteral("Braemar"));
        fillCompetition(db(), comp);
        app::Current_Competition_Id = qint16(comp);
        app::Current_Competition_Name = QStringLiteral("Braemar");
        app::Data_Folder = folder();
        // The other computer's folder; this computer writes into "Compare".
        app::Setting_Check_Dir = QStringLiteral("Peer");
        QDir().mkpath(folder() + QStringLiteral("Peer"));
        QDir().mkpath(folder() + QStringLiteral("Compare"));
        app::Last_Compare_Folder = folder() + QStringLiteral("Compare"); // Create File writes at once
        app::Setting_Check_Mode = 1; // every Scrutineer writes the event's cross-check file
        pdf = folder() + QStringLiteral("printed.pdf");
        printDialog = std::make_unique<tr::report::ScriptedPrintDialog>([this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }
    void TearDown() override {
        a.w.reset();
        b.w.reset();
        printDialog.reset();
        app::Reset_State();
        AppDb::TearDown();
    }

    QByteArray fileOf(const char *text) { return trtest::fileBytes(tr::crosscheck::Compare_File_Path(folder(), QLatin1String(text))); }
    // Where the check reads the other computer's file of event `text`.
    QString peerPath(const char *text) {
        return tr::crosscheck::Compare_File_In(folder() + QStringLiteral("Peer"), QLatin1String(text));
    }
    // The cross-check file an event's own placings make.
    QByteArray expectedFile(tr::crosscheck::CheckKind mode, const char *code) {
        return tr::encodeLines(tr::crosscheck::Compare_File_Lines(db(), mode, comp, QLatin1String(code)));
    }

    // Everything window `d` (of kind K) does, once the other window has
    // chosen its event: each step lands in its own event, and the other
    // event's rows (`other`) stay as they were.
    template <class K, class D> void worksOnItsOwnEvent(D &d, const char *other) {
        SCOPED_TRACE(K::code);
        const std::string before = rowsOf(db(), comp, QLatin1String(other));
        messages.clear();

        // Scrutineer: the mark is stored in this event, and its file written.
        const bool typedOver = K::storedMark(db(), comp, d.firstDancer()) != QStringLiteral("55");
        d.typeMark(QStringLiteral("55"));
        ASSERT_TRUE(d.w->changed());
        // The first dancer's stored mark typed over is asked about first: Yes.
        ASSERT_EQ(messages.shown().size(), typedOver ? 1u : 0u);
        if (typedOver) {
            EXPECT_EQ(messages.last()->title, QStringLiteral("Marks Already Stored"));
        }
        messages.clear();
        d.click(K::scrutineer);
        EXPECT_TRUE(messages.shown().empty()) << messages.last()->text.toStdString();
        EXPECT_EQ(K::storedMark(db(), comp, d.firstDancer()), QStringLiteral("55"));
        EXPECT_FALSE(d.w->changed());
        EXPECT_EQ(fileOf(K::text), expectedFile(K::compareMode, K::code));
        EXPECT_EQ(app::Current_Group_Id, QLatin1String(K::code)) << "the window's own event is current again";

        // A judge and the trophy choice, stored for this event's dance.
        d.template control<QComboBox>(K::judgeList)->setCurrentIndex(0);
        d.template control<QComboBox>("lstnodancers")->setCurrentIndex(1);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM dance_no_dancers WHERE competition_id = ? AND "
                                             "group_id = ? AND dance_id = 1"),
                              {comp, QLatin1String(K::code)})
                      .toInt(),
                  1);

        // The printed sheet: this event's dancers, from the town only they have.
        QFile::remove(pdf);
        d.click(K::printSheet);
        const QString printed = trtest::pdfText(pdf);
        EXPECT_TRUE(printed.contains(QLatin1String(K::surname))) << printed.toStdString();

        // Create File writes this event's placings; the check matches them.
        if (K::createFile) {
            QFile::remove(tr::crosscheck::Compare_File_Path(folder(), QLatin1String(K::text)));
            d.click(K::createFile);
            EXPECT_EQ(fileOf(K::text), expectedFile(K::compareMode, K::code));
        }
        // This computer's file, copied to the other's folder, stands in for the other's.
        QFile::remove(peerPath(K::text));
        ASSERT_TRUE(QFile::copy(tr::crosscheck::Compare_File_Path(folder(), QLatin1String(K::text)), peerPath(K::text)));
        messages.clear();
        d.click("CmdCheck");
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text.section(QStringLiteral("\r\n"), 0, 0), kMatch);

        EXPECT_EQ(rowsOf(db(), comp, QLatin1String(other)), before) << "the other window's event is untouched";
    }

    int comp = 0;
    QString pdf;
    std::unique_ptr<tr::report::ScriptedPrintDialog> printDialog;
    tr::gui::ScriptedMessages messages;
    Driven<KindA> a;
    Driven<KindB> b;
};

using Pairs = ::testing::Types<std::pair<Graded, Premiership>, std::pair<Premiership, Championship>,
                               std::pair<Graded, Championship>, std::pair<Premiership, Graded>,
                               std::pair<Championship, Premiership>, std::pair<Championship, Graded>>;
TYPED_TEST_SUITE(WindowsSideBySide, Pairs);

// A chooses, then B; both type; each then scrutineers, prints, writes and
// checks its file, and assigns a judge and a trophy choice.
TYPED_TEST(WindowsSideBySide, EachWindowWorksOnItsOwnEventWhateverTheOtherChose) {
    using A = typename TestFixture::KindA;
    using B = typename TestFixture::KindB;
    ASSERT_TRUE(this->a.open());
    ASSERT_TRUE(this->b.open());
    this->a.chooseEvent();
    this->b.chooseEvent(); // makes B's event the module-wide current one
    ASSERT_EQ(app::Current_Group_Id, QLatin1String(B::code));
    this->template worksOnItsOwnEvent<A>(this->a, B::code);
    this->template worksOnItsOwnEvent<B>(this->b, A::code);
    // And A again, after B made its own event current.
    this->template worksOnItsOwnEvent<A>(this->a, B::code);
}

// During A's Scrutineer pause the user clicks into B's event list (B loads
// its event and makes it current) and into A's own: A's input is held off,
// and its save, placings, shown results and file stay with its own event.
TYPED_TEST(WindowsSideBySide, AClickIntoAnotherWindowDuringThePauseRedirectsNothing) {
    using A = typename TestFixture::KindA;
    using B = typename TestFixture::KindB;
    ASSERT_TRUE(this->a.open());
    ASSERT_TRUE(this->b.open());
    this->a.chooseEvent();
    this->a.typeMark(QStringLiteral("44"));
    struct Seen {
        bool ran = false, busy = false, enabled = true;
    } seen;
    tr::ui::GridEditor *marksA = A::marks(*this->a.w);
    this->a.w->setWhileBusy([&] {
        if (seen.ran)
            return;
        seen.ran = true;
        seen.busy = this->a.w->busy();
        seen.enabled = this->a.w->isEnabled();
        this->b.chooseEvent();
        // A mark typed into the busy window and a click on its list go nowhere.
        trtest::pressKey(marksA->grid(), Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
        trtest::clickRow(this->a.template control<QListWidget>("LstGroup"), 0);
    });
    this->a.click(A::scrutineer);
    this->a.w->setWhileBusy({});
    ASSERT_TRUE(seen.ran) << "the Scrutineer pause ran";
    EXPECT_TRUE(seen.busy);
    EXPECT_FALSE(seen.enabled) << "the window's input is held off";
    EXPECT_FALSE(this->a.w->busy());
    EXPECT_TRUE(this->a.w->isEnabled());
    EXPECT_FALSE(this->a.w->changed()) << "no key reached the busy window's marks";
    EXPECT_EQ(marksA->text(1, A::markColumn), QStringLiteral("44"));
    EXPECT_EQ(A::storedMark(this->db(), this->comp, this->a.firstDancer()), QStringLiteral("44"));
    EXPECT_EQ(this->fileOf(A::text), this->expectedFile(A::compareMode, A::code));
    EXPECT_EQ(this->a.w->eventCode(), QLatin1String(A::code));
    EXPECT_EQ(app::Current_Group_Id, QLatin1String(A::code));
    // B's choice loaded B's event; A wrote nothing there.
    EXPECT_EQ(this->b.w->eventCode(), QLatin1String(B::code));
    EXPECT_EQ(rowsOf(this->db(), this->comp, QLatin1String(B::code)).find("|44|"), std::string::npos);
}

// The two windows inside one area, B opened first, as in the main window.
// A's Scrutineer pause begins while the area has not got the keys back yet
// (a save question has just closed), and they come back during the pause:
// they return to the control A had, not to one of B, which would be brought
// in front and take what the user types next.
TYPED_TEST(WindowsSideBySide, TheKeysComeBackToTheWindowWorkedInWhenThePauseBeganWithoutThem) {
    using A = typename TestFixture::KindA;
    QMdiArea area;
    QWidget elsewhere; // the closing question's place
    const auto unhost = qScopeGuard([this] {
        this->a.w.reset();
        this->b.w.reset();
    });
    ASSERT_TRUE(this->b.w->load());
    ASSERT_TRUE(this->a.w->load());
    QMdiSubWindow *subB = area.addSubWindow(this->b.w.get());
    QMdiSubWindow *subA = area.addSubWindow(this->a.w.get());
    subB->show();
    subA->show();
    ASSERT_TRUE(trtest::activate(&area));
    this->b.chooseEvent();
    this->a.chooseEvent();
    this->a.typeMark(QStringLiteral("44"));
    QWidget *typedIn = QApplication::focusWidget();
    ASSERT_EQ(typedIn, A::marks(*this->a.w)->grid());
    ASSERT_EQ(area.activeSubWindow(), subA);

    ASSERT_TRUE(trtest::activate(&elsewhere));
    bool back = false;
    this->a.w->setWhileBusy([&] {
        if (back)
            return;
        back = true;
        elsewhere.hide();
        trtest::activate(&area);
    });
    this->a.click(A::scrutineer);
    this->a.w->setWhileBusy({});
    ASSERT_TRUE(back) << "the Scrutineer pause ran";
    EXPECT_EQ(A::storedMark(this->db(), this->comp, this->a.firstDancer()), QStringLiteral("44"));
    EXPECT_EQ(QApplication::focusWidget(), typedIn);
    EXPECT_EQ(area.activeSubWindow(), subA);

    // The next key goes on in A's marks, and B stays as it was.
    QWidget *keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    trtest::pressKey(keys, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    EXPECT_TRUE(A::marks(*this->a.w)->isEditing());
    EXPECT_FALSE(this->b.w->changed());
}

// One window of each kind, over a switch of the current competition.
template <class K> class WindowOverACompetitionSwitch : public WindowsSideBySide<std::pair<K, K>> {};

using Kinds = ::testing::Types<Graded, Premiership, Championship>;
TYPED_TEST_SUITE(WindowOverACompetitionSwitch, Kinds);

// The chooser makes "Cowal" (a copy: the same event codes and dancer
// numbers) current under a window open on "Braemar": the window's caption,
// its Scrutineer, judge and trophy choices, sheet and file stay Braemar's,
// and nothing of Cowal changes.
TYPED_TEST(WindowOverACompetitionSwitch, AnotherCompetitionMadeCurrentChangesNothingInIt) {
    using K = TypeParam;
    const int cowal = trtest::addCompetition(this->db(), QStringLiteral("Cowal"));
    fillCompetition(this->db(), cowal);
    auto &d = this->a;
    ASSERT_TRUE(d.open());
    d.chooseEvent();
    const std::string cowalBefore = rowsOf(this->db(), cowal);
    // As the competition chooser does.
    app::Current_Competition_Id = qint16(cowal);
    app::Current_Competition_Name = QStringLiteral("Cowal");
    app::Current_Group_Id = QStringLiteral("U12");
    app::Current_Dance_Id = 2;

    this->template worksOnItsOwnEvent<K>(d, "none");
    EXPECT_TRUE(d.w->windowTitle().startsWith(QStringLiteral("Braemar - ")));
    EXPECT_EQ(rowsOf(this->db(), cowal), cowalBefore);
}

// A window whose event choice failed, or was refused, shows no event at all
// until one is chosen in it, whatever its filter or dance buttons do next:
// not even the one another window left current when it opened.
template <class K> class FailedChoice : public WindowsSideBySide<std::pair<K, K>> {};
TYPED_TEST_SUITE(FailedChoice, Kinds);

TYPED_TEST(FailedChoice, ShowsNoEventWhateverItsFilterOrDanceButtonsDoNext) {
    using K = TypeParam;
    const struct {
        const char *how;
        const char *before, *after; // the database made to fail the choice, and mended
    } ways[] = {
        {"failed", "ALTER TABLE age_groups RENAME TO age_groups_away",
         "ALTER TABLE age_groups_away RENAME TO age_groups"},
        {"refused", "UPDATE category_dances SET category_id = 'away' WHERE category_id = 'PS' AND dance_id = 4",
         "UPDATE category_dances SET category_id = 'PS' WHERE category_id = 'away'"},
    };
    for (const auto &way : ways) {
        if (QByteArray(way.how) == "refused" && !K::refusesThreeDances)
            continue;
        SCOPED_TRACE(way.how);
        // Chosen, placed and left current by another window: shown when this one opens.
        this->b.w = std::make_unique<typename K::Window>();
        ASSERT_TRUE(this->b.open());
        this->b.chooseEvent();
        this->b.w.reset();
        auto &d = this->a;
        d.w = std::make_unique<typename K::Window>();
        ASSERT_TRUE(d.open());
        ASSERT_EQ(d.w->shownEvent(), QLatin1String(K::code));
        ASSERT_GT(d.template control<QTableWidget>(K::overallGrid)->rowCount(), 0) << "the leftover's results are shown";
        const std::string stored = trtest::databaseText(this->db());

        this->db().exec(QLatin1String(way.before));
        this->messages.clear();
        d.chooseEvent();
        this->db().exec(QLatin1String(way.after));
        ASSERT_EQ(this->messages.shown().size(), 1u) << "told once";
        const auto showsNothing = [&](const char *after) {
            SCOPED_TRACE(after);
            EXPECT_FALSE(d.w->hasEvent());
            EXPECT_TRUE(d.w->shownEvent().isEmpty());
            EXPECT_TRUE(K::marks(*d.w)->text(1, 0).isEmpty()) << "no dancer's marks";
            EXPECT_EQ(d.template control<QTableWidget>("GrdODR")->rowCount(), 0) << "no dance result";
            EXPECT_EQ(d.template control<QTableWidget>(K::overallGrid)->rowCount(), 0) << "no event result";
            EXPECT_TRUE(d.template control<QListWidget>("LstGroup")->selectedItems().isEmpty());
        };
        showsNothing("the choice");
        d.template control<QComboBox>("lst_filter")->setCurrentIndex(1);
        showsNothing("a filter change");
        d.template control<QComboBox>("lst_filter")->setCurrentIndex(0);
        showsNothing("the filter changed back");
        d.click(K::secondDance);
        showsNothing("a dance click");
        EXPECT_EQ(this->messages.shown().size(), 1u) << this->messages.last()->text.toStdString();
        EXPECT_EQ(trtest::databaseText(this->db()), stored) << "nothing written";

        // Chosen again, the event loads as ever.
        d.chooseEvent();
        EXPECT_EQ(d.w->eventCode(), QLatin1String(K::code));
        EXPECT_FALSE(K::marks(*d.w)->text(1, 0).isEmpty());
        d.w.reset();
    }
}

// A window opened while another kind's event is current (a graded event
// under the premiership window) shows no event: no marks, no results, and
// the captions it opens with when no event was ever current.
TYPED_TEST(WindowsSideBySide, AnotherKindsEventLeftCurrentIsNoneOfTheWindowsOwn) {
    using A = typename TestFixture::KindA;
    using B = typename TestFixture::KindB;
    const auto captions = [](QWidget &w) {
        return w.findChild<QGroupBox *>(QStringLiteral("Frame5"))->title() + QLatin1Char('|') +
               w.findChild<QGroupBox *>(QStringLiteral("Frame4"))->title();
    };
    ASSERT_TRUE(this->b.open());
    const QString unused = captions(*this->b.w);
    this->b.w.reset();
    this->b.w = std::make_unique<typename B::Window>();

    ASSERT_TRUE(this->a.open());
    this->a.chooseEvent();
    ASSERT_EQ(app::Current_Group_Id, QLatin1String(A::code));
    ASSERT_TRUE(this->b.open());
    auto &w = *this->b.w;
    EXPECT_TRUE(w.shownEvent().isEmpty());
    EXPECT_TRUE(B::marks(w)->text(1, 0).isEmpty()) << "no dancer's marks";
    EXPECT_EQ(this->b.template control<QTableWidget>("GrdODR")->rowCount(), 0) << "no dance result";
    EXPECT_EQ(this->b.template control<QTableWidget>(B::overallGrid)->rowCount(), 0) << "no event result";
    EXPECT_EQ(captions(w), unused);
}

// A dance shown by a click hands the keys to its first mark: what the
// secretary types next is that mark.
template <class K> class DanceClick : public WindowsSideBySide<std::pair<K, K>> {};
TYPED_TEST_SUITE(DanceClick, Kinds);

TYPED_TEST(DanceClick, GivesTheMarksTheKeysOnTheFirstMark) {
    using K = TypeParam;
    auto &d = this->a;
    ASSERT_TRUE(d.open());
    ASSERT_TRUE(trtest::activate(d.w.get()));
    d.chooseEvent();
    auto *button = d.control(K::secondDance);
    button->setFocus(Qt::MouseFocusReason);
    button->click();
    QWidget *keys = QApplication::focusWidget();
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys, K::marks(*d.w)->grid());
    for (QChar c : QStringLiteral("71")) {
        trtest::pressKey(keys, c.unicode(), Qt::NoModifier, QString(c));
        keys = QApplication::focusWidget();
    }
    trtest::pressKey(keys, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(K::marks(*d.w)->text(1, K::markColumn), QStringLiteral("71"));
    EXPECT_TRUE(d.w->changed());
}

// The check's two boxes show what their own window's check found: a
// difference fills them; a match, a check without the other computer's file
// and one that failed leave them empty. Nothing one window found shows in
// another, nor under another event of the same window.
class CheckBoxes : public WindowsSideBySide<std::pair<Premiership, Championship>> {
protected:
    // The other computer's file for `text`: this computer's lines of `code`,
    // the first judge's placing changed when `differ`.
    void peerFile(const char *text, const char *code, bool differ) {
        QStringList lines =
            tr::crosscheck::Compare_File_Lines(db(), tr::crosscheck::CheckKind::ThreeJudge, comp, QLatin1String(code));
        ASSERT_FALSE(lines.isEmpty());
        if (differ) {
            QStringList fields = lines[0].split(QLatin1Char('\t'));
            fields[2] = QStringLiteral("9");
            lines[0] = fields.join(QLatin1Char('\t'));
        }
        writePeer(text, tr::encodeLines(lines));
    }
    void writePeer(const char *text, const QByteArray &bytes) {
        const QString path = peerPath(text);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void noPeer(const char *text) { QFile::remove(peerPath(text)); }
    template <class D> QStringList boxes(D &d) {
        return {d.template control<QLineEdit>("txt_checker1")->text(),
                d.template control<QLineEdit>("txt_checker2")->text()};
    }
    // Check Results in `d`: what it told.
    template <class D> QString check(D &d) {
        messages.clear();
        d.click("CmdCheck");
        // The headline: the time of the file read follows it.
        return messages.last() ? messages.last()->text.section(QStringLiteral("\r\n"), 0, 0) : QString();
    }
};

TEST_F(CheckBoxes, ShowOnlyWhatTheirOwnWindowsCheckFound) {
    const QString noMatch = QStringLiteral("!!! NO MATCH !!!");
    const QString noFile = QStringLiteral("The directory selected has no compare files for this group!");
    // A second premiership, Q, for the same dancers.
    db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                             "championship_title, orderby, no_overall_prizes) VALUES (?, 'Under 15', 'Q', 'PS', "
                             "'A & B Open', 2, 6)"),
              {comp});
    for (int n = 11; n <= 16; ++n)
        db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                 "VALUES (?, ?, 'Q')"),
                  {comp, n});
    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());
    a.chooseEvent();
    b.chooseEvent();
    const QStringList empty = {QString(), QString()};

    peerFile(Premiership::text, Premiership::code, true);
    EXPECT_EQ(check(a), noMatch);
    const QStringList found = boxes(a);
    EXPECT_TRUE(found[0].startsWith(QStringLiteral("This Computer"))) << found[0].toStdString();
    EXPECT_TRUE(found[1].contains(QStringLiteral("Place: 9"))) << found[1].toStdString();
    EXPECT_EQ(boxes(b), empty);

    // The other window: no file, a file that can't be read, a match.
    noPeer(Championship::text);
    EXPECT_EQ(check(b), noFile);
    EXPECT_EQ(boxes(b), empty);
    writePeer(Championship::text, QByteArray("PK\x03\x04 not a cross-check file\r\n"));
    EXPECT_TRUE(check(b).startsWith(QStringLiteral("There was an error during the result check!")));
    EXPECT_EQ(boxes(b), empty);
    peerFile(Championship::text, Championship::code, false);
    EXPECT_EQ(check(b), kMatch);
    EXPECT_EQ(boxes(b), empty);
    EXPECT_EQ(boxes(a), found) << "the first window still shows its own difference";

    // The first window's other event: its boxes start empty, and a check
    // that compares nothing leaves them so.
    trtest::clickRow(a.control<QListWidget>("LstGroup"), 1);
    ASSERT_EQ(a.w->eventCode(), QStringLiteral("Q"));
    EXPECT_EQ(boxes(a), empty);
    noPeer("Under 15 A & B Open");
    EXPECT_EQ(check(a), noFile);
    EXPECT_EQ(boxes(a), empty);
    writePeer("Under 15 A & B Open", QByteArray("2\t11\t1\t99\t1\r\n"));
    EXPECT_TRUE(check(a).startsWith(QStringLiteral("There was an error during the result check!")));
    EXPECT_EQ(boxes(a), empty);

    // Back on the first event, the same difference is found again, and a
    // match then empties the boxes.
    trtest::clickRow(a.control<QListWidget>("LstGroup"), 0);
    EXPECT_EQ(check(a), noMatch);
    EXPECT_EQ(boxes(a), found);
    peerFile(Premiership::text, Premiership::code, false);
    EXPECT_EQ(check(a), kMatch);
    EXPECT_EQ(boxes(a), empty);
}

// A three-judge window opened on an event another window left current shows
// it, but works on none until one is chosen here: its marks can't be typed
// over, and its buttons say to choose an event and write nothing.
class LeftoverEvent : public WindowsSideBySide<std::pair<Championship, Championship>> {};

TEST_F(LeftoverEvent, TheChampionshipButtonsSayToChooseAnEventFirst) {
    app::Current_Group_Id = QString::fromLatin1(Championship::code);
    app::Current_Dance_Id = 3;
    const std::string stored = trtest::databaseText(db());
    ASSERT_TRUE(a.open());
    EXPECT_EQ(a.w->shownEvent(), QLatin1String(Championship::code));
    EXPECT_FALSE(a.w->hasEvent());
    EXPECT_EQ(a.w->danceId(), 1) << "the window opens on its own dance";
    ASSERT_GT(a.w->marks()->rowCount(), 0) << "the leftover's marks are shown";
    EXPECT_FALSE(Championship::marks(*a.w)->grid()->isEnabled()) << "but can't be typed over";
    for (const char *list : {"LstJudge1", "lstnodancers"})
        EXPECT_FALSE(a.control<QWidget>(list)->isEnabled()) << list;
    for (const char *button : {"CmdCheck", "Cmd_Scrut", "CmdPRHR", "CmdHR", "cmdCallback"}) {
        SCOPED_TRACE(button);
        messages.clear();
        ASSERT_TRUE(a.control(button)->isEnabled());
        a.click(button);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, kChooseEvent);
    }
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(QDir(folder() + QStringLiteral("Compare")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(trtest::databaseText(db()), stored);

    // Chosen here, the event is worked on.
    messages.clear();
    a.chooseEvent();
    a.click("Cmd_Scrut");
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(fileOf(Championship::text), expectedFile(Championship::compareMode, Championship::code));
}

} // namespace

// Create File of a premiership whose name gives the file name of an event
// before it: the message names both events, as retrying can never help.
class PremiershipFileClash : public trtest::WindowFixture<tr::scrut::premiership::PremiershipScrutineerWindow> {};

TEST_F(PremiershipFileClash, CreateFileNamesBothEvents) {
    const int comp = openCompetition(QStringLiteral("Braemar"), false);
    app::Data_Folder = folder();
    fillCompetition(db(), comp);
    db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                             "championship_title, orderby, no_overall_prizes) VALUES (?, 'under 14', 'Q', 'PS', "
                             "'PREMIERSHIP', 2, 6)"),
              {comp});
    for (int n = 11; n <= 16; ++n)
        db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                 "VALUES (?, ?, 'Q')"),
                  {comp, n});
    auto &w = openWindow();
    w.show();
    trtest::clickRow(control<QListWidget>("LstGroup"), 1);
    ASSERT_EQ(w.eventCode(), QStringLiteral("Q"));
    messages_.clear();
    control("CmdPrepare")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    const QString told = messages_.shown()[0].text;
    EXPECT_TRUE(told.contains(QStringLiteral("\"under 14 PREMIERSHIP\" (Q)"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"Under 14 Premiership\" (P)"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Please retry")));
    EXPECT_FALSE(QFileInfo::exists(tr::crosscheck::Compare_File_Path(folder(), QStringLiteral("under 14 PREMIERSHIP"))));
}
