#pragma once
// What the two results exporters share: the events a user can tick, the
// hidden letters, escaping, the folder and file-name rules and the writing
// of one page.

#include "platform/Database.h"
#include "platform/Failure.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tr::publishing {

// The competition the pages are about.
struct Competition {
    int id = 0;
    QString name;
    QString date;
};

// One event of the tick list: its code, the text of its check box and its
// category, whose kind tr::app::Event_Kind tells.
struct EventChoice {
    QString code;
    QString label;
    QString category;
};

// The events of a competition in the order of their labels. The results
// pages label an event by its championship title, a blank and its name; the
// web site by its name alone. The line-up sheets and the trophy wizard list
// it by its name, a blank and its title, ordered by title, then name.
enum class EventLabel { TitleAndName, NameOnly, NameAndTitle };
std::vector<EventChoice> Load_Events(tr::Database &db, int competitionId, EventLabel label);

// The hidden letters: one lower-case letter a to z per call. Tests fix it.
using LetterSource = std::function<QChar()>;
QChar Random_Letter();

// "<SPAN class=no>" text "</SPAN>".
QString Hidden_Span(const QString &text);

// A database value made safe inside a page: composed (NFC), so that the page
// writes one reference per character as shown, and
// & < > and " made entities. Entries come from files and an online service,
// so no value is trusted.
QString Html_Escape(const QString &text);
// A stored value as a page shows it, escaped; NULL is the empty text.
QString Html_Value(const QVariant &value);

// A page or folder that could not be written; what() says why.
class PublishError : public Failure {
public:
    explicit PublishError(const QString &message) : Failure(message) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Whether a competition's folder keeps every "&" of its name.
enum class Ampersands { Kept, Dropped };

// The competition's folder under `htmlFolder` (the "Html" folder): the
// competition name by the file-name rule (tr::safeFileName), and without
// "&" when `ampersands` says so (the results pages' folder). Throws
// PublishError when nothing usable is left of the name.
QString Competition_Folder(const QString &htmlFolder, const QString &competitionName,
                           Ampersands ampersands = Ampersands::Kept);

// The file name of an event's page: the event code by the file-name rule,
// then `suffix` (".htm", "c.htm", "s.htm").
QString Page_File(const QString &code, const QString &suffix);

// A link's target for a file of the site: percent-encoded (UTF-8 bytes, as a
// browser resolves a file name) wherever a character would end or change an
// unquoted attribute or a relative address; other characters stay as they
// are, so a plain file name is its own link.
QString Link_Target(const QString &file);

// Writes one page: the whole text and CR LF, in plain ASCII with a character
// reference for every other character (tr::encodeHtml). Throws
// tr::FileWriteError (the path and the system's cause) when it can't be
// written.
void Write_Page(const QString &path, const QString &text);

// One file that failed while the others were written, or an event whose rows
// the index pages lack.
struct PageFailure {
    QString page;      // the file name; for index rows, the event code
    QString reason;    // why, once: the system's cause of a failed write
    bool file = true;  // false: the event's rows of the index pages
};

// What a run wrote and what it could not.
struct ExportReport {
    QString folder;          // the competition folder
    QStringList written;     // file names, in writing order
    std::vector<PageFailure> failures;
    // What the user can do about them (make room on a full disk), each once.
    QStringList notes;
    // Whose each file name of the run is: an event's code, or the site's own
    // file (no code). Keyed case-folded: the folder may be copied to a file
    // system that ignores case, and codes are compared without regard to it.
    std::map<QString, std::optional<QString>> owners;
};

// What the user reads when a run ends. Every file written: "HTML files
// created in directory: " and the folder. Otherwise "There was an error
// during HTML creation", how many of how many files were not written and
// which, each cause once after the files it stopped, and the index rows
// missing; no "created".
QString Export_Summary(const ExportReport &report);

// Starts a run: the competition's folder under baseFolder's "Html" folder,
// made when missing; `siteFiles` (the index, the style sheet) are the run's
// own, and no event's page takes their names. The folder's name is as
// Competition_Folder makes it. Throws PublishError when the folder can't be
// made or named.
ExportReport Start_Export(const QString &baseFolder, const QString &competitionName,
                          const QStringList &siteFiles, Ampersands ampersands = Ampersands::Kept);

// Builds one page and writes it into the run's folder. A page that can't be
// built or written goes into the failures, and the run goes on. True when it
// was written.
bool Write_Export_Page(ExportReport &report, const QString &file, const std::function<QString()> &build);

// The same for an event's page, Page_File(code, suffix). A code that leaves
// nothing to name a file fails that page alone, and so does a page whose name
// another event's page or the site's own file has in this run: it is never
// written over that one, and the failure names both events. True when the
// page was written: only then may the index link to it.
bool Write_Event_Page(ExportReport &report, const QString &code, const QString &suffix,
                      const std::function<QString()> &build);

// Two queries both exporters run, bound with the competition id and the
// event code.
// The event's dance placings: competitor_id, forename, surname, placing,
// tie, dance_id, dance; dance by dance, best first. The numeric placing, not
// a text of the same name: the number settles ties.
inline constexpr const char *kDancePlacingsSql =
    "SELECT c.competitor_id, c.forename, c.surname, d.placing, d.tie, d.dance_id, da.dance "
    "FROM overall_dance_results d, competitors c, dances da WHERE c.competition_id = ?1 AND d.group_id = ?2 "
    "AND d.competition_id = ?1 AND c.competitor_id = d.competitor_id AND d.points > 0 "
    "AND d.dance_id = da.dance_id "
    "ORDER BY d.dance_id, d.points DESC, d.placing, c.competitor_id";
// The event's dancers placed sixth or better in a judge's placings:
// competitor_id, forename, surname, by number.
inline constexpr const char *kPlacedCompetitorsSql =
    "SELECT DISTINCT c.competitor_id, c.forename, c.surname FROM competitors c, dance_results o "
    "WHERE o.competition_id = ? AND c.competition_id = o.competition_id "
    "AND o.competitor_id = c.competitor_id AND o.group_id = ? AND o.placing <= 6 ORDER BY 1";

// Called with i = 1 to n as the events of the list are passed.
using Progress = std::function<void(int i, int n)>;

} // namespace tr::publishing
