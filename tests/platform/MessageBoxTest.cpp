// Message boxes as the user sees them: never narrower than their title.
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using tr::gui::Buttons;
using tr::gui::Icon;
using tr::gui::Message;

TEST(MessageBox, ABoxIsAtLeastAsWideAsItsTitleNeeds) {
    const Message cases[] = {
        {QStringLiteral("Do you want to save your changes? "), QStringLiteral("Save Changes Confirmation"), Icon::None,
         Buttons::YesNo, 0},
        {QStringLiteral("Saved"), QStringLiteral("Registration Confirmation"), Icon::Information, Buttons::Ok, 0},
        {QStringLiteral("OK?"), QString(), Icon::Question, Buttons::OkCancel, 0},
        {QStringLiteral("A text much longer than its title, so that the text and not the title sets the width "
                        "of this box"),
         QStringLiteral("Data Error"), Icon::Exclamation, Buttons::Ok, 0},
    };
    for (const Message &m : cases) {
        const auto box = tr::gui::makeBox(m);
        box->show();
        QApplication::processEvents();
        const QString title = m.title.isEmpty() ? QStringLiteral("Tallyreel") : m.title;
        EXPECT_EQ(box->windowTitle(), title);
        EXPECT_EQ(box->text(), m.text);
        EXPECT_GE(box->width(), tr::gui::titleWidth(title, box->font())) << title.toStdString();
        // The title needs more than the bare text in the box's own font.
        EXPECT_GT(tr::gui::titleWidth(title, box->font()), QFontMetrics(box->font()).horizontalAdvance(title));
        box->close();
    }
}

TEST(MessageBox, TheBoxKeepsItsButtonsAndTheirEscape) {
    const auto yesNo = tr::gui::makeBox({QStringLiteral("Delete?"), QStringLiteral("Deletion Confirmation"),
                                          Icon::Question, Buttons::YesNo, 0});
    EXPECT_EQ(yesNo->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(yesNo->escapeButton(), yesNo->button(QMessageBox::No));
    EXPECT_EQ(yesNo->icon(), QMessageBox::Question);
    const auto ok = tr::gui::makeBox({QStringLiteral("Done"), QString(), Icon::Exclamation, Buttons::Ok, 0});
    EXPECT_EQ(ok->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(ok->icon(), QMessageBox::Warning);

    // A question about losing something has No as its default; others don't.
    tr::gui::Message risky{QStringLiteral("Delete?"), QString(), Icon::Question, Buttons::YesNo, 0};
    risky.noIsDefault = true;
    const auto riskyBox = tr::gui::makeBox(risky);
    EXPECT_EQ(static_cast<QAbstractButton *>(riskyBox->defaultButton()), riskyBox->button(QMessageBox::No));
    EXPECT_NE(static_cast<QAbstractButton *>(yesNo->defaultButton()), yesNo->button(QMessageBox::No));
}

// A text longer than the screen is tall scrolls inside the box: the box, its
// buttons included, stays inside the available screen, and all the text is
// there to read.
TEST(MessageBox, ALongTextScrollsInsideABoxThatFitsTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Line %1: Łucja Wiśniewska, Ó Súilleabháin, A & B").arg(i);
    const Message m{lines.join(QStringLiteral("\r\n")), QStringLiteral("Data Error"), Icon::Exclamation, Buttons::Ok, 0};
    const auto box = tr::gui::makeBox(m);
    box->show();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(box->frameGeometry()))
        << box->frameGeometry().y() << " " << box->frameGeometry().height() << " in " << area.height();
    auto *ok = box->button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    auto *text = box->findChild<QLabel *>(QStringLiteral("lblLongText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), m.text);
    EXPECT_TRUE(text->isVisibleTo(box.get()));
    EXPECT_EQ(box->text(), m.text);
    box->close();

    // A short text stays as the box shows it.
    const auto small = tr::gui::makeBox({QStringLiteral("Saved"), QString(), Icon::None, Buttons::Ok, 0});
    EXPECT_EQ(small->findChild<QScrollArea *>(QStringLiteral("scrLongText")), nullptr);
}
