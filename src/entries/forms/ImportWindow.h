#pragma once
// The import window: choose a competition, a delimited file and its
// delimiter, match the file's columns to the competitor fields by dragging
// them from the file's list to the mapping list, and import.
// Window form "FrmImport": its objectName, by which the tests find it.

#include "ui/forms/ChildWindow.h"

#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QAbstractButton;

namespace tr::ui {
class ChoiceList;
}

namespace tr::entries {

class ImportWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit ImportWindow(QWidget *parent = nullptr);
    ~ImportWindow() override;

    // The file-open box: given the folder to start in, the file chosen, or
    // nothing when the user cancels. Tests replace it.
    using FileChooser = std::function<std::optional<QString>(QWidget *owner, const QString &startFolder)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    void loadCompetitions();
    void enableImportControls();
    void loadImportFile();

    void competitionChosen();
    void delimiterChosen();
    void browseClicked();
    void importClicked();

    // Drag and drop between List1 and List2. The mouse drives these through
    // the lists; `index` is the row pressed (-1: none).
    void listMousePressed(QListWidget *list, int index);
    void listMouseMoved(QListWidget *over, Qt::MouseButtons buttons);
    void listMouseReleased(QListWidget *over);
    void windowMouseMoved(Qt::MouseButtons buttons);
    void windowMouseReleased();

    // Mouse pointers by their numbers: 0 default, 3 I-beam, 12 no drop.
    int pointer() const { return pointer_; }
    int pickedUpIndex() const { return pickedUpIndex_; }
    QString pickedUpList() const { return pickedUpList_; }
    const QString &delimiter() const { return delimiter_; }
    bool fileLoaded() const { return fileLoaded_; }

protected:
    void onLoad() override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class ListMouse;
    void buildControls();
    void setPointer(int shape);
    QListWidget *listAt(const QPointF &globalPos) const;
    QListWidget *listNamed(const QString &name) const;
    bool listMouseEvent(QListWidget *list, QEvent *event);

    QLabel *headingLabel_ = nullptr;
    QGroupBox *competitionFrame_ = nullptr;
    QGroupBox *fileFrame_ = nullptr;
    QGroupBox *fieldsFrame_ = nullptr;
    tr::ui::ChoiceList *competitionList_ = nullptr;
    QLineEdit *fileNameEdit_ = nullptr;
    QAbstractButton *browseButton_ = nullptr;
    QComboBox *delimiterChoice_ = nullptr;
    QLineEdit *delimiterEdit_ = nullptr;
    QCheckBox *headingsCheck_ = nullptr;
    QCheckBox *matchOnHeadings_ = nullptr;
    QListWidget *fileFields_ = nullptr;
    QListWidget *matchedFields_ = nullptr;
    QListWidget *databaseFields_ = nullptr;
    QAbstractButton *importArrowButton_ = nullptr;
    QAbstractButton *importButton_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    ListMouse *listMouse_ = nullptr;

    FileChooser chooser_;
    // The competition chosen here; the import writes into it even when
    // another window has since changed the current competition.
    QStringList fileLines_;
    bool fileLoaded_ = false;
    QString delimiter_ = QStringLiteral(",");
    int pickedUpIndex_ = -1;
    QString pickedUpList_;
    int pointer_ = 0;
    bool overrideCursor_ = false;
};

} // namespace tr::entries
