// What the premiership and championship windows show, whole and unhidden:
// the judges' mark columns from the first load, dance names on the buttons
// and frames, and the frames that open over the window.
#include "ThreeJudgeWindowFixture.h"

#include "scrutineer/championship/forms/ChampionshipScrutineerWindow.h"
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"
#include "crosscheck/CompareResults.h"
#include "ui/forms/Controls.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>
#include <type_traits>

namespace {

using tr::scrut::championship::ChampionshipScrutineerWindow;
using tr::scrut::premiership::PremiershipScrutineerWindow;

template <class W> class ThreeJudgeLayout : public trtest::ThreeJudgeWindowFixture<W> {
protected:
    static constexpr bool kPremiership = std::is_same_v<W, PremiershipScrutineerWindow>;

    void SetUp() override {
        trtest::ThreeJudgeWindowFixture<W>::SetUp();
        const QString category = kPremiership ? QStringLiteral("PS") : QStringLiteral("C");
        this->openEvents(QStringLiteral("Cowal"), category);
        for (int d = 1; d <= 4; ++d)
            this->db().exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, "
                                           "orderby) VALUES (?, ?, ?, ?)"),
                            {this->comp, category, d, d});
        this->event(QStringLiteral("A"), QStringLiteral("16 Years & Over"), QStringLiteral("Open"), 1);
        this->dancers(QStringLiteral("A"), 1, 8);
    }
    // The second dance's name as each window takes it: the premiership from
    // the dance list, the championship from the event's own names.
    void nameSecondDance(const QString &name) {
        if (kPremiership)
            this->db().exec(QStringLiteral("UPDATE dances SET dance = ? WHERE dance_id = 2"), {name});
        else
            this->db().exec(QStringLiteral("INSERT INTO championship_dance_names (competition_id, group_id, dance_id, "
                                           "name) VALUES (?, 'A', 2, ?)"),
                            {this->comp, name});
    }
    tr::ui::NameButton *secondDance() {
        return dynamic_cast<tr::ui::NameButton *>(
            this->template control<QPushButton>(kPremiership ? "Cmd2" : "Cmd_Swords"));
    }
    // Each mark column is a third of the grid's width less 1000 twips.
    void expectMarkColumnsFit(const char *when) {
        const int each = int(std::lround(std::lround(this->grid()->width() * 15.0 - 1000) / 3.0));
        for (int c = 4; c <= 6; ++c)
            EXPECT_EQ(this->ge()->colWidth(c), each) << when << ", column " << c;
    }
    // Shown, opaque, above every control it covers, and showing all of its own.
    void expectOpenOnTop(QWidget *frame) {
        ASSERT_TRUE(frame->isVisible()) << frame->objectName().toStdString();
        EXPECT_TRUE(frame->autoFillBackground()) << frame->objectName().toStdString();
        const QObjectList siblings = frame->parentWidget()->children();
        int covered = 0;
        for (QObject *o : siblings) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w == frame || !w->isVisible() || !w->geometry().intersects(frame->geometry()))
                continue;
            ++covered;
            EXPECT_LT(siblings.indexOf(w), siblings.indexOf(frame))
                << w->objectName().toStdString() << " over " << frame->objectName().toStdString();
        }
        EXPECT_GT(covered, 0) << frame->objectName().toStdString() << " opens over the window's controls";
        for (QWidget *k : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (k->isVisible()) {
                EXPECT_TRUE(frame->rect().contains(k->geometry())) << k->objectName().toStdString();
            }
    }
};

using Windows = ::testing::Types<PremiershipScrutineerWindow, ChampionshipScrutineerWindow>;
TYPED_TEST_SUITE(ThreeJudgeLayout, Windows);

TYPED_TEST(ThreeJudgeLayout, MarkColumnsSplitTheGridFromTheFirstLoadAtEverySize) {
    auto &w = this->openWindow();
    this->choose(0); // loaded before the window is first shown, as on opening
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.marks()->rowCount(), 8);
    this->expectMarkColumnsFit("first shown");
    const QSize designed = w.size();
    w.resize(designed * 3 / 2);
    QApplication::processEvents();
    this->expectMarkColumnsFit("enlarged");
    w.resize(designed);
    QApplication::processEvents();
    this->expectMarkColumnsFit("back at the designed size");
}

TYPED_TEST(ThreeJudgeLayout, DanceNamesShowWholeOrCutAtTheEndAndKeepTheirAmpersand) {
    const QString name = QStringLiteral("Pas de Basque and High Cuts & Fancy");
    this->nameSecondDance(name);
    auto &w = this->openWindow();
    w.show();
    this->choose(0);
    tr::ui::NameButton *b = this->secondDance();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text(), name) << "the name itself, for the sheets and the editor";
    ASSERT_TRUE(b->elided());
    EXPECT_TRUE(name.startsWith(b->shownText().chopped(1))) << b->shownText().toStdString();
    EXPECT_TRUE(b->shownToolTip().contains(name));
    b->click();
    // The frames name the dance with its "&" shown, not taken as an access key.
    for (const auto &[frame, caption] : {std::pair{"Frame5", QStringLiteral("Judges Results - ") + name},
                                         std::pair{"Frame4", name + QStringLiteral(" Result")}}) {
        const QString title = this->template control<QGroupBox>(frame)->title();
        EXPECT_TRUE(QKeySequence::mnemonic(title).isEmpty()) << frame;
        EXPECT_EQ(QString(title).replace(QStringLiteral("&&"), QStringLiteral("&")), caption) << frame;
    }
}

