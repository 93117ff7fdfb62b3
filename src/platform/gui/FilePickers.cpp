#include "platform/gui/FilePickers.h"

#include "platform/CheckedFile.h"
#include "platform/Failure.h"
#include "platform/Folders.h"
#include "platform/gui/KeyGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WidgetTreeWatch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QPersistentModelIndex>
#include <QScopeGuard>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace tr::gui {

namespace {

// What a folder picker's views show: the read-only files, never dragged or
// dropped on. The one name that may be edited is a folder's the picker has
// just made: the toolkit makes it and opens its name in one go, before any
// other event runs, so a folder that came to be listed otherwise is never
// renamed.
class NewFolderNamingOnly final : public QIdentityProxyModel {
public:
    explicit NewFolderNamingOnly(QObject *parent) : QIdentityProxyModel(parent) {}

    void setSourceModel(QAbstractItemModel *source) override {
        if (files_)
            disconnect(files_, nullptr, this, nullptr);
        QIdentityProxyModel::setSourceModel(source);
        files_ = qobject_cast<QFileSystemModel *>(source);
        if (files_)
            connect(files_, &QAbstractItemModel::rowsInserted, this, &NewFolderNamingOnly::listed);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override {
        Qt::ItemFlags f =
            QIdentityProxyModel::flags(index) & ~(Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        if (nameable(index))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override {
        if (role != Qt::EditRole || !files_ || !nameable(index))
            return false;
        // The model stays read-only for everything else.
        files_->setReadOnly(false);
        const auto back = qScopeGuard([this] { files_->setReadOnly(true); });
        return files_->setData(mapToSource(index), value, role);
    }

    bool canDropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &) const override {
        return false;
    }
    bool dropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &) override { return false; }
    Qt::DropActions supportedDropActions() const override { return Qt::IgnoreAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::IgnoreAction; }

    // Whether a folder was made in this turn of the event loop (New Folder's
    // click, which lists it at once).
    bool madeOneJustNow() const { return justMade_.isValid(); }

private:
    void listed(const QModelIndex &parent, int first, int last) {
        // Folders read from the disk come in batches on a queued call of
        // their own; the one New Folder makes comes alone, in the click.
        justMade_ = first == last ? QPersistentModelIndex(files_->index(first, 0, parent)) : QPersistentModelIndex();
        QMetaObject::invokeMethod(this, [this] { justMade_ = QPersistentModelIndex(); }, Qt::QueuedConnection);
    }

    bool nameable(const QModelIndex &index) const {
        if (!files_ || !index.isValid() || index.column() != 0)
            return false;
        const QPersistentModelIndex at(mapToSource(index));
        if (at == naming_)
            return true;
        if (at != justMade_ || !files_->isDir(at))
            return false;
        naming_ = at;
        return true;
    }

    QFileSystemModel *files_ = nullptr;
    QPersistentModelIndex justMade_;
    mutable QPersistentModelIndex naming_;
};

// The toolkit turns New Folder on and off by asking its file model whether
// the folder shown takes new entries, and a read-only model says no to every
// folder. New Folder follows whether the folder shown can be written instead,
// every time the picker shows another folder (the toolkit sets the button
// after each move, and an unchanged state tells nothing) and whenever the
// toolkit sets it. A click that makes no folder says why, and New Folder
// goes grey there. The menu's New Folder follows the button.
class NewFolderWhereWritable final : public QObject {
public:
    NewFolderWhereWritable(QFileDialog &dialog, QFileSystemModel &files, QAbstractButton &button,
                           const NewFolderNamingOnly &naming)
        : QObject(&dialog), dialog_(dialog), files_(files), button_(button), naming_(naming) {
        button.installEventFilter(this);
        connect(&files, &QFileSystemModel::rootPathChanged, this, &NewFolderWhereWritable::follow);
        // After the toolkit's own New Folder, connected when the dialog was made.
        connect(&button, &QAbstractButton::clicked, this, &NewFolderWhereWritable::pressed);
        if (auto *action = dialog.findChild<QAction *>(QStringLiteral("qt_new_folder_action")))
            connect(action, &QAction::triggered, this, &NewFolderWhereWritable::pressed);
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == &button_ && event->type() == QEvent::EnabledChange)
            follow();
        return QObject::eventFilter(watched, event);
    }

private:
    // Whether a new folder can be made in `folder`, judged without writing
    // in it: the picker only chooses, and a share that hangs would hold it
    // at every folder shown. The system's answer weighs this account's
    // modes and rights as they are now, an immutable folder and a read-only
    // disk; a disk stopped after an error still says yes, and the press says why.
    static bool takesNewFolders(const QString &folder) {
        return !folder.isEmpty() && QFileInfo(folder).isDir() &&
               ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
    }

