/*
 * Writes the new-competition wizard's events and own dance sets, and reads the lists the wizard
 * offers. Each write opens a Transaction and commits it only after all its statements have run.
 * Both event inserts take their code from eventCode. An event with an own dance set also gets a
 * newly numbered "DNC" category, created beside it. Adding or removing a dance retotals the
 * category's events inside the same transaction and reports through the optional Retotals.
 */
#include "setup/Wizard.h"

#include "scrutineer/EventTotals.h"

namespace tr::setup {

namespace {

// A null QString is still stored as an empty text.
QVariant asText(const QString &s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }

// The code an event is stored under: a typed one in upper case, refused when
// another event has it; an empty one numbered, skipping numbers in use, so a
// number typed by hand earlier can't give two events the same code.
QString eventCode(Database &db, int competitionId, const QString &typed, int codeNumber) {
    // The in-use check runs on the code as typed, and only the stored text is upper-cased.
    if (!typed.isEmpty()) {
        if (groupCodeInUse(db, competitionId, typed))
            throw DbError(QStringLiteral("event code %1 is already in use").arg(typed));
        return typed.toUpper();
    }
    // Numbers in use are stepped over. For example, codeNumber 3 with events "3" and "4" already
    // present gives "5".
    int n = codeNumber;
    while (groupCodeInUse(db, competitionId, QString::number(n)))
        ++n;
    return QString::number(n);
}

} // namespace

// The first query gives the competition's categories by name, skipping every code that starts with
// "DNC", which marks an own dance set. None of these entries is flagged as the own-set choice.
std::vector<CategoryChoice> wizardCategoryChoices(Database &db, int competitionId) {
    std::vector<CategoryChoice> out;
    for (const Row &r : db.query(QStringLiteral("SELECT category_id, category FROM categories WHERE competition_id = ? "
                                                "AND category_id NOT LIKE 'DNC%' ORDER BY 2"),
                                 {competitionId}))
        out.push_back({r[0].toString(), r[1].toString(), false});

    // The codes events use beyond the fixed ones, each offered as the dance set of its first event by name.
    for (const Row &c : db.query(QStringLiteral("SELECT DISTINCT category FROM age_groups WHERE competition_id = ? "
                                                "AND category <> 'C' AND category <> 'H' AND category <> 'PRI' "
                                                "ORDER BY 1"),
                                 {competitionId})) {
        // ORDER BY 1 sorts by event name, so the entry is labelled with the alphabetically first
        // event using this category code. When no row comes back, no entry is added.
        const auto first = db.queryOne(QStringLiteral("SELECT age_group, category FROM age_groups "
                                                      "WHERE competition_id = ? AND category = ? ORDER BY 1"),
                                       {competitionId, c[0]});
        if (first)
            out.push_back({first->at(1).toString(), QLatin1String(kSameAsPrefix) + first->at(0).toString(), false});
    }
    // The own-set choice is the only entry flagged true, and its code is just its text rather than
    // a stored category.
    out.push_back({QLatin1String(kOtherChoice), QLatin1String(kOtherChoice), true});
    return out;
}

// nextCodeNumber is always codeNumber + 1, even when a typed code was used or numbers were
// skipped. The skipping happens again on the next call.
WrittenEvent insertWizardEvent(Database &db, int competitionId, const WizardEvent &e, int codeNumber) {
    Transaction tx(db);
    WrittenEvent w;
    w.code = eventCode(db, competitionId, e.code, codeNumber);
    w.category = e.category;
    w.nextCodeNumber = codeNumber + 1;
    // The prize count of 6 and split_overalls 'N' are fixed for every wizard event. asText stores
    // a null text as an empty one instead of NULL.
    db.exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                           "no_prizes, split_overalls, split_ages, championship_title, championship_type, orderby) "
                           "VALUES (?, ?, ?, ?, 6, 'N', ?, ?, ?, ?)"),
            {competitionId, asText(e.name), w.code, asText(e.category), asText(e.splitAges),
             asText(e.championshipTitle), asText(e.championshipType), e.orderby});
    tx.commit();
    return w;
}

WrittenEvent insertWizardOtherEvent(Database &db, int competitionId, const WizardEvent &e, int codeNumber) {
    Transaction tx(db);
    WrittenEvent w;
    w.code = eventCode(db, competitionId, e.code, codeNumber);
    w.nextCodeNumber = codeNumber + 1;

    // A set deleted in the categories window lowers the count; step past codes still taken.
    qint64 n = db.scalar(QStringLiteral("SELECT count(*) AS no_cats FROM categories WHERE competition_id = ? "
                                        "AND category_id LIKE 'DNC%'"),
                         {competitionId})
                   .toLongLong() +
               1;
    while (db.scalar(QStringLiteral("SELECT count(*) FROM categories WHERE competition_id = ? AND category_id = ?"),
                     {competitionId, QStringLiteral("DNC%1").arg(n)})
               .toLongLong() > 0)
        ++n;
    w.category = QStringLiteral("DNC%1").arg(n);

    // The event row and its new category row are written in the same transaction, so they are
    // committed together.
    db.exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                           "no_prizes, split_overalls, split_ages, orderby) VALUES (?, ?, ?, ?, 6, 'N', ?, ?)"),
            {competitionId, asText(e.name), w.code, w.category, asText(e.splitAges), e.orderby});
    db.exec(QStringLiteral("INSERT INTO categories (competition_id, category_id, category) VALUES (?, ?, ?)"),
            {competitionId, w.category, QStringLiteral("Dance Category %1").arg(n)});
    tx.commit();
    return w;
}

// The list is not limited to a competition; every stored dance is offered.
std::vector<std::pair<int, QString>> wizardDances(Database &db) {
    std::vector<std::pair<int, QString>> out;
    for (const Row &r : db.query(QStringLiteral("SELECT dance_id, dance FROM dances ORDER BY 1")))
        out.emplace_back(r[0].toInt(), r[1].toString());
    return out;
}

void addWizardDance(Database &db, int competitionId, const QString &categoryCode, int danceId, int orderby,
                    tr::scrut::Retotals *told) {
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO category_dances (category_id, dance_id, competition_id, orderby) "
                           "VALUES (?, ?, ?, ?)"),
            {categoryCode, danceId, competitionId, orderby});
    // Retotalling runs before the commit, so the changed dance set and the new totals are
    // committed together.
    tr::scrut::Retotal_Category_Events(db, competitionId, categoryCode, told);
    tx.commit();
}

void removeWizardDance(Database &db, int competitionId, const QString &categoryCode, int danceId,
                       tr::scrut::Retotals *told) {
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM category_dances WHERE category_id = ? AND dance_id = ? AND competition_id = ?"),
            {categoryCode, danceId, competitionId});
    tr::scrut::Retotal_Category_Events(db, competitionId, categoryCode, told);
    tx.commit();
}

} // namespace tr::setup
