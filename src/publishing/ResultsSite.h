#pragma once
// The results web site: a style sheet, a results index with every chosen
// event's winners, a competitor-listings index and, per chosen event, its
// results page, its competitor listing and (championships) its dance
// statistics. Reads the result and entry tables only.

#include "publishing/Publishing.h"

namespace tr::publishing {

// Writes default.css, the chosen events' pages, index.htm and
// competitors.htm into `dataFolder` + "Html/" + the cleaned competition
// name, creating the folders. Events are passed in list order; codes not in
// the list are ignored. A page that can't be built or written is reported in
// the result and the other pages are still written. Throws PublishError when
// the competition folder can't be named or created.
ExportReport Write_Results_Site(tr::Database &db, const Competition &competition, const QStringList &chosenCodes,
                                const QString &dataFolder, const LetterSource &letters = Random_Letter,
                                const Progress &progress = {});

// The single line of default.css.
QString Default_Css();
// The text that opens every page of the site.
QString Page_Header(const Competition &competition);
// The label of an event placing on the statistics page ("1st" to "6th");
// empty for any other placing.
QString Placing_Name(qint64 placing);

} // namespace tr::publishing
