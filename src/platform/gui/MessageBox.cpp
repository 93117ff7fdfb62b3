#include "platform/gui/MessageBox.h"

#include "platform/Pause.h"
#include "platform/gui/ScreenFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>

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

QString shownTitle(const QString &title) { return title.isEmpty() ? QString::fromLatin1(kProgramTitle) : title; }

Answer show(Message m, QWidget *parent) {
    m.title = shownTitle(m.title);
    if (hook())
        return hook()(m);
    const std::unique_ptr<QMessageBox> box = makeBox(m, parent);
    if (m.autoCloseMs > 0) {
        QPointer<QMessageBox> p(box.get());
        QTimer::singleShot(pauseMs(m.autoCloseMs), box.get(), [p] {
            if (p)
                p->accept();
        });
    }
    switch (execGuarded(*box)) {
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
    if (m.buttons == Buttons::YesNo)
        box->setEscapeButton(QMessageBox::No);
    if (m.noIsDefault)
        box->setDefaultButton(QMessageBox::No);
    // The box sizes itself to its text; a longer title would be cut.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        grid->addItem(new QSpacerItem(titleWidth(box->windowTitle(), box->font()), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
        scrollLongText(*box, *grid, availableAreaFor(box->parentWidget() ? box->parentWidget() : box.get()));
    }
    return box;
}

Answer message(const QString &text, const QString &title, Icon icon, Buttons buttons, QWidget *parent) {
    return show(Message{text, title, icon, buttons, 0}, parent);
}

Answer askDefaultNo(const QString &text, const QString &title, Icon icon, QWidget *parent) {
    Message m{text, title, icon, Buttons::YesNo, 0};
    m.noIsDefault = true;
    return show(m, parent);
}

void selfClosingConfirmation(const QString &text, int ms, QWidget *parent) {
    show(Message{text, QStringLiteral("Confirmation"), Icon::Information, Buttons::Ok, ms > 0 ? ms : 1}, parent);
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
