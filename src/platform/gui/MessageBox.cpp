#include "platform/gui/MessageBox.h"

#include "platform/gui/ScreenFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>

#include <algorithm>

namespace tr::gui {

namespace {

Answerer &hook() {
    static Answerer h;
    return h;
}

QMessageBox::Icon toQt(Icon i) {
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Buttons b) {
    switch (b) {
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok: break;
    }
    return QMessageBox::Ok;
}

// The box's line that says what the guard set aside (tellKeysSetAside).
constexpr const char *kKeysSetAsideLine = "lblKeysSetAside";

QString shownTitle(const QString &title) { return title.isEmpty() ? QString::fromLatin1(kProgramTitle) : title; }

// The words typed into a box it names at most; the rest it counts.
constexpr int kMostWordsNamed = 20;

// "What you typed answers nothing here: 8 keys were not used (215, 216 and
// 217). To answer, press Y for Yes or N for No.": the keys the guard set
// aside, what they typed, and the keys that answer `box`, its buttons' own
// letters (once a key was set aside, only they and a click answer). Built
// by joining, never by substituting into what was typed.
QString howToAnswer(const QMessageBox &box) {
    const int taken = keysTaken(box);
    QStringList ways;
    for (QAbstractButton *b : box.buttons()) {
        const QKeySequence key = b->shortcut();
        if (b->isVisible() && !key.isEmpty())
            ways << QKeySequence(key[0].key()).toString(QKeySequence::NativeText) + QStringLiteral(" for ") +
                        b->text().remove(QLatin1Char('&'));
    }
    const auto list = [](QStringList items, const QString &lastJoin) {
        const QString last = items.takeLast();
        return items.isEmpty() ? last : items.join(QStringLiteral(", ")) + lastJoin + last;
    };
    const QStringList words = wordsTaken(box);
    QString named;
    if (words.size() > kMostWordsNamed) {
        named = words.mid(0, kMostWordsNamed).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
                QString::number(words.size() - kMostWordsNamed) + QStringLiteral(" more");
    } else if (!words.isEmpty()) {
        named = list(words, QStringLiteral(" and "));
    }
    const QString notUsed =
        taken == 1 ? QStringLiteral("1 key was") : QString::number(taken) + QStringLiteral(" keys were");
    return QStringLiteral("What you typed answers nothing here: ") + notUsed + QStringLiteral(" not used") +
           (named.isEmpty() ? QString() : QStringLiteral(" (") + named + QLatin1Char(')')) +
           (ways.isEmpty() ? QStringLiteral(". To answer, click a button.")
                           : QStringLiteral(". To answer, press ") + list(ways, QStringLiteral(" or ")) +
                                 QLatin1Char('.'));
}

// The box sizes itself to its text; a longer title would be cut. Made once,
// before the box is shown: the program never gives an informative text, the
// one thing that makes a box lay itself out anew.
void keepTitleWidth(QMessageBox &box) {
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(titleWidth(box.windowTitle(), box.font()), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Sizes `box` anew for its line of keys set aside: as wide as the line
// needs, up to half the screen (as the box measures its own text), and as
// tall as the line wraps. A long text's scroll area gives up the line's
// room, so the box and its buttons stay on the screen.
void fitToLine(QMessageBox &box, QGridLayout &grid, QLabel &line) {
    if (!box.isVisible())
        return; // sized as it shows
    const QRect area = availableAreaFor(box.parentWidget() ? box.parentWidget() : &box);
    line.setWordWrap(false);
    grid.invalidate();
    const int natural = grid.totalMinimumSize().width();
    line.setWordWrap(true);
    grid.invalidate();
    const int width = std::max(box.width(), std::min(natural, std::min(area.width() / 2, 500)));
    const auto heightFor = [&] {
        return grid.hasHeightForWidth() ? grid.totalHeightForWidth(width) : grid.totalMinimumSize().height();
    };
    int height = heightFor();
    const int most = area.height() - kFrameAllowance.top() - kFrameAllowance.bottom();
    if (auto *scroll = box.findChild<QScrollArea *>(QStringLiteral("scrLongText")); scroll && height > most) {
        const int kept = std::max(scroll->minimumHeight() - (height - most), 4 * box.fontMetrics().lineSpacing());
        scroll->setMinimumHeight(kept);
        scroll->setMaximumHeight(kept);
        grid.invalidate();
        height = heightFor();
    }
    box.setFixedSize(width, height);
    if (!area.contains(box.frameGeometry()))
        keepOnScreen(&box);
}

// Says, under the box's text, what the guard set aside and how to answer.
// A label of the program's own: the box's informative text would lay the
// box out anew, dropping a long text's scroll area and shrinking the box.
void tellKeysSetAside(QMessageBox &box) {
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    auto *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!grid || !text || grid->indexOf(text) < 0)
        return;
    auto *line = box.findChild<QLabel *>(QLatin1String(kKeysSetAsideLine));
    if (!line) {
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(grid->indexOf(text), &row, &column, &rows, &columns);
        line = new QLabel(&box);
        line->setObjectName(QLatin1String(kKeysSetAsideLine));
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        line->setContentsMargins(0, 7, 0, 7);
        // The row the box keeps for an informative text, which it never has.
        grid->addWidget(line, row + 1, column, 1, columns);
    }
    line->setText(howToAnswer(box));
    fitToLine(box, *grid, *line);
}

Answer show(Message m, QWidget *parent, int *keysTaken = nullptr) {
    m.title = shownTitle(m.title);
    if (keysTaken)
        *keysTaken = 0;
    if (hook())
        return hook()(m);
    const std::unique_ptr<QMessageBox> box = makeBox(m, parent);
    QMessageBox *asking = box.get();
    guardQuestion(*box, [asking] { tellKeysSetAside(*asking); });
    const int chosen = box->exec();
    if (keysTaken)
        *keysTaken = gui::keysTaken(*box);
    switch (chosen) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Ok: return Answer::Ok;
    default: break;
    }
    return m.buttons == Buttons::YesNo ? Answer::No : (m.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel);
}

} // namespace

void scrollLongText(QMessageBox &box, QGridLayout &grid, const QRect &area) {
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label || area.isEmpty())
        return;
    // As the box itself measures: half the screen wide at most, 500 pixels.
    const int width = std::min(area.width() / 2, 500);
    const QFontMetrics fm(box.font());
    const int textHeight =
        fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | Qt::TextExpandTabs, box.text()).height();
    // Room left for the title bar, the buttons and the box's margins.
    const int most = std::max(area.height() - kFrameAllowance.top() - kFrameAllowance.bottom() - 120, 4 * fm.lineSpacing());
    const int index = grid.indexOf(label);
    if (textHeight <= most || index < 0)
        return;
    int row = 0, column = 0, rows = 1, columns = 1;
    grid.getItemPosition(index, &row, &column, &rows, &columns);
    // The text in a box of its own that scrolls; the box's own label stays,
    // hidden, so the box keeps its text.
    auto *text = new QLabel(box.text());
    text->setObjectName(QStringLiteral("lblLongText"));
    text->setTextFormat(label->textFormat());
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("scrLongText"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(text);
    scroll->setMinimumSize(width + scroll->verticalScrollBar()->sizeHint().width(), most);
    scroll->setMaximumHeight(most);
    label->hide();
    grid.addWidget(scroll, row, column, rows, columns);
}

