#pragma once
// A competition ("Cowal") with a second one beside it ("Braemar"), and the
// helpers the entries tests share to add events and competitors and to read
// back what was stored.
#include "TestDb.h"

#include "entries/Competitors.h"

#include <QStringList>
#include <QVariant>

namespace entriestest {

// A competitor with names and up to eight events, every other field NULL.
inline tr::entries::CompetitorRecord dancer(int number, const QString &forename, const QString &surname,
                                            const QStringList &events = {}) {
    tr::entries::CompetitorRecord r;
    r.competitorId = number;
    r.forename = forename;
    r.surname = surname;
    for (int i = 0; i < events.size() && i < 8; ++i)
        r.groups[size_t(i)] = events[i];
    return r;
}

// Base is trtest::TempDb for the logic, trtest::AppDb for the windows.
template <class Base> class Competition : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        comp = trtest::addCompetition(this->db(), QStringLiteral("Cowal"));
        other = trtest::addCompetition(this->db(), QStringLiteral("Braemar"));
    }

    // An event of `comp`; a null title stays NULL.
    void addEvent(const QString &code, const QString &name, const QVariant &title = QVariant()) {
        this->db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, "
                                       "category, championship_title) VALUES (?, ?, ?, 'H', ?)"),
                        {comp, name, code, title});
    }

    // A competitor row written directly, as another program or window left it.
    void insertCompetitor(int competition, int number, const QVariant &forename, const QVariant &surname,
                          const QVariant &town, const QVariant &age, const QVariant &registered = QVariant(),
                          const QVariant &address1 = QVariant()) {
        this->db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, "
                                       "town, age, address1, registered) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {competition, number, forename, surname, town, age, address1, registered});
    }

    QVariant column(int competition, int number, const char *name) {
        return this->db().scalar(
            QStringLiteral("SELECT %1 FROM competitors WHERE competition_id = ? AND competitor_id = ?")
                .arg(QLatin1String(name)),
            {competition, number});
    }

    // The competitor's competitor_groups rows in the order they were written.
    QStringList groupsOf(int competition, int number) {
        QStringList out;
        for (const auto &r : this->db().query(QStringLiteral("SELECT group_id FROM competitor_groups WHERE "
                                                             "competition_id = ? AND competitor_id = ? ORDER BY rowid"),
                                              {competition, number}))
            out << r.at(0).toString();
        return out;
    }

    int comp = 0;
    int other = 0;
};

} // namespace entriestest
