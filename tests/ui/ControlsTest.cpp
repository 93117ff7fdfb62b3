// The shared controls: captions of stored text, name buttons, frames that
// open over others, and the printer picture.
#include "ui/forms/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QKeySequence>
#include <QToolTip>

#include <gtest/gtest.h>

using tr::ui::captionText;
using tr::ui::NameButton;

// Each stored name goes through captionText and is checked twice: the caption must yield no access
// key, and turning every "&&" back into "&" must give the name exactly. The names cover an
// ampersand between words, a doubled one, and one at either end.
TEST(Controls, StoredTextAsACaptionKeepsItsAmpersandAndTakesNoAccessKey) {
    const char *names[] = {"16 Years & Over", "Fling & Fancy", "A && B", "&Reel", "Reel&", "Plain"};
    for (const char *n : names) {
        const QString name = QString::fromUtf8(n);
        const QString caption = captionText(name);
        // QKeySequence::mnemonic returns an empty sequence when the caption holds no single "&" in
        // front of a letter.
        EXPECT_TRUE(QKeySequence::mnemonic(caption).isEmpty()) << n;
        // The toolkit shows "&&" as "&": every character comes back.
        QString shown = caption;
        shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
        EXPECT_EQ(shown, name) << n;
    }
    // A real check box confirms that the toolkit itself takes no shortcut from the caption.
    QCheckBox box(captionText(QStringLiteral("16 Years & Over")));
    EXPECT_TRUE(box.shortcut().isEmpty()) << "no Alt+O taken from an event's name";
}

TEST(Controls, ANameButtonCutsALongNameAtItsEndAndTellsItInTheTooltip) {
    struct Case {
        const char *name;
        const char *tip;
        int width;
        bool elided;
    };
    // At 113 pixels wide, the two long names are cut and the short ones are not; at 400, a name of
    // the same kind fits. The tips cover none at all, an unrelated one, and one that already holds
    // the name.
    const Case cases[] = {
        {"Reel", "", 113, false},
        {"Highland Fling", "Display dance", 113, false},
        {"Pas de Basque and High Cuts", "", 113, true},
        {"Pas de Basque and High Cuts", "Display dance", 113, true},
        {"Pas de Basque and High Cuts", "Display Pas de Basque and High Cuts", 113, true},
        {"Strathspey and Highland Reel", "", 400, false},
    };
    QWidget parent;
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name), tip = QString::fromUtf8(c.tip);
        NameButton b(name, &parent);
        b.setToolTip(tip);
        b.setGeometry(0, 0, c.width, 25);
        EXPECT_EQ(b.text(), name) << c.name << " keeps its name";
        EXPECT_EQ(b.elided(), c.elided) << c.name << " at " << c.width;
        // shownText is what is painted, while text() keeps the full name; only the painted text is
        // cut.
        const QString shown = b.shownText();
        if (!c.elided) {
            EXPECT_EQ(shown, name);
            EXPECT_EQ(b.shownToolTip(), tip) << c.name;
            continue;
        }
        // U+2026 is the single ellipsis character, so chopped(1) below removes exactly the mark.
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // If the kept part is a prefix of the name, the cut was made at the end only, not in the
        // middle or at both ends.
        EXPECT_TRUE(name.startsWith(shown.chopped(1))) << "cut at the end, not both sides: " << shown.toStdString();
        // The shown text must fit the button's width when measured with the button's own font.
        EXPECT_LE(b.fontMetrics().horizontalAdvance(shown), c.width);
        EXPECT_TRUE(b.shownToolTip().contains(name)) << c.name;
        // The tooltip must name the full text, and any tip set by the window must still be in it.
        if (!tip.isEmpty()) {
            EXPECT_TRUE(b.shownToolTip().contains(tip)) << "its own tooltip stays: " << c.tip;
        }
    }

    // A bold caption is measured as bold.
    NameButton bold(QStringLiteral("Highland Fling"), &parent);
    // The width is the plain text's advance plus 12, so the plain font just fits; the larger bold
    // font set below must then be cut, which shows that elided() follows font changes.
    bold.setGeometry(0, 0, QFontMetrics(bold.font()).horizontalAdvance(QStringLiteral("Highland Fling")) + 12, 25);
    ASSERT_FALSE(bold.elided());
    QFont f = bold.font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    bold.setFont(f);
    EXPECT_TRUE(bold.elided());
}

