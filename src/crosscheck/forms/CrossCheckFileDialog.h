#pragma once
// The cross-check file window: writes an event's graded placings as
// a cross-check file into a folder the user may choose. It writes at once
// when the caller's folder exists and then closes; otherwise it says so and
// stays open for another folder.
// Window form "FrmCreateCompare": its objectName, by which the tests find it.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace tr::crosscheck {

class CrossCheckFileDialog : public QDialog {
    Q_OBJECT
public:
    // The placings of event `eventCode` of competition `competitionId`: the
    // calling window's, whatever is current meanwhile.
    // Takes the folder from the caller's `txtfile` and the event's text from
    // its `LstGroup`.
    CrossCheckFileDialog(QWidget *caller, int competitionId, const QString &eventCode);
    CrossCheckFileDialog(const QString &folder, const QString &eventText, int competitionId, const QString &eventCode,
                         QWidget *parent = nullptr);

    // What the "Create File" button of the graded window runs: writes at once,
    // else shows the window modally until the user writes the file or closes
    // it. With `chooseFirst` (the first file of a run) the window comes up
    // without writing, so the user sees and may change the folder first.
    // `placingsSaved`: what a folder that takes no file says of the changes
    // on screen (compareFileNotWrittenText). Closed without writing, the main
    // window's bottom line says no file was written. Returns the path
    // written, empty when nothing was.
    static QString createFileFor(QWidget *caller, int competitionId, const QString &eventCode,
                                 bool chooseFirst = false, bool placingsSaved = true);

    // Writes the file into the folder through the one writer; true when
    // written (the window then closes, and the next press offers the folder:
    // copyFolderChosen). Closing without writing changes no folder. A folder
    // that is missing, no folder or can't be looked at is refused naming it
    // (ownFolderProblem), and the window stays open for another.
    bool createFile();
    // Whether the placings on screen are stored, for the messages; true
    // unless set.
    void setPlacingsSaved(bool saved) { placingsSaved_ = saved; }
    // The path last written, empty before.
    QString written() const { return written_; }

    // The folder written into: what the box holds, taken in the data folder
    // unless absolute (Typed_Folder_Path).
    QString folder() const;
    QString eventText() const { return eventText_; }

    // The folder picker (start folder, owner, title) -> chosen folder, or the
    // start folder when cancelled. Tests replace it.
    using FolderPicker = std::function<QString(const QString &, QWidget *, const QString &)>;
    void setFolderPicker(FolderPicker picker) { picker_ = std::move(picker); }

    void browseClicked();
    void createClicked();

private:
    void build(const QString &folder);

    QString eventText_;
    int competitionId_ = 0;
    QString eventCode_;
    FolderPicker picker_;
    QString written_;
    bool placingsSaved_ = true;
    QLineEdit *folderEdit_ = nullptr;
    QPushButton *browseButton_ = nullptr;
    QPushButton *createButton_ = nullptr;
    QPushButton *closeButton_ = nullptr;
};

} // namespace tr::crosscheck
