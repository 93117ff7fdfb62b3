/*
 * Keeps a competition's categories and each category's ordered dance list, the category_dances
 * rows whose orderby gives the position. The codes C and H are fixed: they can't be renamed or
 * deleted, and their dances can't be changed here. Each write runs in a Transaction. Changes to a
 * category's code or dances re-total the events using it through Retotal_Category_Events,
 * reporting in `told` any event that can't be totalled. renumber keeps positions at 0, 1, 2, ...
 * in the order categoryDances reads, before an append and after a removal or a swap.
 */
#include "setup/Categories.h"

#include "app/EventKind.h"
#include "scrutineer/EventDances.h"
#include "scrutineer/EventTotals.h"

namespace tr::setup {

namespace {

// Each row is read as (dance_id, dance name), the column order of both dance queries below.
std::vector<CategoryDance> toDances(const std::vector<Row> &rows) {
    std::vector<CategoryDance> out;
    out.reserve(rows.size());
    for (const Row &r : rows)
        out.push_back({r[0].toLongLong(), r[1].toString()});
    return out;
}

// Compares codes exactly, so callers pass the upper-cased code.
bool codeStored(Database &db, int competitionId, const QString &code) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM categories WHERE competition_id = ? AND category_id = ?"),
                     {competitionId, code})
               .toInt() > 0;
}

// Writes positions 0, 1, 2, ... in list order; only rows whose value differs.
void renumber(Database &db, int competitionId, const QString &code, const std::vector<qint64> &order) {
    // All of the category's rows are read once, and each listed id is then matched against them.
    // For order {7, 3}, dance 7 gets position 0 and dance 3 gets 1. A row that already has its
    // value is not written, and a row whose id isn't in the list is left as it is.
    const auto rows = db.query(QStringLiteral("SELECT dance_id, orderby FROM category_dances WHERE competition_id = ? "
                                              "AND category_id = ?"),
                               {competitionId, code});
    for (size_t i = 0; i < order.size(); ++i) {
        for (const Row &r : rows) {
            if (r[0].toLongLong() != order[i])
                continue;
            // A NULL position always gets written.
            if (r[1].isNull() || r[1].toDouble() != double(i))
                db.exec(QStringLiteral("UPDATE category_dances SET orderby = ? WHERE competition_id = ? AND "
                                       "category_id = ? AND dance_id = ?"),
                        {qlonglong(i), competitionId, code, order[i]});
            break;
        }
    }
}

std::vector<qint64> idsOf(const std::vector<CategoryDance> &dances) {
    return tr::scrut::Dance_Ids(dances, &CategoryDance::danceId);
}

} // namespace

bool isFixedCategory(const QString &code) {
    const QString c = code.toUpper();
    return c == QLatin1String("C") || c == QLatin1String("H");
}

std::vector<CategoryRow> listCategories(Database &db, int competitionId) {
    std::vector<CategoryRow> out;
    // ORDER BY 2 sorts by the category name, not the code.
    for (const Row &r : db.query(QStringLiteral("SELECT category_id, category FROM categories WHERE competition_id = ? "
                                                "ORDER BY 2"),
                                 {competitionId}))
        out.push_back({r[0].toString(), r[1].toString()});
    return out;
}

std::vector<CategoryDance> availableDances(Database &db, int competitionId, const QString &code) {
    // The left join keeps every dance and marks with NULL those already in this category; only
    // those marked NULL are returned.
    return toDances(db.query(
        QStringLiteral("SELECT dances.dance_id, dances.dance FROM dances LEFT JOIN category_dances ON "
                       "(dances.dance_id = category_dances.dance_id AND category_dances.category_id = ? AND "
                       "category_dances.competition_id = ?) WHERE category_dances.dance_id IS NULL ORDER BY 1"),
        {code, competitionId}));
}

std::vector<CategoryDance> categoryDances(Database &db, int competitionId, const QString &code) {
    // rowid breaks ties between equal positions, so rows sharing a position keep the order they
    // were added in.
    return toDances(db.query(QStringLiteral("SELECT d.dance_id, d.dance FROM dances d, category_dances cd WHERE "
                                            "d.dance_id = cd.dance_id AND cd.category_id = ? AND cd.competition_id = ? "
                                            "ORDER BY cd.orderby, cd.rowid"),
                             {code, competitionId}));
}

