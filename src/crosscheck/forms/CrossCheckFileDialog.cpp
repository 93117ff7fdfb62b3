/*
 * Builds and runs the modal window that writes one event's graded cross-check file into a folder.
 * Both constructors end in build(), which lays out the folder box and the three buttons, sets the
 * default folder picker and wires the buttons. The caller-based constructor first reads the folder
 * and the event's text from the caller's named controls through textOf. createFileFor may call
 * createFile once and shows the window when asked to, or when that attempt is refused. createFile
 * resolves the folder through folder(), checks it, writes the file, records the folder with
 * copyFolderChosen and accepts.
 */
#include "crosscheck/forms/CrossCheckFileDialog.h"

#include "crosscheck/forms/CompareFileWriter.h"
#include "crosscheck/forms/RunFolders.h"
#include "app/Helpers.h"
#include "platform/gui/KeyGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "ui/forms/WindowServices.h"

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

namespace tr::crosscheck {

namespace {

// Used for both the caption and the folder picker's title; the & marks the caption's shortcut
// letter, which the buddy set in build() passes to the folder box.
const char *kSelectTitle = "&Select a directory to create file:";
// The first line of every failure to write the file; what went wrong follows.
const QString kCreationFailed = QStringLiteral("There was an error during the file creation!\r\n");

// The text of the caller's control: a line edit, a label or anything with a
// "text" property.
QString textOf(QWidget *caller, const char *name) {
    // With no caller, both the folder and the event text start empty.
    if (!caller)
        return {};
    QObject *o = caller->findChild<QObject *>(QLatin1String(name));
    if (!o)
        return {};
    // Lists and combo boxes are checked before the generic property, because they have no "text"
    // property and would otherwise read as empty.
    if (auto *list = qobject_cast<QListWidget *>(o))
        return list->currentItem() ? list->currentItem()->text() : QString();
    if (auto *combo = qobject_cast<QComboBox *>(o))
        return combo->currentText();
    // A control without a "text" property gives an invalid QVariant, which reads as an empty
    // string.
    return o->property("text").toString();
}

} // namespace

CrossCheckFileDialog::CrossCheckFileDialog(QWidget *caller, int competitionId, const QString &eventCode)
    : QDialog(caller), eventText_(textOf(caller, "LstGroup")), competitionId_(competitionId), eventCode_(eventCode) {
    build(textOf(caller, "txtfile"));
}

CrossCheckFileDialog::CrossCheckFileDialog(const QString &folder, const QString &eventText, int competitionId,
                                           const QString &eventCode, QWidget *parent)
    : QDialog(parent), eventText_(eventText), competitionId_(competitionId), eventCode_(eventCode) {
    build(folder);
}

// The default picker is assigned here, so setFolderPicker only takes effect when called after
// construction.
void CrossCheckFileDialog::build(const QString &folder) {
    setObjectName(QStringLiteral("FrmCreateCompare"));
    setWindowTitle(QStringLiteral("Create File"));
    setModal(true);
    picker_ = [](const QString &start, QWidget *owner, const QString &title) {
        return tr::ui::browseForFolder(start, owner, title);
    };

    auto *caption = new QLabel(QString::fromLatin1(kSelectTitle), this);
    caption->setObjectName(QStringLiteral("Label1"));
    folderEdit_ = new QLineEdit(folder, this);
    folderEdit_->setObjectName(QStringLiteral("txtDir"));
    caption->setBuddy(folderEdit_);
    browseButton_ = new QPushButton(QStringLiteral("..."), this);
    browseButton_->setObjectName(QStringLiteral("cmdBrowse"));
    browseButton_->setToolTip(QStringLiteral("Select a directory"));
    createButton_ = new QPushButton(QStringLiteral("Create File"), this);
    createButton_->setObjectName(QStringLiteral("cmdCreate"));
    // Being the default button, Enter in the folder box presses Create File.
    createButton_->setDefault(true);
    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    closeButton_->setObjectName(QStringLiteral("cmdClose"));

    auto *row = new QHBoxLayout;
    row->addWidget(folderEdit_, 1);
    row->addWidget(browseButton_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(createButton_);
    buttons->addWidget(closeButton_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(row);
    layout->addLayout(buttons);
    resize(520, 130);
    // rect() already has the size set by resize, so the window is centred at that size. Example:
    // an available area of 1920x1040 at 0,0 has centre (959,519), and the rect's centre is
    // (259,64), so the window moves to (700,455). With no primary screen it keeps its default
    // position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(browseButton_, &QPushButton::clicked, this, &CrossCheckFileDialog::browseClicked);
    connect(createButton_, &QPushButton::clicked, this, &CrossCheckFileDialog::createClicked);
    // Close only rejects, so written_ stays as it was.
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

QString CrossCheckFileDialog::folder() const { return typedFolderPath(folderEdit_->text()); }

QString CrossCheckFileDialog::createFileFor(QWidget *caller, int competitionId, const QString &eventCode,
                                            bool chooseFirst, bool placingsSaved) {
    CrossCheckFileDialog window(caller, competitionId, eventCode);
    window.setPlacingsSaved(placingsSaved);
    // Short-circuit: with chooseFirst, createFile is not called and the window opens without
    // writing. Otherwise a successful first attempt means the window is never shown.
    if (chooseFirst || !window.createFile())
        tr::gui::execGuarded(window);
    // Closed without writing: the bottom line names no earlier press's file.
    if (window.written().isEmpty())
        tellNoCompareFile(window.eventText(), window.folder());
    return window.written();
}

bool CrossCheckFileDialog::createFile() {
    const QString dir = folder();
    // The problem is looked up even for an empty path. An empty path, or a named problem, is
    // refused; a named problem "X" gives the text "X\r\nPlease select a valid directory!".
    if (const QString problem = ownFolderProblem(dir); dir.isEmpty() || !problem.isEmpty()) {
        tellNoCompareFile(eventText_, dir);
        const QString select = QStringLiteral("Please select a valid directory!");
        tr::gui::message(compareFileNotWrittenText(dir, problem.isEmpty() ? select : problem + QStringLiteral("\r\n") + select,
                                                   placingsSaved_),
                         {}, tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
        return false;
    }
    // A dialog, not a ChildWindow: it names the competition and event it was given.
    const tr::FailureContext where{QStringLiteral("Write compare file"), competitionId_, eventCode_};
    try {
        // written_ changes only when the writer returns, so a throw leaves the earlier path in
        // place.
        written_ = writeAndTellCompareFile(CheckKind::Graded, eventText_, competitionId_, eventCode_, dir);
        // A one-off copy: the next press offers its folder, no other writer follows it.
        copyFolderChosen(dir);
    } catch (const CompareFileClash &e) {
        // Another event keeps the file: no folder would help.
        tr::gui::reportFailure(this, where, e, kCreationFailed + QString::fromStdString(e.what()), {},
                               tr::gui::Icon::Exclamation);
        return false;
    } catch (const std::exception &e) {
        // Any other failure adds the folder's not-written text, which depends on placingsSaved_.
        tr::gui::reportFailure(
            this, where, e,
            kCreationFailed + compareFileNotWrittenText(dir, QString::fromStdString(e.what()), placingsSaved_), {},
            tr::gui::Icon::Exclamation);
        return false;
    }
    // Accept comes only after a successful write and record, which closes the window if it is
    // showing.
    accept();
    return true;
}

void CrossCheckFileDialog::browseClicked() {
    // The picker starts from the resolved folder, not the raw box text, and the box then takes
    // whatever the picker returns.
    folderEdit_->setText(picker_(folder(), this, QString::fromLatin1(kSelectTitle)));
}

// The result is dropped: on failure the message has already been shown, and the window stays open.
void CrossCheckFileDialog::createClicked() { createFile(); }

} // namespace tr::crosscheck