int titleWidth(const QString &title, const QFont &font) {
    // Title bars write in a bold face, often a size up, beside an icon and
    // up to three buttons.
    QFont bold = font;
    bold.setBold(true);
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
    constexpr int kBarRoom = 130;
    return QFontMetrics(bold).horizontalAdvance(title) + kBarRoom;
}

std::unique_ptr<QMessageBox> makeBox(const Message &m, QWidget *parent) {
    auto box = std::make_unique<QMessageBox>(toQt(m.icon), shownTitle(m.title), m.text, toQt(m.buttons),
                                             parent ? parent : QApplication::activeWindow());
    // Every button has a letter of its own (OK and Cancel come without):
    // once a box caught typing, only a letter or a click answers it.
    for (QAbstractButton *b : box->buttons()) {
        const QString caption = b->text();
        if (!b->shortcut().isEmpty() || caption.isEmpty() || caption.contains(QLatin1Char('&')))
            continue;
        const int letter = caption.front().toUpper().unicode();
        bool taken = false;
        for (const QAbstractButton *other : box->buttons())
            taken = taken || (!other->shortcut().isEmpty() && other->shortcut()[0].key() == Qt::Key(letter));
        if (!taken)
            b->setText(QLatin1Char('&') + caption);
    }
    if (m.buttons == Buttons::YesNo)
        box->setEscapeButton(QMessageBox::No);
    if (m.noIsDefault)
        box->setDefaultButton(QMessageBox::No);
    if (m.escapeKeeps) {
        // Escape and the close button answer Cancel, with no third button
        // to choose: the box keeps its Yes and No.
        QPushButton *keep = box->addButton(QMessageBox::Cancel);
        keep->setShortcut(QKeySequence());
        keep->hide();
        box->setEscapeButton(keep);
    }
    keepTitleWidth(*box);
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        scrollLongText(*box, *grid, availableAreaFor(box->parentWidget() ? box->parentWidget() : box.get()));
    return box;
}

Answer message(const QString &text, const QString &title, Icon icon, Buttons buttons, QWidget *parent) {
    return show(Message{text, title, icon, buttons}, parent);
}

Answer askDefaultNo(const QString &text, const QString &title, Icon icon, QWidget *parent, int *keysTaken) {
    Message m{text, title, icon, Buttons::YesNo};
    m.noIsDefault = true;
    return show(m, parent, keysTaken);
}

Answer askSaveChanges(QWidget *parent) {
    Message m{QStringLiteral("Do you want to save your changes? "), QStringLiteral("Save Changes Confirmation"),
              Icon::None, Buttons::YesNo};
    m.escapeKeeps = true;
    return show(m, parent);
}

void setAnswerer(Answerer answerer) { hook() = std::move(answerer); }

ScriptedMessages::ScriptedMessages() {
    setAnswerer([this](const Message &m) {
        shown_.push_back(m);
        if (whileShown_)
            whileShown_(m);
        if (!queue_.empty()) {
            Answer a = queue_.front();
            queue_.pop_front();
            return a;
        }
        if (hasDefault_)
            return default_;
        return m.buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    });
}

ScriptedMessages::~ScriptedMessages() { setAnswerer(nullptr); }

bool ScriptedMessages::sawText(const QString &text) const {
    for (const Message &m : shown_)
        if (m.text == text)
            return true;
    return false;
}

} // namespace tr::gui
