#include "entries/forms/ImportWindow.h"

#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"

#include "app/State.h"
#include "entries/Import.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "setup/Competitions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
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

template <class List = QListWidget> List *list(QWidget *parent, const char *name, const QRect &geometry) {
    auto *l = new List(parent);
    l->setObjectName(QLatin1String(name));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setGeometry(geometry);
    return l;
}

void addEntry(QListWidget *list, const QString &text, int data) {
    auto *item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, data);
}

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
    chooser_ = [](QWidget *owner, const QString &startFolder) -> std::optional<QString> {
        const QString file = QFileDialog::getOpenFileName(owner, QString(), startFolder);
        if (file.isEmpty())
            return std::nullopt;
        return file;
    };
}

ImportWindow::~ImportWindow() {
    // ~QWidget still sends the lists' viewports events (the window's closing
    // deactivates them) after this object is gone: the routing goes first.
    for (QListWidget *l : {fileFields_, matchedFields_})
        l->viewport()->removeEventFilter(listMouse_);
    setPointer(0);
}

void ImportWindow::buildControls() {
    lblHeading_ = label(this, "lblHeading", QStringLiteral("Import Data"), QRect(12, 6, 300, 30));
    QFont big = lblHeading_->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblHeading_->setFont(big);

    Frame1_ = new QGroupBox(QStringLiteral("Select Competition"), this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->setGeometry(8, 40, 549, 112);
    LstComp_ = list<tr::ui::ChoiceList>(Frame1_, "LstComp", QRect(10, 20, 529, 82));
    LstComp_->setToolTip(QStringLiteral("Select competition"));

    Frame2_ = new QGroupBox(QStringLiteral("Select File"), this);
    Frame2_->setObjectName(QStringLiteral("Frame2"));
    Frame2_->setGeometry(8, 158, 549, 112);
    label(Frame2_, "lblFilename", QStringLiteral("Filename"), QRect(10, 24, 60, 22));
    txtfile_ = tr::ui::placed<QLineEdit>(Frame2_, "txtfile", QStringLiteral("Enter filename"), QRect(74, 24, 420, 22));
    auto *browse = new QPushButton(QStringLiteral("..."), Frame2_);
    browse->setObjectName(QStringLiteral("CmdBrowse"));
    browse->setToolTip(QStringLiteral("Browse for file"));
    browse->setGeometry(500, 23, 39, 24);
    CmdBrowse_ = browse;
    label(Frame2_, "lblDelimiter", QStringLiteral("Delimiter"), QRect(10, 56, 60, 22));
    LstDelim_ = new QComboBox(Frame2_);
    LstDelim_->setObjectName(QStringLiteral("LstDelim"));
    LstDelim_->setToolTip(QStringLiteral("Select Delimiter"));
    LstDelim_->addItems({QStringLiteral("Comma"), QStringLiteral("Tab"), QStringLiteral("Other")});
    LstDelim_->setGeometry(74, 56, 90, 22);
    TxtDelim_ = tr::ui::placed<QLineEdit>(Frame2_, "TxtDelim", QStringLiteral("Insert Delimiter"), QRect(170, 56, 40, 22));
    chk_header_ = new QCheckBox(QStringLiteral("First row contains headings"), Frame2_);
    chk_header_->setObjectName(QStringLiteral("chk_header"));
    chk_header_->setToolTip(QStringLiteral("The first row of data contains field headings"));
    // Each takes the width its caption needs; matching on headings needs a
    // heading row, so it stands under that choice.
    chk_header_->setGeometry(214, 56, std::max(194, chk_header_->sizeHint().width()), 22);
    matchOnHeadings_ = new QCheckBox(QStringLiteral("Match on Headings"), Frame2_);
    matchOnHeadings_->setObjectName(QStringLiteral("Check1"));
    matchOnHeadings_->setToolTip(QStringLiteral("Match data using the field headings"));
    matchOnHeadings_->setGeometry(214, 82, std::max(132, matchOnHeadings_->sizeHint().width()), 22);

    Frame3_ = new QGroupBox(QStringLiteral("Match Fields"), this);
    Frame3_->setObjectName(QStringLiteral("Frame3"));
    Frame3_->setGeometry(8, 276, 549, 270);
    fileFields_ = list(Frame3_, "List1", QRect(10, 40, 170, 176));
    matchedFields_ = list(Frame3_, "List2", QRect(189, 40, 170, 176));
    fileFields_->setToolTip(QLatin1String(kDragTip));
    matchedFields_->setToolTip(QLatin1String(kDragTip));
    label(Frame3_, "lblFields", QStringLiteral("Database fields to match"), QRect(369, 20, 170, 18));
    databaseFields_ = list(Frame3_, "List3", QRect(369, 40, 170, 176));
    databaseFields_->addItems(importFieldLabels());
    QLabel *hint = label(Frame3_, "lblHint",
                         QStringLiteral("Drag fields from your import file and match up with the associated fied in "
                                        "the database. Where your field does not exist use blank fields. Make sure "
                                        "the order is the same as in your import file."),
                         QRect(10, 220, 529, 44));
    hint->setWordWrap(true);

    ProgressBar1_ = new QProgressBar(this);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setGeometry(8, 556, 380, 22);
    auto *import = new QToolButton(this);
    import->setObjectName(QStringLiteral("CmdImport"));
    import->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    import->setIconSize(QSize(24, 24));
    import->setGeometry(397, 552, 40, 34);
    CmdImport_ = import;
    Command1_ = new QPushButton(QStringLiteral("&Import"), this);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command1_->setGeometry(445, 552, 112, 34);
    for (QAbstractButton *b : {CmdImport_, Command1_})
        b->setToolTip(QStringLiteral("Click to start import"));

    auto *picture = new QLabel(this); // decorative
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    picture->setGeometry(517, 4, 40, 34);

    for (QWidget *w : std::initializer_list<QWidget *>{txtfile_, CmdBrowse_, LstDelim_, fileFields_, matchedFields_, CmdImport_,
                                                       Command1_})
        w->setEnabled(false);
    TxtDelim_->setVisible(false);
    ProgressBar1_->setVisible(false);

    listMouse_ = new ListMouse(this);
    for (QListWidget *l : {fileFields_, matchedFields_}) {
        l->viewport()->installEventFilter(listMouse_);
        l->viewport()->setMouseTracking(true);
    }

    // Only the user's choice makes a competition current, never the list
    // taking the focus.
    connect(LstComp_, &tr::ui::ChoiceList::chosen, this, [this] { LstComp_Click(); });
    connect(LstDelim_, &QComboBox::activated, this, [this] { LstDelim_Click(); });
    connect(CmdBrowse_, &QAbstractButton::clicked, this, &ImportWindow::CmdBrowse_Click);
    connect(CmdImport_, &QAbstractButton::clicked, this, &ImportWindow::CmdImport_Click);
    connect(Command1_, &QAbstractButton::clicked, this, &ImportWindow::Command1_Click);
}

void ImportWindow::onLoad() {
    // The import goes into the competition chosen in this window, none until then.
    workOnCompetition({});
    resize(px(8475), px(8925));
    if (!openDatabase())
        return;
    Load_Competitions();
    pickedUpIndex_ = -1;
    pickedUpList_.clear();
    delimiter_ = QStringLiteral(",");
    storeControlLayout();
    maximise();
}

void ImportWindow::Load_Competitions() {
    LstComp_->clear();
    for (const CompetitionChoice &c : importCompetitions(db()))
        addEntry(LstComp_, c.name, c.id);
}

void ImportWindow::Enable_Import_Controls() {
    for (QWidget *w : std::initializer_list<QWidget *>{txtfile_, fileFields_, matchedFields_, CmdImport_, Command1_, CmdBrowse_,
                                                       LstDelim_, TxtDelim_})
        w->setEnabled(true);
}

void ImportWindow::LstComp_Click() {
    const QList<QListWidgetItem *> selected = LstComp_->selectedItems();
    if (selected.isEmpty())
        return;
    const QListWidgetItem *item = selected.first();
    const int id = item->data(Qt::UserRole).toInt();
    QString date;
    try {
        if (const auto details = setup::findCompetition(db(), id))
            date = details->date;
    } catch (const DbError &e) {
        logFailure(where(id, QStringLiteral("Read competition date")), e); // shown without a date
    }
    // The import goes into this competition, whatever is made current later;
    // it becomes current too, for the windows opened next.
    workOnCompetition({id, item->text(), date});
    app::Make_Competition_Current(id, item->text(), date);
    Enable_Import_Controls();
}

void ImportWindow::LstDelim_Click() {
    const QString choice = LstDelim_->currentText();
    if (choice == QLatin1String("Other")) {
        TxtDelim_->setVisible(true);
        return;
    }
    TxtDelim_->setVisible(false);
    delimiter_ = choice == QLatin1String("Tab") ? QStringLiteral("\t") : QStringLiteral(",");
    if (!txtfile_->text().isEmpty()) {
        fileFields_->clear();
        Load_Import_File();
    }
}

void ImportWindow::CmdBrowse_Click() {
    const QString current = txtfile_->text();
    const QString start = current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
    const std::optional<QString> chosen = chooser_ ? chooser_(this, start) : std::nullopt;
    if (!chosen)
        return; // cancelled: the lists and the file loaded stay as they were
    fileFields_->clear();
    matchedFields_->clear();
    txtfile_->setText(*chosen);
    Load_Import_File();
}

void ImportWindow::Load_Import_File() {
    if (LstDelim_->currentText() == QLatin1String("Other")) {
        if (!TxtDelim_->text().isEmpty()) {
            delimiter_ = TxtDelim_->text();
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
    if (!readImportFile(txtfile_->text(), lines, &why)) {
        // An import must never run on the lines of a file other than the one named.
        fileLines_.clear();
        fileLoaded_ = false;
        // Why on the next line: a file in an encoding that can't be read is named so.
        gui::message(QLatin1String(kLoadError) + QLatin1Char('0') +
                         (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why),
                     QString(), gui::Icon::None, gui::Buttons::Ok, this);
        return;
    }
    fileLines_ = lines;
    fileLoaded_ = true;

    if (chk_header_->isChecked() && matchOnHeadings_->isChecked()) {
        matchedFields_->clear();
        for (const FieldEntry &e : headingMapping(fileLines_, delimiter_))
            addEntry(matchedFields_, e.text, e.column);
        return;
    }
    for (const FieldEntry &e : fileFieldEntries(fileLines_, delimiter_))
        addEntry(fileFields_, e.text, e.column);
}

void ImportWindow::CmdImport_Click() {
    const int entries = matchedFields_->count();
    if (entries < kMinFieldsPerLine) {
        gui::message(QStringLiteral("Required fields are Number, Forename and Surname"), QString(), gui::Icon::None,
                     gui::Buttons::Ok, this);
        ProgressBar1_->setVisible(false);
        return;
    }
    // `e`: the exception behind the failure, for the log; none when the window found it itself.
    auto fail = [this](const QString &why, const std::exception *e = nullptr) {
        ProgressBar1_->setVisible(false);
        const QString text =
            QLatin1String(kImportError) + QStringLiteral("\r\n") + why + QStringLiteral("\r\nNothing was imported.");
        if (e)
            gui::reportFailure(this, where("Import competitors"), *e, text);
        else
            gui::message(text, QString(), gui::Icon::None, gui::Buttons::Ok, this);
    };
    if (!fileLoaded_) {
        fail(QStringLiteral("No file has been loaded."));
        return;
    }
    if (competitionId() <= 0) {
        fail(QStringLiteral("No competition has been chosen."));
        return;
    }

    ImportOptions options;
    options.delimiter = delimiter_;
    options.firstRowHeadings = chk_header_->isChecked();
    for (int k = 0; k < entries; ++k)
        options.mapping.push_back(matchedFields_->item(k)->data(Qt::UserRole).toInt());

    ProgressBar1_->setRange(0, int(fileLines_.size()));
    ProgressBar1_->setValue(0);
    ProgressBar1_->setVisible(true);
    ImportResult result;
    try {
        result = importCompetitors(db(), competitionId(), fileLines_, options,
                                   [this](int done) { ProgressBar1_->setValue(done); });
    } catch (const ImportError &e) {
        fail(e.line() > 0 ? QStringLiteral("Line ") + QString::number(e.line()) + QStringLiteral(": ") + e.reason()
                          : e.reason(),
             &e);
        return;
    } catch (const DbError &e) {
        fail(e.message(), &e);
        return;
    }
    ProgressBar1_->setValue(ProgressBar1_->maximum());
    QString text = QString::number(result.loaded) + QStringLiteral(" rows were successfully loaded. ");
    if (!result.skippedLines.isEmpty()) {
        QStringList numbers;
        for (int n : result.skippedLines)
            numbers << QString::number(n);
        text += QStringLiteral("\r\nLines skipped (fewer than three fields, or none with a value): ") + numbers.join(QStringLiteral(", "));
    }
    gui::message(text, QString(), gui::Icon::None, gui::Buttons::Ok, this);
    ProgressBar1_->setVisible(false);
}

// Drag and drop ------------------------------------------------------------

QListWidget *ImportWindow::listNamed(const QString &name) const {
    if (name == QLatin1String("List1"))
        return fileFields_;
    if (name == QLatin1String("List2"))
        return matchedFields_;
    return nullptr;
}

QListWidget *ImportWindow::listAt(const QPointF &globalPos) const {
    for (QListWidget *l : {fileFields_, matchedFields_}) {
        if (l->isEnabled() && l->rect().contains(l->mapFromGlobal(globalPos).toPoint()))
            return l;
    }
    return nullptr;
}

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

void ImportWindow::List_MouseDown(QListWidget *list, int index) {
    pickedUpIndex_ = index;
    pickedUpList_ = list ? list->objectName() : QString();
}

void ImportWindow::List_MouseMove(QListWidget *over, Qt::MouseButtons buttons) {
    Q_UNUSED(over);
    if (pickedUpList_.isEmpty() || pickedUpIndex_ < 0)
        return;
    if (buttons & Qt::LeftButton)
        setPointer(3);
}

// The entry moves when it is dropped on the other list; a drop anywhere
// else, or a plain click, leaves both lists as they are.
void ImportWindow::List_MouseUp(QListWidget *over) {
    QListWidget *from = listNamed(pickedUpList_);
    const int index = pickedUpIndex_;
    pickedUpIndex_ = -1;
    pickedUpList_.clear();
    setPointer(0);
    if (!from || !over || over == from || index < 0 || index >= from->count())
        return;
    QListWidgetItem *item = from->takeItem(index);
    over->addItem(item);
    from->clearSelection();
    from->setCurrentRow(-1);
    over->clearSelection();
}

void ImportWindow::Form_MouseMove(Qt::MouseButtons buttons) {
    if (pickedUpList_.isEmpty() || pickedUpIndex_ < 0)
        return;
    if (buttons & Qt::LeftButton)
        setPointer(12);
}

void ImportWindow::Form_MouseUp() {
    pickedUpIndex_ = -1;
    pickedUpList_.clear();
    setPointer(0);
}

bool ImportWindow::listMouseEvent(QListWidget *list, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        List_MouseDown(list, list->row(list->itemAt(e->position().toPoint())));
        return false; // the list selects the entry as usual
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        const bool dragging = !pickedUpList_.isEmpty() && pickedUpIndex_ >= 0 && (e->buttons() & Qt::LeftButton);
        if (QListWidget *over = listAt(e->globalPosition()))
            List_MouseMove(over, e->buttons());
        else
            Form_MouseMove(e->buttons());
        // While dragging, the list the entry came from keeps its selection and scroll position.
        return dragging;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (QListWidget *over = listAt(e->globalPosition()))
            List_MouseUp(over);
        else
            Form_MouseUp();
        return false;
    }
    default:
        return false;
    }
}

void ImportWindow::mouseMoveEvent(QMouseEvent *event) {
    Form_MouseMove(event->buttons());
    QWidget::mouseMoveEvent(event);
}

void ImportWindow::mouseReleaseEvent(QMouseEvent *event) {
    Form_MouseUp();
    QWidget::mouseReleaseEvent(event);
}

} // namespace tr::entries