TEST(Controls, ANameButtonsAmpersandIsNoAccessKey) {
    QWidget parent;
    NameButton b(QStringLiteral("Fling & Fancy"), &parent);
    b.setGeometry(0, 0, 200, 25);
    int clicks = 0;
    QObject::connect(&b, &QPushButton::clicked, [&] { ++clicks; });
    parent.show();
    b.grab(); // painted, as it is once shown
    EXPECT_TRUE(b.shortcut().isEmpty());
    EXPECT_EQ(b.text(), QStringLiteral("Fling & Fancy"));
    // A shortcut event is sent straight to the button; a button holding an access key would be
    // clicked by it, so the click count stays 0.
    QShortcutEvent e(QKeySequence(Qt::ALT | Qt::Key_Space), 0);
    QApplication::sendEvent(&b, &e);
    EXPECT_EQ(clicks, 0);
}

TEST(Controls, AnOverlayFramePaintsItsBackgroundAndComesToTheTopWhenShown) {
    QWidget window;
    window.resize(300, 200);
    auto *editor = new QGroupBox(QStringLiteral("Edit Dance Names"), &window);
    editor->setGeometry(5, 5, 200, 150);
    editor->hide();
    // makeOverlay is called while the frame is still hidden, before the frame it will cover
    // exists.
    tr::ui::makeOverlay(editor);
    // Made after it: above it in the stacking order until it is shown.
    auto *grid = new QGroupBox(QStringLiteral("Dances"), &window);
    grid->setGeometry(0, 0, 250, 180);
    window.show();
    EXPECT_TRUE(editor->autoFillBackground());
    EXPECT_TRUE(editor->property(tr::ui::kOverlayProperty).toBool());
    editor->show();
    // children().last() is the top of the sibling stacking order, because raise() moves a widget
    // to the end of its parent's child list.
    EXPECT_EQ(window.children().last(), editor) << "raised above the frame it covers";
    // The covered frame is raised again, so showing the editor a second time must raise it once
    // more.
    grid->raise();
    editor->hide();
    editor->show();
    EXPECT_EQ(window.children().last(), editor) << "and again at every showing";
}

TEST(Controls, PrintButtonsShowAPrinterNotTheSavePicture) {
    QWidget parent;
    QPushButton *b = tr::ui::printButton(&parent, "CmdPRHR", QStringLiteral("Print championship report"),
                                         QRect(165, 20, 72, 23));
    EXPECT_EQ(b->objectName(), QStringLiteral("CmdPRHR"));
    EXPECT_EQ(b->toolTip(), QStringLiteral("Print championship report"));
    EXPECT_EQ(b->geometry(), QRect(165, 20, 72, 23));
    EXPECT_TRUE(b->text().isEmpty());
    ASSERT_FALSE(b->icon().isNull());
    // The picture must fit inside the 23-pixel button height.
    EXPECT_LE(b->iconSize().height(), 23);
    // Both icons are drawn at 32 by 32 and converted to one pixel format, so two icons compare
    // equal only when their pixels match.
    const auto image = [](const QIcon &i) { return i.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32); };
    EXPECT_EQ(image(b->icon()), image(tr::ui::printerIcon()));
    // The picture must differ from the style's save and file pictures.
    for (QStyle::StandardPixmap other : {QStyle::SP_DialogSaveButton, QStyle::SP_FileIcon})
        EXPECT_NE(image(b->icon()), image(parent.style()->standardIcon(other)));
}