bool categoryCodeUsed(const std::vector<QString> &codes, const QString &code, int skipIndex) {
    // An empty code counts as used, so it can never be saved.
    if (code.isEmpty())
        return true;
    for (int i = 0; i < int(codes.size()); ++i)
        if (i != skipIndex && codes[size_t(i)].compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

CategorySave insertCategory(Database &db, int competitionId, const QString &code, const QString &name) {
    const QString c = code.toUpper();
    Transaction tx(db);
    // The code is upper-cased first, so "ab" clashes with a stored "AB". The check and the insert
    // share the transaction.
    if (c.isEmpty() || codeStored(db, competitionId, c))
        return CategorySave::CodeUsed;
    db.exec(QStringLiteral("INSERT INTO categories (category_id, category, competition_id) VALUES (?, ?, ?)"),
            {c, name, competitionId});
    tx.commit();
    return CategorySave::Saved;
}

CategorySave updateCategory(Database &db, int competitionId, const QString &oldCode, const QString &code,
                            const QString &name, tr::scrut::Retotals *told) {
    const QString c = code.toUpper();
    // The checks run in this order: fixed old code, then empty or taken new code, then a kind
    // change while events use the category. The first failure is returned with nothing written.
    if (isFixedCategory(oldCode))
        return CategorySave::Fixed;
    Transaction tx(db);
    // A change of case only, such as "abc" to "ABC", skips the taken-code check, since the row
    // being renamed holds that code itself.
    const bool sameCode = c.compare(oldCode, Qt::CaseInsensitive) == 0;
    if (c.isEmpty() || (!sameCode && codeStored(db, competitionId, c)))
        return CategorySave::CodeUsed;
    auto premiership = [](const QString &x) { return tr::app::Event_Kind(x) == tr::app::EventKind::Premiership; };
    // A change between premiership and other kinds is refused only while some event of the
    // competition still uses the old code.
    if (premiership(c) != premiership(oldCode) &&
        db.scalar(QStringLiteral("SELECT count(*) FROM age_groups WHERE competition_id = ? AND category = ?"),
                  {competitionId, oldCode})
                .toInt() > 0)
        return CategorySave::ChangesEventKind;
    const int n = db.exec(QStringLiteral("UPDATE categories SET category_id = ?, category = ? WHERE category_id = ? "
                                         "AND competition_id = ?"),
                          {c, name, oldCode, competitionId});
    if (n == 0)
        return CategorySave::NotFound;
    // This compares with case, so a case-only rename still moves the dances and events to the new
    // spelling but skips the delete below.
    if (c != oldCode) {
        // Rows left under the new code by a category deleted long ago are not
        // this category's: they would clash with its own.
        if (!sameCode)
            db.exec(QStringLiteral("DELETE FROM category_dances WHERE competition_id = ? AND category_id = ?"),
                    {competitionId, c});
        db.exec(QStringLiteral("UPDATE category_dances SET category_id = ? WHERE competition_id = ? AND "
                               "category_id = ?"),
                {c, competitionId, oldCode});
        db.exec(QStringLiteral("UPDATE age_groups SET category = ? WHERE competition_id = ? AND category = ?"),
                {c, competitionId, oldCode});
        // Events a deleted category left under the new code now count its dances.
        tr::scrut::Retotal_Category_Events(db, competitionId, c, told);
    }
    tx.commit();
    return CategorySave::Saved;
}

bool deleteCategory(Database &db, int competitionId, const QString &code, tr::scrut::Retotals *told) {
    if (isFixedCategory(code))
        return false;
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM categories WHERE category_id = ? AND competition_id = ?"), {code, competitionId});
    db.exec(QStringLiteral("DELETE FROM category_dances WHERE category_id = ? AND competition_id = ?"),
            {code, competitionId});
    // Its events keep the code, and no dance.
    tr::scrut::Retotal_Category_Events(db, competitionId, code, told);
    tx.commit();
    return true;
}

// Returns -1 for a fixed category or a dance already listed. Otherwise the list is renumbered and
// the new dance appended after it: with three dances at 0 to 2, it gets position 3, which is
// returned.
int addCategoryDance(Database &db, int competitionId, const QString &code, qint64 danceId, tr::scrut::Retotals *told) {
    if (isFixedCategory(code))
        return -1;
    Transaction tx(db);
    const std::vector<qint64> order = idsOf(categoryDances(db, competitionId, code));
    for (qint64 id : order)
        if (id == danceId)
            return -1;
    renumber(db, competitionId, code, order);
    const int position = int(order.size());
    db.exec(QStringLiteral("INSERT INTO category_dances (category_id, dance_id, competition_id, orderby) "
                           "VALUES (?, ?, ?, ?)"),
            {code, danceId, competitionId, position});
    tr::scrut::Retotal_Category_Events(db, competitionId, code, told);
    tx.commit();
    return position;
}

bool removeCategoryDance(Database &db, int competitionId, const QString &code, qint64 danceId, tr::scrut::Retotals *told) {
    if (isFixedCategory(code))
        return false;
    Transaction tx(db);
    // Returns false when the category is fixed or the dance wasn't listed. Otherwise the positions
    // left are closed up: with 0, 1, 2 and the middle dance removed, the two left hold 0 and 1.
    const int n = db.exec(QStringLiteral("DELETE FROM category_dances WHERE category_id = ? AND dance_id = ? AND "
                                         "competition_id = ?"),
                          {code, danceId, competitionId});
    if (n == 0)
        return false;
    renumber(db, competitionId, code, idsOf(categoryDances(db, competitionId, code)));
    tr::scrut::Retotal_Category_Events(db, competitionId, code, told);
    tx.commit();
    return true;
}

int moveCategoryDance(Database &db, int competitionId, const QString &code, qint64 danceId, int step) {
    // The step must be exactly one place up or down. The move swaps two neighbours and returns the
    // new index; for order {5, 9, 2}, moving 9 by -1 gives {9, 5, 2} and returns 0.
    if (isFixedCategory(code) || (step != -1 && step != 1))
        return -1;
    Transaction tx(db);
    std::vector<qint64> order = idsOf(categoryDances(db, competitionId, code));
    int i = -1;
    for (int k = 0; k < int(order.size()); ++k)
        if (order[size_t(k)] == danceId)
            i = k;
    const int j = i + step;
    // A dance not in the list, or a move past either end, returns -1 with nothing written.
    if (i < 0 || j < 0 || j >= int(order.size()))
        return -1;
    std::swap(order[size_t(i)], order[size_t(j)]);
    renumber(db, competitionId, code, order);
    tx.commit();
    return j;
}

} // namespace tr::setup
