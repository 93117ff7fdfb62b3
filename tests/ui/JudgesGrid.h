/*
 * Builds a GridTable for one competition's judges. Rows are loaded in judge_id order, updated
 * through updateByKey on judge_id, inserted from cells 1 and 2 under the competition, and deleted
 * by the loaded row's first column.
 */
#pragma once
// The judges table as a grid editor's data side, for tests of the editor.
#include "ui/GridRecords.h"

namespace uitest {

inline tr::ui::GridTable judgesTable(int comp) {
    tr::ui::GridTable t;
    t.selectSql = QStringLiteral("SELECT judge_id, forename, surname FROM judges WHERE competition_id = ? ORDER BY judge_id");
    t.selectParams = {comp};
    t.idField = QStringLiteral("judge_id");
    t.update = tr::ui::updateByKey(QStringLiteral("judges"), QStringLiteral("judge_id"));
    t.insert = [comp](tr::Database &db, const QStringList &c) {
        db.exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, ?, ?)"),
                {comp, c.value(1), c.value(2)});
    };
    // Only the loaded row's key is used; the cell texts are ignored.
    t.remove = [](tr::Database &db, const tr::Row &r, const QStringList &) {
        db.exec(QStringLiteral("DELETE FROM judges WHERE judge_id = ?"), {r[0]});
    };
    return t;
}

} // namespace uitest
