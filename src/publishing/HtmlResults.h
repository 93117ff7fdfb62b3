#pragma once
// The HTML results pages: a style sheet, an index of the chosen events with
// their winners and one page per chosen event, for the venue's screen or a
// web site. Reads the result tables only.

#include "publishing/Publishing.h"

namespace tr::publishing {

// Writes main.css, every chosen event's page (code + ".htm") and index.htm
// into `baseFolder` + "Html/" + the cleaned competition name, creating the
// folders. Events are passed in list order; codes not in the competition's
// list are ignored. A page that can't be built or written is reported in the
// result and the other pages are still written. Throws PublishError when the
// competition folder can't be named or created (nothing is written then).
ExportReport Write_Html_Results(tr::Database &db, const Competition &competition, const QStringList &chosenCodes,
                                const QString &baseFolder, const LetterSource &letters = Random_Letter,
                                const Progress &progress = {});

// The single line of main.css.
QString Main_Css();

} // namespace tr::publishing
