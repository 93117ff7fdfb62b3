/*
 * Creates, reads, rewrites, deletes and copies competitions through the Database wrapper.
 * createCompetition inserts the competition row, checks the id the engine gave it, then adds the
 * default categories and their dances inside the same transaction. findCompetition and
 * updateCompetition read and write the ten details that CompetitionDetails holds, in the order of
 * kCompetitionsQuery's columns 1 to 10. deleteCompetition clears every table in competitionTables
 * and the custom report tables before removing the competition row. copyCompetition copies the
 * source's categories, category dances, events and, optionally, its dancers under a new id.
 */
#include "setup/Competitions.h"

namespace tr::setup {

// ORDER BY 2 sorts on competition_name, the second selected column.
const char *const kCompetitionsQuery =
    "Select competition_id, competition_name, competition_date, competition_organiser, organiser_role, "
    "competition_venue, competition_town, address, registration_id, registration_email, registration_key "
    "FROM competitions ORDER BY 2";

namespace {

// An empty string becomes a null QVariant, which is bound as SQL NULL, so the three registration
// fields of a new competition are left unset rather than stored as empty text.
QVariant emptyAsNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// Text as typed; a null QString is still stored as an empty text.
QVariant asText(const QString &s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }

// Competition ids travel as 16-bit numbers through the rest of the program.
int checkedId(qint64 id) {
    // Any id outside 1 to 32767 throws before it is narrowed to int. For example, 32768 fails here
    // instead of being passed on as an id that does not fit.
    if (id < 1 || id > 32767)
        throw DbError(QStringLiteral("competition id %1 is out of range").arg(id));
    return int(id);
}

} // namespace

CompetitionDetails CompetitionDetails::fromTexts(const QStringList &texts) {
    // Indexes past the end of the list give a null QString. A list of three texts, for example,
    // fills name, date and organiser and leaves the other seven fields empty.
    auto at = [&](int i) { return i < texts.size() ? texts.at(i) : QString(); };
    CompetitionDetails d;
    d.name = at(0);
    d.date = at(1);
    d.organiser = at(2);
    d.role = at(3);
    d.venue = at(4);
    d.town = at(5);
    d.address = at(6);
    d.registrationId = at(7);
    d.registrationEmail = at(8);
    d.registrationKey = at(9);
    return d;
}

// The list is built once, on first use, and then shared. PS has no dances, so it gets a categories
// row and no category_dances rows.
const std::vector<DefaultCategory> &defaultCategories() {
    static const std::vector<DefaultCategory> c = {
        {"C", "Championship", {1, 2, 3, 4}},
        {"H", "Highland", {1, 2, 3, 4}},
        {"PS", "Premiership", {}},
        {"PRI", "Primary Dances", {6, 7, 1, 2}},
    };
    return c;
}

// All categories are inserted before any of their dances. Each category numbers its own dances
// from 1 in list order, so PRI stores dance 6 at 1, 7 at 2, 1 at 3 and 2 at 4.
void insertDefaultCategories(Database &db, int competitionId) {
    Transaction tx(db);
    for (const DefaultCategory &c : defaultCategories())
        db.exec(QStringLiteral("INSERT INTO categories (competition_id, category_id, category) VALUES (?, ?, ?)"),
                {competitionId, QString::fromLatin1(c.id), QString::fromLatin1(c.name)});
    for (const DefaultCategory &c : defaultCategories()) {
        int order = 1;
        for (int dance : c.dances)
            db.exec(QStringLiteral(
                        "INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) VALUES (?, ?, ?, ?)"),
                    {competitionId, QString::fromLatin1(c.id), dance, order++});
    }
    tx.commit();
}

// Name to address go through asText, so an empty detail is stored as an empty text. This differs
// from updateCompetition, which stores empties as NULL.
int createCompetition(Database &db, const CompetitionDetails &d) {
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO competitions (competition_name, competition_date, competition_organiser, "
                           "organiser_role, competition_venue, competition_town, address, registration_id, "
                           "registration_email, registration_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {asText(d.name), asText(d.date), asText(d.organiser), asText(d.role), asText(d.venue), asText(d.town),
             asText(d.address), emptyAsNull(d.registrationId), emptyAsNull(d.registrationEmail),
             emptyAsNull(d.registrationKey)});
    // The id is read straight after the competitions insert, before the category inserts can
    // change the last insert id. It is then range-checked.
    const int id = checkedId(db.lastInsertId());
    insertDefaultCategories(db, id);
    tx.commit();
    return id;
}

// The query selects no id column, so the ten result columns line up directly with fromTexts'
// positions 0 to 9.
std::optional<CompetitionDetails> findCompetition(Database &db, int competitionId) {
    const auto r = db.queryOne(QStringLiteral("SELECT competition_name, competition_date, competition_organiser, "
                                              "organiser_role, competition_venue, competition_town, address, "
                                              "registration_id, registration_email, registration_key "
                                              "FROM competitions WHERE competition_id = ?"),
                               {competitionId});
    if (!r)
        return std::nullopt;
    // A NULL column converts to an empty QString, so a detail stored as NULL and one stored as
    // empty text read back the same.
    QStringList texts;
    for (int i = 0; i < r->size(); ++i)
        texts << r->at(i).toString();
    return CompetitionDetails::fromTexts(texts);
}

