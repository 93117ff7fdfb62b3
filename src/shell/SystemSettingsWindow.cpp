#include "shell/SystemSettingsWindow.h"

#include "app/State.h"
#include "ui/forms/WindowServices.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QLabel *heading(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

QLabel *explanation(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QComboBox *optionList(const QString &name, const QStringList &items, const QString &tip, QWidget *parent) {
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setPlaceholderText(QStringLiteral("Select Option"));
    c->setCurrentIndex(-1);
    c->setToolTip(tip);
    return c;
}

QCheckBox *flagBox(const QString &name, const QString &caption, QWidget *parent) {
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

void showIndex(QComboBox *box, int index) {
    const QSignalBlocker block(box);
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

} // namespace

SystemSettingsWindow::FolderPicker &SystemSettingsWindow::folderPicker() {
    static FolderPicker picker = [](const QString &start, QWidget *owner, const QString &title) {
        bool chosen = false;
        const QString folder = tr::ui::Browse_For_Folder(start, owner, title, &chosen);
        return chosen ? folder : QString();
    };
    return picker;
}

SystemSettingsWindow::SystemSettingsWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmconfig"));
    setWindowTitle(QStringLiteral("System Settings"));

    chk_judges_points = flagBox(QStringLiteral("chk_judges_points"),
                                QStringLiteral("Show all judges placings on reports"), this);
    chk_address = flagBox(QStringLiteral("chk_address"),
                          QStringLiteral("Display competitor addresses on SOBHD report"), this);
    chk_autosave = flagBox(QStringLiteral("chk_autosave"), QStringLiteral("Auto save scrutineer changes"), this);
    chk_judges_order = flagBox(QStringLiteral("chk_judges_order"), QStringLiteral("Reverse the judges names"), this);
    Combo1 = optionList(QStringLiteral("Combo1"), {QStringLiteral("None"), QStringLiteral("Write")},
                        QStringLiteral("Set to Write to create compare files for another computer to check"), this);
    Combo2 = optionList(QStringLiteral("Combo2"), {QStringLiteral("UK"), QStringLiteral("International")},
                        QStringLiteral("Select language"), this);
    txt_filename = new QLineEdit(this);
    txt_filename->setObjectName(QStringLiteral("txt_filename"));
    // Only Browse changes the folder: the box shows it and takes no typing
    // that would then be dropped.
    txt_filename->setReadOnly(true);
    txt_filename->setToolTip(QStringLiteral("The directory where the compare files are: Browse for Files changes it"));
    CmdBrowse = new QPushButton(QStringLiteral("Browse for Files"), this);
    CmdBrowse->setObjectName(QStringLiteral("CmdBrowse"));

    auto *grid = new QGridLayout(this);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    int row = 0;
    const auto add = [&](const QString &head, const QString &text, QWidget *control) {
        grid->addWidget(heading(head, this), row, 0);
        grid->addWidget(control, row, 1);
        ++row;
        if (!text.isEmpty())
            grid->addWidget(explanation(text, this), row++, 0, 1, 2);
    };
    add(QStringLiteral("Show Judges Placings"),
        QStringLiteral("If selected all competitors with judges placings will be displayed in the Championship "
                       "Overall report and Callback Report."),
        chk_judges_points);
    add(QStringLiteral("Show Competitor Address on SOBHD Championship Report"),
        QStringLiteral("If selected then address and town information will be printed for the top 6 competitors in "
                       "each championship in the SOBHD report."),
        chk_address);
    add(QStringLiteral("Auto save changes made in scrutineer screen without confirm prompts."),
        QStringLiteral("If selected then changes made in the scrutineer screen will automatically save without "
                       "requiring a \"prompt to save\""),
        chk_autosave);
    add(QStringLiteral("Change judges name order"), QString(), chk_judges_order);
    add(QStringLiteral("Auto Check Mode"),
        QStringLiteral("None - no automatic checking of results\n"
                       "Write - will automatically create a file to be checked on scrutineering"),
        Combo1);
    grid->addWidget(heading(QStringLiteral("Compare Directory"), this), row, 0);
    grid->addWidget(CmdBrowse, row++, 1, Qt::AlignLeft);
    grid->addWidget(txt_filename, row++, 0, 1, 2);
    grid->addWidget(explanation(QStringLiteral("Select the directory or network where the other computer is creating "
                                               "compare files that we want to check"),
                                this),
                    row++, 0, 1, 2);
    add(QStringLiteral("Language"), QString(), Combo2);
    grid->setRowStretch(row, 1);
    setFixedSize(620, 470);

    using tr::app::SettingFlag;
    connect(chk_judges_points, &QCheckBox::clicked, this,
            [this] { flagClicked(chk_judges_points, SettingFlag::JudgesPoints, tr::app::Setting_Judges_Points); });
    connect(chk_address, &QCheckBox::clicked, this,
            [this] { flagClicked(chk_address, SettingFlag::ShowAddress, tr::app::Setting_Show_Address); });
    connect(chk_autosave, &QCheckBox::clicked, this,
            [this] { flagClicked(chk_autosave, SettingFlag::AutoSave, tr::app::Setting_Auto_Save); });
    connect(chk_judges_order, &QCheckBox::clicked, this,
            [this] { flagClicked(chk_judges_order, SettingFlag::JudgesOrder, tr::app::Setting_Judges_Order); });
    // activated: only the user's choice writes, never the showing of a value.
    connect(Combo1, &QComboBox::activated, this,
            [this] { listChosen(Combo1, &tr::app::Write_Check_Mode, tr::app::Setting_Check_Mode); });
    connect(Combo2, &QComboBox::activated, this,
            [this] { listChosen(Combo2, &tr::app::Write_Locale, tr::app::Setting_Locale); });
    connect(CmdBrowse, &QPushButton::clicked, this, [this] { CmdBrowse_Click(); });
}

void SystemSettingsWindow::onLoad() {
    centre();
    if (!openDatabase())
        return;
    const auto show = [](QCheckBox *box, bool on) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    };
    show(chk_judges_points, tr::app::Setting_Judges_Points);
    show(chk_address, tr::app::Setting_Show_Address);
    show(chk_autosave, tr::app::Setting_Auto_Save);
    show(chk_judges_order, tr::app::Setting_Judges_Order);
    showIndex(Combo1, tr::app::Setting_Check_Mode);
    showIndex(Combo2, tr::app::Setting_Locale);
    txt_filename->setText(tr::app::Setting_Check_Dir);
}

