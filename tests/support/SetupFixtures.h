#pragma once
// What the set-up tests build again and again: query rows as printable
// lines, events and dancers of a competition, and a window of the set-up
// subsystem opened on the test database.

#include "BottomLine.h"
#include "TestDb.h"

#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "setup/Competitions.h"

#include "ui/forms/GridEditor.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QListWidget>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trtest {

using Rows = std::vector<std::string>;

inline std::string render(const QVariant &v) {
    if (v.isNull())
        return "NULL";
    if (v.typeId() == QMetaType::QString)
        return "'" + v.toString().toStdString() + "'";
    return v.toString().toStdString();
}

// Rows of a query as printable lines, so a mismatch shows what differs.
inline Rows rows(tr::Database &db, const QString &sql, const tr::Params &params = {}) {
    Rows out;
    for (const tr::Row &r : db.query(sql, params)) {
        std::string line;
        for (int i = 0; i < r.size(); ++i)
            line += (i ? "|" : "") + render(r.at(i));
        out.push_back(line);
    }
    return out;
}

inline QStringList listTexts(const QListWidget *l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// An event of the competition with its name, code and category and any
// further columns (names from the test, never from input); returns its id.
inline qint64 insertEvent(tr::Database &db, int competitionId, const QString &name, const QString &code,
                          const QString &category, const std::map<QString, QVariant> &more = {}) {
    QStringList cols = {QStringLiteral("competition_id"), QStringLiteral("age_group"),
                        QStringLiteral("competition_group_id"), QStringLiteral("category")};
    tr::Params values = {competitionId, name, code, category};
    for (const auto &[col, value] : more) {
        cols << col;
        values.push_back(value);
    }
    const QString marks = QStringList(qsizetype(cols.size()), QStringLiteral("?")).join(QStringLiteral(", "));
    db.exec(QStringLiteral("INSERT INTO age_groups (%1) VALUES (%2)").arg(cols.join(QStringLiteral(", ")), marks),
            values);
    return db.lastInsertId();
}

// A dancer entered in `events`, in group_id1, group_id2, ... (a null text
// leaves its column empty).
inline void insertDancer(tr::Database &db, int competitionId, int number, const QVariant &age,
                         const QStringList &events) {
    tr::Params p = {competitionId, number, age};
    for (int k = 0; k < 8; ++k)
        p.push_back(k < events.size() && !events[k].isNull() ? QVariant(events[k]) : QVariant());
    db.exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, age, "
                           "group_id1, group_id2, group_id3, group_id4, group_id5, group_id6, group_id7, "
                           "group_id8) VALUES (?, ?, 'A', 'B', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            p);
}

// A trophy definition of the competition, counting the event `groupCode`
// when one is given; returns its id.
inline qint64 insertTrophy(tr::Database &db, int competitionId, const QString &name,
                           const QString &groupCode = QString()) {
    db.exec(QStringLiteral("INSERT INTO custom_reports (competition_id, name) VALUES (?, ?)"), {competitionId, name});
    const qint64 trophy = db.lastInsertId();
    if (!groupCode.isNull())
        db.exec(QStringLiteral("INSERT INTO custom_reports_groups (id, group_id) VALUES (?, ?)"), {trophy, groupCode});
    return trophy;
}

// A window of type W on the test database, its message boxes answered by
// script.
template <class W> class WindowFixture : public AppDb {
protected:
    void TearDown() override {
        window_.reset();
        tr::app::Reset_State();
        AppDb::TearDown();
    }

    W &openWindow() {
        window_ = std::make_unique<W>();
        EXPECT_TRUE(window_->load());
        return *window_;
    }
    template <class T = QAbstractButton> T *control(const char *name) {
        T *w = window_->template findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A new competition made the current one, with or without the default
    // dance categories.
    int openCompetition(const QString &name, bool withCategories) {
        const int id = addCompetition(db(), name);
        if (withCategories)
            tr::setup::insertDefaultCategories(db(), id);
        tr::app::Current_Competition_Id = qint16(id);
        tr::app::Current_Competition_Name = name;
        return id;
    }

    tr::gui::ScriptedMessages messages_;
    trtest::BottomLine bottomLine_;
    std::unique_ptr<W> window_;
};

// A grid window shown on the database in `folder`, with its grid, floating
// editor and grid editor handed back for the test to drive.
template <class W>
std::unique_ptr<W> showGridWindow(const QString &folder, QTableWidget *&grid, QLineEdit *&edit,
                                  tr::ui::GridEditor *&g) {
    tr::app::Data_Folder = folder;
    tr::app::Db_Password = QString::fromLatin1(kKey);
    auto w = std::make_unique<W>();
    w->show();
    w->activateWindow();
    grid = w->template findChild<QTableWidget *>(QStringLiteral("MSFlexGrid1"));
    edit = w->template findChild<QLineEdit *>(QStringLiteral("txtEdit"));
    g = w->grid();
    return w;
}

} // namespace trtest