// This runs without its own transaction and without an existence check. An unknown competitionId
// simply updates no row.
void updateCompetition(Database &db, int competitionId, const CompetitionDetails &d) {
    db.exec(QStringLiteral("UPDATE competitions SET competition_name = ?, competition_date = ?, "
                           "competition_organiser = ?, organiser_role = ?, competition_venue = ?, "
                           "competition_town = ?, address = ?, registration_id = ?, registration_email = ?, "
                           "registration_key = ? WHERE competition_id = ?"),
            {emptyAsNull(d.name), emptyAsNull(d.date), emptyAsNull(d.organiser), emptyAsNull(d.role),
             emptyAsNull(d.venue), emptyAsNull(d.town), emptyAsNull(d.address), emptyAsNull(d.registrationId),
             emptyAsNull(d.registrationEmail), emptyAsNull(d.registrationKey), competitionId});
}

const QStringList &competitionTables() {
    static const QStringList t = {
        QStringLiteral("dance_results"),         QStringLiteral("championship_dance_names"),
        QStringLiteral("highland_results"),      QStringLiteral("national_results"),
        QStringLiteral("overall_results"),       QStringLiteral("judges_results"),
        QStringLiteral("comp_judges_results"),   QStringLiteral("judges_results_judges"),
        QStringLiteral("judges"),                QStringLiteral("overall_dance_results"),
        QStringLiteral("tie_break"),             QStringLiteral("competitors"),
        QStringLiteral("competitor_groups"),     QStringLiteral("age_groups"),
        QStringLiteral("categories"),            QStringLiteral("category_dances"),
        QStringLiteral("dance_no_prizes"),       QStringLiteral("dance_no_dancers"),
    };
    return t;
}

// Returns true only when the competitions row itself existed. The dependent deletes run either
// way.
bool deleteCompetition(Database &db, int competitionId) {
    Transaction tx(db);
    // Table names come from the fixed list above, never from input.
    for (const QString &table : competitionTables())
        db.exec(QStringLiteral("DELETE FROM %1 WHERE competition_id = ?").arg(table), {competitionId});
    // These child tables are cleared first because their subquery finds their ids through
    // custom_reports. Once custom_reports rows are deleted, those ids can no longer be found.
    for (const char *table : {"custom_reports_groups", "custom_reports_dances", "custom_reports_fields"})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE id IN (SELECT id FROM custom_reports WHERE competition_id = ?)")
                    .arg(QLatin1String(table)),
                {competitionId});
    db.exec(QStringLiteral("DELETE FROM custom_reports WHERE competition_id = ?"), {competitionId});
    // exec's return value is taken as the number of rows the statement deleted. Only this final
    // statement decides the result.
    const int removed = db.exec(QStringLiteral("DELETE FROM competitions WHERE competition_id = ?"), {competitionId});
    tx.commit();
    return removed > 0;
}

// If the source competition is missing, this throws before anything is inserted.
int copyCompetition(Database &db, int sourceId, const QString &name, const QString &date, bool withCompetitors) {
    Transaction tx(db);
    if (db.scalar(QStringLiteral("SELECT count(*) FROM competitions WHERE competition_id = ?"), {sourceId}).toInt() == 0)
        throw DbError(QStringLiteral("competition %1 does not exist").arg(sourceId));

    // Only the name and date are set on the new competition. The organiser, venue, registration
    // and other details of the source are not copied.
    db.exec(QStringLiteral("INSERT INTO competitions (competition_name, competition_date) VALUES (?, ?)"),
            {asText(name), asText(date)});
    const int newId = checkedId(db.lastInsertId());
    // Every copy statement binds the new id first, into its SELECT list, and the source id second,
    // into its WHERE clause.
    const Params ids{newId, sourceId};

    db.exec(QStringLiteral("INSERT INTO category_dances (category_id, dance_id, competition_id, orderby) "
                           "SELECT category_id, dance_id, ?, orderby FROM category_dances WHERE competition_id = ?"),
            ids);
    // Category codes are copied unchanged, so the copied category_dances rows still match their
    // categories under the new id.
    db.exec(QStringLiteral("INSERT INTO categories (category_id, category, competition_id) "
                           "SELECT category_id, category, ? FROM categories WHERE competition_id = ?"),
            ids);
    // split_ages and parent_group_id are left to their defaults: a copied event
    // is neither marked for splitting nor tied to the source's parent event.
    db.exec(QStringLiteral("INSERT INTO age_groups (competition_group_id, age_group, category, no_prizes, "
                           "split_overalls, competition_id, championship_title, championship_type, "
                           "no_overall_prizes, dancer_order, orderby, inc_t_fling) "
                           "SELECT competition_group_id, age_group, category, no_prizes, split_overalls, ?, "
                           "championship_title, championship_type, no_overall_prizes, dancer_order, orderby, "
                           "inc_t_fling FROM age_groups WHERE competition_id = ? ORDER BY group_id"),
            ids);
    // Event codes (competition_group_id) are copied unchanged into age_groups above. The dancers'
    // group_id1 to group_id8 columns and their competitor_groups rows therefore still name events
    // that exist in the new competition.
    if (withCompetitors) {
        // registered, postcode and txnid stay NULL: copied dancers start unregistered.
        db.exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, town, age, "
                               "fee, date_received, group_id1, group_id2, group_id3, group_id4, group_id5, "
                               "group_id6, group_id7, group_id8, address1, address2, teacher, notes, custom1, "
                               "custom2, custom3, custom4) "
                               "SELECT ?, competitor_id, forename, surname, town, age, fee, date_received, "
                               "group_id1, group_id2, group_id3, group_id4, group_id5, group_id6, group_id7, "
                               "group_id8, address1, address2, teacher, notes, custom1, custom2, custom3, custom4 "
                               "FROM competitors WHERE competition_id = ?"),
                ids);
        db.exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                               "SELECT ?, competitor_id, group_id FROM competitor_groups WHERE competition_id = ?"),
                ids);
    }
    tx.commit();
    return newId;
}

} // namespace tr::setup
