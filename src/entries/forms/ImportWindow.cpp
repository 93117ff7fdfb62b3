/*
 * Imports competitors from a delimited text file into a competition chosen in this window. onLoad
 * opens the database and fills the competition list, and choosing a competition enables the file
 * controls. A browse or a delimiter change reads the file into fileLines_ and fills List1 with its
 * fields, or fills List2 directly when matching on headings. The user drags entries from List1 to
 * List2 through ListMouse, which routes the two viewports' mouse events. The drag state is held in
 * pickedUpIndex_, pickedUpList_, pointer_ and overrideCursor_. importClicked then turns List2's
 * order into the column mapping and imports the loaded lines.
 */
#include "entries/forms/ImportWindow.h"

#include "ui/forms/ChoiceList.h"
#include "ui/forms/CompetitionPick.h"
#include "ui/forms/Controls.h"
#include "ui/forms/WindowServices.h"

#include "app/State.h"
#include "entries/Import.h"
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <exception>

namespace tr::entries {

namespace {

using tr::ui::label;

const char *kLoadError = "There was an error with the import, please close and try again ";
const char *kImportError = "There was an error loading the file!. Please check and try again!";
const char *kDragTip = "Drag field across";

// Twips as the window's pixels (15 twips a pixel at 96 dots an inch).
constexpr int px(int twips) { return twips / 15; }

// Makes a named single-selection list at a fixed place. List defaults to QListWidget, and the
// competition list is built the same way as a ChoiceList.
template <class List = QListWidget> List *list(QWidget *parent, const char *name, const QRect &geometry) {
    auto *l = new List(parent);
    l->setObjectName(QLatin1String(name));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setGeometry(geometry);
    return l;
}

// The item's Qt::UserRole data carries the file column number, and importClicked reads it back
// into the mapping after the item has been dragged.
void addEntry(QListWidget *list, const QString &text, int data) {
    auto *item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, data);
}

// Maps the codes given to setPointer: 3 is set while dragging over a list and 12 while dragging
// outside both lists. Any other code, 0 included, gives the arrow.
Qt::CursorShape shapeOf(int pointer) {
    switch (pointer) {
    case 3:
        return Qt::IBeamCursor;
    case 12:
        return Qt::ForbiddenCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

// Routes the lists' mouse events to the window's drag and drop handlers.
class ImportWindow::ListMouse : public QObject {
public:
    ListMouse(ImportWindow *window) : QObject(window), window_(window) {}
    // Only the viewports of List1 and List2 are handed to listMouseEvent. Anything else is passed
    // on unfiltered by returning false.
    bool eventFilter(QObject *watched, QEvent *event) override {
        for (QListWidget *l : {window_->fileFields_, window_->matchedFields_})
            if (watched == l->viewport())
                return window_->listMouseEvent(l, event);
        return false;
    }

private:
    ImportWindow *window_;
};

ImportWindow::ImportWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("FrmImport"));
    setWindowTitle(QStringLiteral("Import Data"));
    buildControls();
    // The controls stay where they are: this window never rescales.
    tr::ui::ScaleRules rules;
    rules.rescale = false;
    setScaleRules(rules);
    // browseClicked calls this only when it is set. By default it opens the file browser at the
    // given start folder.
    chooser_ = [](QWidget *owner, const QString &startFolder) { return tr::ui::browseForFile(startFolder, owner); };
}

ImportWindow::~ImportWindow() {
    // ~QWidget still sends the lists' viewports events (the window's closing
    // deactivates them) after this object is gone: the routing goes first.
    for (QListWidget *l : {fileFields_, matchedFields_})
        l->viewport()->removeEventFilter(listMouse_);
    // Pops any override cursor a drag left pushed, since the application-wide override would
    // otherwise outlive the window.
    setPointer(0);
}

void ImportWindow::buildControls() {
    headingLabel_ = label(this, "lblHeading", QStringLiteral("Import Data"), QRect(12, 6, 300, 30));
    QFont big = headingLabel_->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    headingLabel_->setFont(big);

    competitionFrame_ = new QGroupBox(QStringLiteral("Select Competition"), this);
    competitionFrame_->setObjectName(QStringLiteral("Frame1"));
    competitionFrame_->setGeometry(8, 40, 549, 112);
    competitionList_ = list<tr::ui::ChoiceList>(competitionFrame_, "LstComp", QRect(10, 20, 529, 82));
    competitionList_->setToolTip(QStringLiteral("Select competition"));

    fileFrame_ = new QGroupBox(QStringLiteral("Select File"), this);
    fileFrame_->setObjectName(QStringLiteral("Frame2"));
    fileFrame_->setGeometry(8, 158, 549, 112);
    label(fileFrame_, "lblFilename", QStringLiteral("Filename"), QRect(10, 24, 60, 22));
    fileNameEdit_ = tr::ui::placed<QLineEdit>(fileFrame_, "txtfile", QStringLiteral("Enter filename"), QRect(74, 24, 420, 22));
    auto *browse = new QPushButton(QStringLiteral("..."), fileFrame_);
    browse->setObjectName(QStringLiteral("CmdBrowse"));
    browse->setToolTip(QStringLiteral("Browse for file"));
    browse->setGeometry(500, 23, 39, 24);
    browseButton_ = browse;
    label(fileFrame_, "lblDelimiter", QStringLiteral("Delimiter"), QRect(10, 56, 60, 22));
    delimiterChoice_ = new QComboBox(fileFrame_);
    delimiterChoice_->setObjectName(QStringLiteral("LstDelim"));
    delimiterChoice_->setToolTip(QStringLiteral("Select Delimiter"));
    // delimiterChosen and loadImportFile compare these captions as text, so renaming one changes
    // which delimiter is used.
    delimiterChoice_->addItems({QStringLiteral("Comma"), QStringLiteral("Tab"), QStringLiteral("Other")});
    delimiterChoice_->setGeometry(74, 56, 90, 22);
    delimiterEdit_ = tr::ui::placed<QLineEdit>(fileFrame_, "TxtDelim", QStringLiteral("Insert Delimiter"), QRect(170, 56, 40, 22));
    headingsCheck_ = new QCheckBox(QStringLiteral("First row contains headings"), fileFrame_);
    headingsCheck_->setObjectName(QStringLiteral("chk_header"));
    headingsCheck_->setToolTip(QStringLiteral("The first row of data contains field headings"));
    // Each takes the width its caption needs; matching on headings needs a
    // heading row, so it stands under that choice.
    headingsCheck_->setGeometry(214, 56, std::max(194, headingsCheck_->sizeHint().width()), 22);
    matchOnHeadings_ = new QCheckBox(QStringLiteral("Match on Headings"), fileFrame_);
    matchOnHeadings_->setObjectName(QStringLiteral("Check1"));
    matchOnHeadings_->setToolTip(QStringLiteral("Match data using the field headings"));
    matchOnHeadings_->setGeometry(214, 82, std::max(132, matchOnHeadings_->sizeHint().width()), 22);

    fieldsFrame_ = new QGroupBox(QStringLiteral("Match Fields"), this);
    fieldsFrame_->setObjectName(QStringLiteral("Frame3"));
    fieldsFrame_->setGeometry(8, 276, 549, 270);
    // List1 and List2 are the only lists wired for dragging (see the loop at the end). The
    // database field list below is shown for reference only.
    fileFields_ = list(fieldsFrame_, "List1", QRect(10, 40, 170, 176));
    matchedFields_ = list(fieldsFrame_, "List2", QRect(189, 40, 170, 176));
    fileFields_->setToolTip(QLatin1String(kDragTip));
    matchedFields_->setToolTip(QLatin1String(kDragTip));
    label(fieldsFrame_, "lblFields", QStringLiteral("Database fields to match"), QRect(369, 20, 170, 18));
    databaseFields_ = list(fieldsFrame_, "List3", QRect(369, 40, 170, 176));
    databaseFields_->addItems(importFieldLabels());
    QLabel *hint = label(fieldsFrame_, "lblHint",
                         QStringLiteral("Drag fields from your import file and match up with the associated fied in "
                                        "the database. Where your field does not exist use blank fields. Make sure "
                                        "the order is the same as in your import file."),
                         QRect(10, 220, 529, 44));
    hint->setWordWrap(true);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setGeometry(8, 556, 380, 22);
    auto *import = new QToolButton(this);
    import->setObjectName(QStringLiteral("CmdImport"));
    import->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    import->setIconSize(QSize(24, 24));
    import->setGeometry(397, 552, 40, 34);
    importArrowButton_ = import;
    importButton_ = new QPushButton(QStringLiteral("&Import"), this);
    importButton_->setObjectName(QStringLiteral("Command1"));
    importButton_->setGeometry(445, 552, 112, 34);
    for (QAbstractButton *b : {importArrowButton_, importButton_})
        b->setToolTip(QStringLiteral("Click to start import"));

    auto *picture = new QLabel(this); // decorative
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    picture->setGeometry(517, 4, 40, 34);

    // Until a competition is chosen, only the competition list and the two heading check boxes can
    // be used. The typed delimiter also stays hidden until "Other" is chosen.
    for (QWidget *w : std::initializer_list<QWidget *>{fileNameEdit_, browseButton_, delimiterChoice_, fileFields_,
                                                       matchedFields_, importArrowButton_, importButton_})
        w->setEnabled(false);
    delimiterEdit_->setVisible(false);
    progressBar_->setVisible(false);

    listMouse_ = new ListMouse(this);
    for (QListWidget *l : {fileFields_, matchedFields_}) {
        l->viewport()->installEventFilter(listMouse_);
        // Mouse tracking delivers moves without a button held. listMouseMoved and windowMouseMoved
        // ignore those unless an entry is picked up and the left button is down.
        l->viewport()->setMouseTracking(true);
    }

    // Only the user's choice makes a competition current, never the list
    // taking the focus.
    on(competitionList_, &tr::ui::ChoiceList::chosen, QStringLiteral("Choose competition"), [this] { competitionChosen(); });
    on(delimiterChoice_, &QComboBox::activated, QStringLiteral("Choose delimiter"), [this] { delimiterChosen(); });
    onClick(browseButton_, QStringLiteral("Load import file"), &ImportWindow::browseClicked);
    onClick(importArrowButton_, QStringLiteral("Import competitors"), &ImportWindow::importClicked);
    onClick(importButton_, QStringLiteral("Import competitors"), &ImportWindow::importClicked);
}

void ImportWindow::onLoad() {
    // The import goes into the competition chosen in this window, none until then.
    workOnCompetition({});
    // Through px, 8475 by 8925 twips becomes 565 by 595 pixels, which takes the controls placed up
    // to y 586.
    resize(px(8475), px(8925));
    // When the database cannot be opened, the competition list stays empty, so nothing can be
    // enabled or imported.
    if (!openDatabase())
        return;
    loadCompetitions();
    pickedUpIndex_ = -1;
    pickedUpList_.clear();
    // Comma is the default, matching the first delimiter item.
    delimiter_ = QStringLiteral(",");
    storeControlLayout();
    maximise();
}

void ImportWindow::loadCompetitions() {
    std::vector<app::CompetitionItem> items;
    for (const CompetitionChoice &c : importCompetitions(db()))
        items.push_back({c.name, c.id});
    tr::ui::fillCompetitionList(competitionList_, items);
}

void ImportWindow::enableImportControls() {
    // delimiterEdit_ is enabled too, but it stays hidden unless "Other" is chosen.
    for (QWidget *w : std::initializer_list<QWidget *>{fileNameEdit_, fileFields_, matchedFields_, importArrowButton_,
                                                       importButton_, browseButton_, delimiterChoice_, delimiterEdit_})
        w->setEnabled(true);
}

void ImportWindow::competitionChosen() {
    const QList<QListWidgetItem *> selected = competitionList_->selectedItems();
    if (selected.isEmpty())
        return;
    // One deleted since the list was filled is refused: nothing is imported under it.
    // The import goes into this competition, whatever is made current later;
    // it becomes current too, for the windows opened next.
    if (!tr::ui::chooseListedCompetition(*this, competitionList_, competitionList_->row(selected.first()),
                                         QStringLiteral("Choose competition to import into"),
                                         [this] { loadCompetitions(); }))
        return;
    enableImportControls();
}

void ImportWindow::delimiterChosen() {
    const QString choice = delimiterChoice_->currentText();
    // Choosing "Other" only reveals the box. The typed delimiter is read by loadImportFile on the
    // next browse, not here.
    if (choice == QLatin1String("Other")) {
        delimiterEdit_->setVisible(true);
        return;
    }
    delimiterEdit_->setVisible(false);
    delimiter_ = choice == QLatin1String("Tab") ? QStringLiteral("\t") : QStringLiteral(",");
    // A named file is re-read with the new delimiter. List1 is emptied first because
    // loadImportFile appends to it.
    if (!fileNameEdit_->text().isEmpty()) {
        fileFields_->clear();
        loadImportFile();
    }
}

void ImportWindow::browseClicked() {
    const QString current = fileNameEdit_->text();
    // Browsing starts in the home folder when no file is named, otherwise in the named file's
    // folder.
    const QString start = current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
    const std::optional<QString> chosen = chooser_ ? chooser_(this, start) : std::nullopt;
    if (!chosen)
        return; // cancelled: the lists and the file loaded stay as they were
    // Both lists are emptied only once a file is actually chosen, so the old matching cannot mix
    // with the new file's columns.
    fileFields_->clear();
    matchedFields_->clear();
    fileNameEdit_->setText(*chosen);
    loadImportFile();
}

void ImportWindow::loadImportFile() {
    // With "Other", the typed text becomes the delimiter. An empty box clears delimiter_ after the
    // message, so the load stops below, and it stays empty until a delimiter is chosen again.
    if (delimiterChoice_->currentText() == QLatin1String("Other")) {
        if (!delimiterEdit_->text().isEmpty()) {
            delimiter_ = delimiterEdit_->text();
        } else {
            gui::message(QStringLiteral("You must enter a delimiter!"), QString(), gui::Icon::None, gui::Buttons::Ok,
                         this);
            delimiter_.clear();
        }
    }
    if (delimiter_.isEmpty())
        return;

    QStringList lines;
    QString why;
    if (!readImportFile(fileNameEdit_->text(), lines, &why)) {
        // An import must never run on the lines of a file other than the one named.
        fileLines_.clear();
        fileLoaded_ = false;
        // Why on the next line: a file in an encoding that can't be read is named so.
        gui::message(QLatin1String(kLoadError) + QLatin1Char('0') +
                         (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why),
                     QString(), gui::Icon::None, gui::Buttons::Ok, this);
        return;
    }
    // importClicked imports these stored lines, so edits to the file after loading are not seen
    // until it is loaded again.
    fileLines_ = lines;
    fileLoaded_ = true;

    // When the first row holds headings and matching on them is chosen, headingMapping's entries
    // go straight into List2, and nothing is added to List1 for dragging.
    if (headingsCheck_->isChecked() && matchOnHeadings_->isChecked()) {
        matchedFields_->clear();
        for (const FieldEntry &e : headingMapping(fileLines_, delimiter_))
            addEntry(matchedFields_, e.text, e.column);
        return;
    }
    for (const FieldEntry &e : fileFieldEntries(fileLines_, delimiter_))
        addEntry(fileFields_, e.text, e.column);
}

void ImportWindow::importClicked() {
    const int entries = matchedFields_->count();
    // Only the count of matched entries is checked here, not which database fields they stand for.
    if (entries < kMinFieldsPerLine) {
        gui::message(QStringLiteral("Required fields are Number, Forename and Surname"), QString(), gui::Icon::None,
                     gui::Buttons::Ok, this);
        progressBar_->setVisible(false);
        return;
    }
    // `e`: the exception behind the failure, for the log; none when the window found it itself.
    auto fail = [this](const QString &why, const std::exception *e = nullptr) {
        progressBar_->setVisible(false);
        const QString text =
            QLatin1String(kImportError) + QStringLiteral("\r\n") + why + QStringLiteral("\r\nNothing was imported.");
        if (e)
            tellFailure(QStringLiteral("Import competitors"), *e, {text, QString(), gui::Icon::None});
        else
            gui::message(text, QString(), gui::Icon::None, gui::Buttons::Ok, this);
    };
    // fileLoaded_ is false until a read succeeds and again after any failed read, so an import
    // never uses a stale file's lines.
    if (!fileLoaded_) {
        fail(QStringLiteral("No file has been loaded."));
        return;
    }
    // onLoad clears the working competition, so this holds until competitionChosen accepts one.
    if (competitionId() <= 0) {
        fail(QStringLiteral("No competition has been chosen."));
        return;
    }

    ImportOptions options;
    options.delimiter = delimiter_;
    options.firstRowHeadings = headingsCheck_->isChecked();
    // The mapping lists each List2 entry's column in top-to-bottom order. For example, entries
    // carrying columns 2, 0 and 1 give the mapping {2, 0, 1}.
    for (int k = 0; k < entries; ++k)
        options.mapping.push_back(matchedFields_->item(k)->data(Qt::UserRole).toInt());

    // The range is the number of stored lines, heading row included. The callback moves the bar as
    // importCompetitors reports lines done.
    progressBar_->setRange(0, int(fileLines_.size()));
    progressBar_->setValue(0);
    progressBar_->setVisible(true);
    // Gone however the import ends.
    const auto hideProgress = qScopeGuard([this] { progressBar_->setVisible(false); });
    ImportResult result;
    try {
        result = importCompetitors(db(), competitionId(), fileLines_, options,
                                   [this](int done) { progressBar_->setValue(done); });
    } catch (const ImportError &e) {
        fail(e.line() > 0 ? QStringLiteral("Line ") + QString::number(e.line()) + QStringLiteral(": ") + e.reason()
                          : e.reason(),
             &e);
        return;
    } catch (const DbError &e) {
        fail(e.message(), &e);
        return;
    }
    // The bar is filled at the end even if the callback's last count was short of the line count.
    progressBar_->setValue(progressBar_->maximum());
    QString text = QString::number(result.loaded) + QStringLiteral(" rows were successfully loaded. ");
    if (!result.skippedLines.isEmpty()) {
        QStringList numbers;
        for (int n : result.skippedLines)
            numbers << QString::number(n);
        // Skipped line numbers are joined with commas, for example "3, 9".
        text += QStringLiteral("\r\nLines skipped (fewer than three fields, or none with a value): ") + numbers.join(QStringLiteral(", "));
    }
    gui::message(text, QString(), gui::Icon::None, gui::Buttons::Ok, this);
    // Events the import could not total are reported separately, after the count of loaded rows.
    tr::ui::tellNotTotalled(result.retotals.text(), this);
}

// Drag and drop ------------------------------------------------------------

QListWidget *ImportWindow::listNamed(const QString &name) const {
    // The drag source is stored by object name and mapped back here. Any other name gives null,
    // which makes the release a no-op.
    if (name == QLatin1String("List1"))
        return fileFields_;
    if (name == QLatin1String("List2"))
        return matchedFields_;
    return nullptr;
}

QListWidget *ImportWindow::listAt(const QPointF &globalPos) const {
    for (QListWidget *l : {fileFields_, matchedFields_}) {
        // Each list is hit-tested in its own coordinates. A disabled list is never a drop target,
        // so nothing moves before a competition is chosen.
        if (l->isEnabled() && l->rect().contains(l->mapFromGlobal(globalPos).toPoint()))
            return l;
    }
    return nullptr;
}

// At most one override cursor is pushed: later shapes change it, and 0 pops it. QApplication
// stacks overrides, so overrideCursor_ keeps the push and the pop paired.
void ImportWindow::setPointer(int shape) {
    pointer_ = shape;
    if (shape == 0) {
        if (overrideCursor_)
            QApplication::restoreOverrideCursor();
        overrideCursor_ = false;
        return;
    }
    if (overrideCursor_) {
        QApplication::changeOverrideCursor(QCursor(shapeOf(shape)));
    } else {
        QApplication::setOverrideCursor(QCursor(shapeOf(shape)));
        overrideCursor_ = true;
    }
}

void ImportWindow::listMousePressed(QListWidget *list, int index) {
    pickedUpIndex_ = index;
    // A null list or an empty name leaves nothing picked up, since listNamed then finds no source.
    pickedUpList_ = list ? list->objectName() : QString();
}

void ImportWindow::listMouseMoved(QListWidget *over, Qt::MouseButtons buttons) {
    Q_UNUSED(over);
    if (pickedUpList_.isEmpty() || pickedUpIndex_ < 0)
        return;
    if (buttons & Qt::LeftButton)
        setPointer(3);
}

// The entry moves when it is dropped on the other list; a drop anywhere
// else, or a plain click, leaves both lists as they are.
void ImportWindow::listMouseReleased(QListWidget *over) {
    QListWidget *from = listNamed(pickedUpList_);
    const int index = pickedUpIndex_;
    // The drag state and cursor are reset before the checks, so every release ends the drag, even
    // one that moves nothing.
    pickedUpIndex_ = -1;
    pickedUpList_.clear();
    setPointer(0);
    if (!from || !over || over == from || index < 0 || index >= from->count())
        return;
    // takeItem hands the item out of the source list and addItem gives it to the target, appended
    // at the end with its column data kept.
    QListWidgetItem *item = from->takeItem(index);
    over->addItem(item);
    from->clearSelection();
    // This leaves no current row in the source, so no stale entry stays selected there after the
    // move.
    from->setCurrentRow(-1);
    over->clearSelection();
}

void ImportWindow::windowMouseMoved(Qt::MouseButtons buttons) {
    // The forbidden pointer shows only while an entry is picked up and the left button is held
    // outside both lists.
    if (pickedUpList_.isEmpty() || pickedUpIndex_ < 0)
        return;
    if (buttons & Qt::LeftButton)
        setPointer(12);
}

void ImportWindow::windowMouseReleased() {
    // A release outside the lists drops nothing and only ends the drag.
    pickedUpIndex_ = -1;
    pickedUpList_.clear();
    setPointer(0);
}

bool ImportWindow::listMouseEvent(QListWidget *list, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        // A press below the last entry finds no item, whose row is -1, so nothing is picked up.
        listMousePressed(list, list->row(list->itemAt(e->position().toPoint())));
        return false; // the list selects the entry as usual
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Worked out before the handlers run, because listMouseMoved and windowMouseMoved only
        // change the pointer and never the drag state.
        const bool dragging = !pickedUpList_.isEmpty() && pickedUpIndex_ >= 0 && (e->buttons() & Qt::LeftButton);
        // The viewport that took the press keeps receiving moves and the release while the button
        // is held, even outside it. That is why the list under the pointer is found by global
        // position.
        if (QListWidget *over = listAt(e->globalPosition()))
            listMouseMoved(over, e->buttons());
        else
            windowMouseMoved(e->buttons());
        // While dragging, the list the entry came from keeps its selection and scroll position.
        return dragging;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (QListWidget *over = listAt(e->globalPosition()))
            listMouseReleased(over);
        else
            windowMouseReleased();
        // Releases are not consumed, so the list finishes its own click handling.
        return false;
    }
    default:
        return false;
    }
}

void ImportWindow::mouseMoveEvent(QMouseEvent *event) {
    // Moves over the window outside the lists are treated as a drag outside both lists.
    windowMouseMoved(event->buttons());
    QWidget::mouseMoveEvent(event);
}

void ImportWindow::mouseReleaseEvent(QMouseEvent *event) {
    // A release outside the lists cancels any drag in progress.
    windowMouseReleased();
    QWidget::mouseReleaseEvent(event);
}

} // namespace tr::entries