void SystemSettingsWindow::flagClicked(QCheckBox *box, tr::app::SettingFlag flag, bool &setting) {
    const bool on = box->isChecked();
    try {
        tr::app::Write_Setting_Flag(db(), flag, on);
        setting = on;
    } catch (const tr::DbError &e) {
        const QSignalBlocker block(box);
        box->setChecked(setting);
        tr::gui::reportFailure(this, where(QStringLiteral("Save setting ") + box->objectName()), e,
                               e.message(), QStringLiteral("Data Error"), tr::gui::Icon::Exclamation);
    }
}

void SystemSettingsWindow::listChosen(QComboBox *box, void (*write)(tr::Database &, int), qint16 &setting) {
    const int index = box->currentIndex();
    if (index < 0)
        return;
    try {
        write(db(), index);
        setting = qint16(index);
    } catch (const tr::DbError &e) {
        showIndex(box, setting);
        tr::gui::reportFailure(this, where(QStringLiteral("Save setting ") + box->objectName()), e,
                               e.message(), QStringLiteral("Data Error"), tr::gui::Icon::Exclamation);
    }
}

void SystemSettingsWindow::CmdBrowse_Click() {
    const QString folder =
        folderPicker()(txt_filename->text(), this, QStringLiteral("&Select a directory to locate file:"));
    if (!folder.isEmpty()) {
        try {
            tr::app::Write_Check_Dir(db(), folder);
            tr::app::Setting_Check_Dir = folder;
        } catch (const tr::DbError &e) {
            tr::gui::reportFailure(this, where("Save check folder"), e, e.message(),
                                   QStringLiteral("Data Error"), tr::gui::Icon::Exclamation);
        }
    }
    // A cancelled picker or a failed write leaves the folder that was set.
    txt_filename->setText(tr::app::Setting_Check_Dir);
}
