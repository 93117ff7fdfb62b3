#include "ui/forms/ChoiceList.h"

#include "UserInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using tr::ui::ChoiceList;
using trtest::clickRow;
using trtest::pressKey;

// A window with a text box before a three-row list, recording each choice
// and each key that the list passed on.
class Host : public QWidget {
public:
    Host() {
        auto *lay = new QVBoxLayout(this);
        before = new QLineEdit(this);
        list = new ChoiceList(this);
        list->addItems({QStringLiteral("Under 8"), QStringLiteral("Under 10"), QStringLiteral("Under 12")});
        lay->addWidget(before);
        lay->addWidget(list);
        resize(300, 300);
        connect(list, &ChoiceList::chosen, this, [this](int row) { choices.push_back(row); });
    }
    QList<int> highlighted() const {
        QList<int> rows;
        for (const QListWidgetItem *it : list->selectedItems())
            rows << list->row(it);
        return rows;
    }
    QLineEdit *before = nullptr;
    ChoiceList *list = nullptr;
    std::vector<int> choices;
    std::vector<int> passedOn;

protected:
    void keyPressEvent(QKeyEvent *e) override { passedOn.push_back(e->key()); }
};

TEST(ChoiceListTest, FocusChoosesNothingAndTheKeysChooseFromTheFirstRow) {
    Host host;
    ASSERT_TRUE(trtest::activate(&host));
    host.before->setFocus();
    pressKey(host.before, Qt::Key_Tab);
    ASSERT_TRUE(host.list->hasFocus());
    // The toolkit's own first row is gone again: nothing current, nothing highlighted.
    EXPECT_TRUE(host.choices.empty());
    EXPECT_EQ(host.list->currentRow(), -1);
    EXPECT_TRUE(host.highlighted().isEmpty());

    // Enter with nothing highlighted goes on to the window.
    pressKey(host.list, Qt::Key_Return);
    EXPECT_TRUE(host.choices.empty());
    EXPECT_EQ(host.passedOn, std::vector<int>{Qt::Key_Return});

    struct Step {
        int key;
        int chosen;
    };
    const Step steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Return, 1}, {Qt::Key_End, 2},
                          {Qt::Key_Up, 1},   {Qt::Key_Home, 0}, {Qt::Key_Enter, 0}};
    for (const Step &s : steps) {
        host.choices.clear();
        pressKey(host.list, s.key);
        EXPECT_EQ(host.choices, std::vector<int>{s.chosen}) << s.key;
        EXPECT_EQ(host.highlighted(), QList<int>{s.chosen}) << s.key;
    }
    EXPECT_EQ(host.passedOn.size(), 1u) << "a choosing Enter stays with the list";

    // A key that moves nothing chooses nothing; the choice stays highlighted.
    host.choices.clear();
    pressKey(host.list, Qt::Key_Up);
    pressKey(host.list, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    EXPECT_TRUE(host.choices.empty());
    EXPECT_EQ(host.highlighted(), QList<int>{0});

    // Leaving and coming back keeps the choice and makes none.
    pressKey(host.list, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(host.before->hasFocus());
    pressKey(host.before, Qt::Key_Tab);
    ASSERT_TRUE(host.list->hasFocus());
    EXPECT_TRUE(host.choices.empty());
    EXPECT_EQ(host.list->currentRow(), 0);
}

TEST(ChoiceListTest, AClickChoosesItsRowAndCodeChoosesNothing) {
    Host host;
    host.show();
    clickRow(host.list, 2);
    clickRow(host.list, 2); // the row already chosen is chosen again
    EXPECT_EQ(host.choices, (std::vector<int>{2, 2}));
    EXPECT_EQ(host.highlighted(), QList<int>{2});

    // Rows set by the window are shown, not chosen.
    host.choices.clear();
    host.list->setCurrentRow(1);
    host.list->setCurrentRow(-1);
    host.list->setCurrentRow(1);
    host.list->clear();
    host.list->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_TRUE(host.choices.empty());

    // A double click chooses once.
    QWidget *vp = host.list->viewport();
    const QPointF at = host.list->visualItemRect(host.list->item(0)).center();
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPointF where) {
        QMouseEvent e(type, where, vp->mapToGlobal(where), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    EXPECT_EQ(host.choices, std::vector<int>{0});

    // Another button, or a press dragged off the rows, chooses nothing and
    // leaves the choice highlighted.
    host.choices.clear();
    const QPointF third = host.list->visualItemRect(host.list->item(2)).center();
    send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, third);
    send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, third);
    const QPointF below(third.x(), vp->height() - 2);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, third);
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, below);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, below);
    EXPECT_TRUE(host.choices.empty());
    EXPECT_EQ(host.highlighted(), QList<int>{0});
    EXPECT_EQ(host.list->currentRow(), 0);

    // Pressed on one row and released on another: the row let go on.
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, third);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, third);
    EXPECT_EQ(host.choices, std::vector<int>{2});
    EXPECT_EQ(host.highlighted(), QList<int>{2});
}

} // namespace
