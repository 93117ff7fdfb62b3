/*
 * Writes a graded compare file for the current competition and group into a chosen folder, as a
 * modal dialog. It is built either from a caller window, whose "LstGroup" and "txtfile" controls
 * give the event text and the starting folder, or from those two values directly. Show tries the
 * file at once with that folder and opens the dialog only when the try fails; Create File then
 * retries with the folder in the box. However the dialog closes, its folder becomes the one
 * offered next time.
 */
#include "exchange/forms/FrmCreateCompare.h"

#include "app/CompareFile.h"
#include "app/Helpers.h"
#include "app/State.h"
#include "platform/Database.h"
#include "platform/gui/MessageBox.h"
#include "ui/forms/Environment.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QVariant>

namespace tr::exchange {

namespace {

const char *kSelectTitle = "&Select a directory to create file:";

// The text of the caller's control: a line edit, a label or anything with a
// "text" property.
QString textOf(QWidget *caller, const char *name) {
    // No caller, or no child of that name, gives an empty text, so the event text or the starting
    // folder is then empty.
    if (!caller)
        return {};
    QObject *o = caller->findChild<QObject *>(QLatin1String(name));
    if (!o)
        return {};
    // A list gives its current item's text (empty with none current), a combo its current text,
    // and any other object its "text" property, which is empty when the object has none.
    if (auto *list = qobject_cast<QListWidget *>(o))
        return list->currentItem() ? list->currentItem()->text() : QString();
    if (auto *combo = qobject_cast<QComboBox *>(o))
        return combo->currentText();
    return o->property("text").toString();
}

} // namespace

FrmCreateCompare::FrmCreateCompare(QWidget *caller)
    : QDialog(caller), eventText_(textOf(caller, "LstGroup")) {
    build(textOf(caller, "txtfile"));
}

FrmCreateCompare::FrmCreateCompare(const QString &folder, const QString &eventText, QWidget *parent)
    : QDialog(parent), eventText_(eventText) {
    build(folder);
}

void FrmCreateCompare::build(const QString &folder) {
    setObjectName(QStringLiteral("FrmCreateCompare"));
    setWindowTitle(QStringLiteral("Create File"));
    setModal(true);
    picker_ = [](const QString &start, QWidget *owner, const QString &title) {
        return tr::app::Browse_For_Folder(start, owner, title);
    };

    auto *caption = new QLabel(QString::fromLatin1(kSelectTitle), this);
    caption->setObjectName(QStringLiteral("Label1"));
    txtDir_ = new QLineEdit(folder, this);
    txtDir_->setObjectName(QStringLiteral("txtDir"));
    // The "&" in the caption lets its shortcut key move the focus to the folder box.
    caption->setBuddy(txtDir_);
    cmdBrowse_ = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse_->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse_->setToolTip(QStringLiteral("Select a directory"));
    cmdCreate_ = new QPushButton(QStringLiteral("Create File"), this);
    cmdCreate_->setObjectName(QStringLiteral("cmdCreate"));
    cmdCreate_->setDefault(true);
    cmdClose_ = new QPushButton(QStringLiteral("Close"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));

    auto *row = new QHBoxLayout;
    row->addWidget(txtDir_, 1);
    row->addWidget(cmdBrowse_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCreate_);
    buttons->addWidget(cmdClose_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(row);
    layout->addLayout(buttons);
    resize(520, 130);
    // With no primary screen the dialog keeps the position Qt gives it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(cmdBrowse_, &QPushButton::clicked, this, &FrmCreateCompare::cmdBrowse_Click);
    connect(cmdCreate_, &QPushButton::clicked, this, &FrmCreateCompare::cmdCreate_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
}

QString FrmCreateCompare::folder() const { return txtDir_->text(); }

void FrmCreateCompare::Show(QWidget *caller) {
    FrmCreateCompare window(caller);
    // A failed try has already told why in a box; the dialog then lets another folder be chosen,
    // and it is destroyed when Show returns.
    if (!window.Create_File())
        window.exec();
}

bool FrmCreateCompare::Create_File() {
    const QString dir = folder();
    // The dialog stays open, with no file written.
    if (!tr::app::Folder_Exists(dir)) {
        tr::gui::message(QStringLiteral("Please select a valid directory!"), {}, tr::gui::Icon::None,
                         tr::gui::Buttons::Ok, this);
        return false;
    }
    try {
        QStringList lines;
        {
            Database db = Database::open(tr::app::Database_Path(), tr::app::Db_Password);
            tr::app::Check_Compare_File_Owner(db, tr::app::Current_Competition_Id, tr::app::Current_Group_Id,
                                              eventText_);
            lines = tr::app::Compare_File_Lines(db, tr::app::kCompareModeGraded, tr::app::Current_Competition_Id,
                                                tr::app::Current_Group_Id);
        }
        tr::app::Write_Compare_Lines_To(dir, eventText_, lines);
    } catch (const std::exception &e) {
        tr::gui::message(QStringLiteral("There was an error during the file creation!\r\n") +
                             QString::fromStdString(e.what()),
                         {}, tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
        return false;
    }
    accept();
    return true;
}

// The box takes whatever text the picker returns, and the picker starts from the folder now in the
// box.
void FrmCreateCompare::cmdBrowse_Click() { txtDir_->setText(picker_(folder(), this, QString::fromLatin1(kSelectTitle))); }

void FrmCreateCompare::cmdCreate_Click() { Create_File(); }

void FrmCreateCompare::done(int result) {
    // The next "Create File" offers this folder again.
    tr::app::Last_Compare_Folder = folder();
    QDialog::done(result);
}

} // namespace tr::exchange