    void follow() {
        const QString shown = files_.rootPath();
        if (shown != judged_) {
            judged_ = shown;
            writable_ = takesNewFolders(shown);
        }
        if (button_.isEnabled() != writable_)
            button_.setEnabled(writable_);
    }

    void pressed() {
        if (naming_.madeOneJustNow())
            return;
        // The toolkit's attempt failed and said nothing: a write of our own
        // tells why.
        const QString folder = files_.rootPath();
        const int error = writeAttemptError(folder);
        const QString why = error != 0 ? systemErrorText(error)
                                       : QStringLiteral("the folder took no new folder");
        judged_ = folder;
        writable_ = false;
        follow();
        message(QStringLiteral("Unable to create a new folder in %1: %2.").arg(displayPath(folder), why), QString(),
                Icon::Exclamation, Buttons::Ok, &dialog_);
    }

    QFileDialog &dialog_;
    QFileSystemModel &files_;
    QAbstractButton &button_;
    const NewFolderNamingOnly &naming_;
    QString judged_; // the folder writable_ was found for
    bool writable_ = false;
};

// Watches the windows a window opens and makes every picker among them
// choose only, as it shows: by then its mode and options are set.
class PickerWatch final : public QObject {
public:
    explicit PickerWatch(QWidget &window) : QObject(&window) {
        new WidgetTreeWatch(&window, this, [this](QWidget *inside) { inside->installEventFilter(this); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show)
            if (auto *picker = qobject_cast<QFileDialog *>(watched))
                chooseOnly(*picker);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void chooseOnly(QFileDialog &dialog) {
    // The toolkit's Rename, Delete and drops all go through its file model,
    // which refuses them while it is read-only.
    const bool folders = dialog.fileMode() == QFileDialog::Directory;
    if (!folders)
        dialog.setOption(QFileDialog::ReadOnly); // no New Folder either
    auto *files = dialog.findChild<QFileSystemModel *>();
    if (files)
        files->setReadOnly(true);
    if (folders && !dynamic_cast<NewFolderNamingOnly *>(dialog.proxyModel()))
        dialog.setProxyModel(new NewFolderNamingOnly(&dialog));
    const QObjectList &helpers = dialog.children();
    const bool following = std::any_of(helpers.begin(), helpers.end(), [](const QObject *o) {
        return dynamic_cast<const NewFolderWhereWritable *>(o) != nullptr;
    });
    auto *newFolder = dialog.findChild<QAbstractButton *>(QStringLiteral("newFolderButton"));
    auto *naming = dynamic_cast<NewFolderNamingOnly *>(dialog.proxyModel());
    if (folders && files && newFolder && naming && !following)
        new NewFolderWhereWritable(dialog, *files, *newFolder, *naming);
    // Nothing is dragged from the views or dropped on them (the side bar's
    // places included), and no key opens a name for editing.
    for (QAbstractItemView *view : dialog.findChildren<QAbstractItemView *>()) {
        view->setDragDropMode(QAbstractItemView::NoDragDrop);
        view->setDragEnabled(false);
        view->setAcceptDrops(false);
        view->viewport()->setAcceptDrops(false);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

void pickersInsideChooseOnly(QWidget &window) { new PickerWatch(window); }

int execChoosingOnly(QDialog &dialog) {
    pickersInsideChooseOnly(dialog);
    // The desktop's own pickers could neither be guarded nor kept from
    // changing files: the toolkit's are used while the dialog runs.
    const bool was = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    const auto back = qScopeGuard([was] { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, was); });
    return execGuarded(dialog);
}

} // namespace tr::gui
