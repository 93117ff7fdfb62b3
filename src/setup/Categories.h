#pragma once
// Dance categories of a competition and the ordered dances of each. The
// categories "C" (Championship) and "H" (Highland) are fixed: their code,
// name and dances are never changed here, and they are never deleted.

#include "app/Helpers.h"
#include "platform/Database.h"
#include "scrutineer/EventTotals.h"

#include <QString>

#include <vector>

namespace tr::setup {

using tr::app::kSupportEmail;

struct CategoryRow {
    QString code; // category_id
    QString name; // category
};

struct CategoryDance {
    qint64 danceId = 0;
    QString dance;
};

bool isFixedCategory(const QString &code);

// The competition's categories, by name.
std::vector<CategoryRow> listCategories(Database &db, int competitionId);

// Dances not in the category, by ascending id.
std::vector<CategoryDance> availableDances(Database &db, int competitionId, const QString &code);

// The category's dances in their order (equal positions in the order they
// were added).
std::vector<CategoryDance> categoryDances(Database &db, int competitionId, const QString &code);

// Whether `code` (compared upper-cased and without regard to case) is used by
// one of `codes`, skipping entry `skipIndex` (-1 skips none). An empty code
// counts as used.
bool categoryCodeUsed(const std::vector<QString> &codes, const QString &code, int skipIndex);

enum class CategorySave { Saved, CodeUsed, Fixed, NotFound, ChangesEventKind };

// What the window says for ChangesEventKind.
inline constexpr const char *kPremiershipCodeMessage =
    "Events use this category, and the code PS decides whether they are premierships or graded events. "
    "Move the events to another category before changing the code to or from PS.";

// Adds a category; the code is stored upper-cased, the name as typed.
// CodeUsed (nothing written) when the code is empty or stored already.
CategorySave insertCategory(Database &db, int competitionId, const QString &code, const QString &name);

// Changes a category's code and name. A new code takes the category's dances
// and the events that named the old code with it, so nothing is left behind.
// A change to or from "PS" (premiership) while events name the old code would
// turn them into graded events or premierships: ChangesEventKind, nothing written.
CategorySave updateCategory(Database &db, int competitionId, const QString &oldCode, const QString &code,
                            const QString &name, tr::scrut::Retotals *told = nullptr);

// Deletes a category and its dances; events that name it keep the code.
// False (nothing deleted) for a fixed category.
bool deleteCategory(Database &db, int competitionId, const QString &code, tr::scrut::Retotals *told = nullptr);

// Each change below renumbers the category's dances to their list positions
// 0, 1, 2, ..., so the stored order is always the order shown. A dance put in
// or taken out (and a category deleted, or its code changed) totals every
// event of the category again in the same transaction
// (tr::scrut::Retotal_Category_Events), so every result counts the dances the
// category holds now; an event that can't be totalled loses its placings and
// is told in `told`.

// Appends a dance; returns its position, or -1 when the category is fixed or
// already holds the dance.
int addCategoryDance(Database &db, int competitionId, const QString &code, qint64 danceId, tr::scrut::Retotals *told = nullptr);

// Removes a dance; false when the category is fixed or did not hold it.
bool removeCategoryDance(Database &db, int competitionId, const QString &code, qint64 danceId,
                         tr::scrut::Retotals *told = nullptr);

// Swaps a dance with its neighbour above (step -1) or below (step +1);
// returns its new position, or -1 when there is nothing to move.
int moveCategoryDance(Database &db, int competitionId, const QString &code, qint64 danceId, int step);

} // namespace tr::setup