// Long judges' names are shown whole: broken onto lines that fit the column,
// the heading growing to hold them, at the designed size and larger.
TYPED_TEST(ThreeJudgeLayout, JudgesNamesShowWholeInTheHeadings) {
    auto &w = this->openWindow();
    w.show();
    this->choose(0);
    const QString names[] = {QStringLiteral("Siobhán Ó Súilleabháin"),
                             QStringLiteral("Łucja Wiśniewska-Kowalczyk of Dunoon"), QStringLiteral("A & B")};
    for (int k = 1; k <= 3; ++k)
        w.marks()->setJudgeHeading(k, names[k - 1]);
    const QSize designed = w.size();
    for (const QSize size : {designed, designed * 5 / 2}) {
        w.resize(size);
        QApplication::processEvents();
        QHeaderView *header = this->grid()->horizontalHeader();
        const QFontMetrics fm(header->font());
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(names[k - 1].toStdString());
            const int c = 3 + k;
            EXPECT_EQ(w.marks()->judgeHeading(k), names[k - 1]) << "the name itself";
            const QStringList lines = this->grid()->horizontalHeaderItem(c)->text().split(QLatin1Char('\n'));
            // Every letter shown, in order; broken between words where they fit.
            EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), QString(names[k - 1]).remove(QLatin1Char(' ')));
            if (size != designed) {
                EXPECT_EQ(lines.join(QLatin1Char(' ')), names[k - 1]) << "wide enough to break between words only";
            }
            for (const QString &line : lines)
                EXPECT_LE(fm.horizontalAdvance(line), header->sectionSize(c) - 8) << line.toStdString();
            EXPECT_GE(header->height(), int(lines.size()) * fm.lineSpacing()) << "the heading holds every line";
        }
    }
}

TYPED_TEST(ThreeJudgeLayout, FramesOpenedOverTheWindowAreOpaqueAndOnTopAtAnySize) {
    auto &w = this->openWindow();
    w.show();
    this->choose(0);
    const QSize designed = w.size();
    for (const QSize size : {designed, designed * 3 / 2, designed * 2}) {
        w.resize(size);
        QApplication::processEvents();
        this->key(this->grid(), Qt::Key_F3);
        this->expectOpenOnTop(w.marks()->searchFrame());
        this->key(this->grid(), Qt::Key_F3);
        if constexpr (TestFixture::kPremiership) {
            this->template control<QAbstractButton>("cmd_edit1")->click();
            auto *editor = this->template control<QGroupBox>("frm_edit_dances");
            this->expectOpenOnTop(editor);
            EXPECT_EQ(editor->geometry().topLeft(), QPoint(5, 5)) << "it stays over the command column";
            this->template control<QAbstractButton>("Command1")->click();
            EXPECT_FALSE(editor->isVisible());
        }
    }
}

} // namespace

// Each result checker box shows the whole of its side of a difference,
// dance, judge, number and place, in the window at its designed size and
// maximised on a small laptop (1024 x 600), a 1366 x 768 screen and a desk
// screen (1920 x 1080): what a check finds is what the secretary reads, not
// the half of it.
TYPED_TEST(ThreeJudgeLayout, ResultCheckerBoxesShowTheWholeDifference) {
    auto &w = this->openWindow();
    w.show();
    this->choose(0);
    QApplication::processEvents();
    const QSize designed = w.size();
    const tr::crosscheck::CompareSide longest{QStringLiteral("Seann Truibhas"), QStringLiteral("123"),
                                              QStringLiteral("10 ="), QStringLiteral("3")};
    // Its designed size, then what the main window's area gives it maximised on
    // each of those screens.
    for (const QSize size : {designed, QSize(1006, 596), QSize(1362, 745), QSize(1916, 1057)}) {
        w.resize(size);
        QApplication::processEvents();
        for (const auto &[name, caption] : {std::pair{"txt_checker1", "This Computer"},
                                            std::pair{"txt_checker2", "Remote Computer"}}) {
            auto *box = this->template control<QLineEdit>(name);
            box->setText(tr::crosscheck::Compare_Side_Text(QLatin1String(caption), longest));
            QStyleOptionFrame option;
            option.initFrom(box);
            option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
            const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
            const int room = contents.width() - box->textMargins().left() - box->textMargins().right() - 4;
            const int needed = box->fontMetrics().horizontalAdvance(box->displayText());
            EXPECT_LE(needed, room) << name << " of " << w.size().width() << " x " << w.size().height() << ": "
                                    << box->displayText().toStdString();
        }
    }
}
