#pragma once
// Online entries: the service's settings on this computer, the competition's
// registration settings, the request that has the service prepare its
// entries file, the FTP download of that file, reading it, finding the
// entries not yet stored and storing them. No widgets here.

#include "entries/Competitors.h"
#include "platform/Database.h"
#include "platform/Failure.h"
#include "platform/Ftp.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tr::entries {

// --- The service -----------------------------------------------------------

// Per-user settings store, section "OnlineEntries". The host serves both the
// web page and the files; user name and password are the file server's.
// Nothing here has a built-in account: until they are set the download
// is refused with kServiceNotSetUp.
inline constexpr const char *kOnlineSettingsGroup = "OnlineEntries";
inline constexpr const char *kOnlineHostKey = "Host";
inline constexpr const char *kOnlineWebPortKey = "WebPort";
inline constexpr const char *kOnlineFtpPortKey = "FtpPort";
inline constexpr const char *kOnlineFtpUserKey = "FtpUser";
inline constexpr const char *kOnlineFtpPasswordKey = "FtpPassword";

struct OnlineService {
    QString host;
    int webPort = 80;
    int ftpPort = 21;
    QString ftpUser;
    QString ftpPassword; // never logged or shown
    int connectTimeoutMs = 15000;
    int operationTimeoutMs = 30000;

    bool configured() const { return !host.trimmed().isEmpty() && !ftpUser.isEmpty() && !ftpPassword.isEmpty(); }
};

OnlineService readOnlineService();
// The settings files the service's values were read from, for the messages
// that ask to check them; the user's own, where they go, while none holds any.
QString onlineSettingsLocation();
QString serviceNotSetUpMessage();
// A failure of the request or the transfer in its own words, then what to
// check: the service's settings on this computer and that its server runs.
QString withWhatToCheck(const QString &failure);

// The page that has the service prepare a competition's entries file.
QUrl entriesRequestUrl(const OnlineService &service, int registrationId);

// --- The competition's settings ---------------------------------------------

struct RegistrationSettings {
    int id = 0; // 0 when NULL or not a whole number within -32768..32767
    QString key;
    QString email;
    // A download needs all three.
    bool complete() const { return id != 0 && !key.isEmpty() && !email.isEmpty(); }
};

RegistrationSettings registrationSettings(Database &db, int competitionId);

// Data folder + "Registrations".
QString registrationsFolder(const QString &dataFolder);
// The remote and local name of the entries file: the id followed by ".csv".
QString entriesFileName(int registrationId);
// Where the entries file of that id is kept: always inside the Registrations folder.
QString entriesFilePath(const QString &dataFolder, int registrationId);

// --- Fetching ---------------------------------------------------------------

enum class FetchStatus {
    ServiceNotSetUp, // host, user or password missing on this computer; nothing sent
    NotSetUp,        // the competition lacks its id, key or e-mail ("Err 1")
    RequestFailed,   // the service's page did not answer, or answered 400 or above
    Cancelled,       // the cancel flag stopped it; nothing local or remote changed
    Done,            // the download step ran (see `downloaded`)
};

// What a download does with the local copy of the entries file.
enum class LocalCopy {
    Replace, // every entry in it is stored already
    AddTo,   // it holds entries not yet loaded: the download's lines are added to it
};

struct FetchResult {
    FetchStatus status = FetchStatus::NotSetUp;
    int registrationId = 0;
    QString entriesPath;  // set when the download step ran
    bool downloaded = false;
    // Lines of the local copy that came before this download: they follow
    // the heading, ahead of the downloaded ones (see addEntryLines).
    int earlierLines = 0;
    // After a failed request: why ("HTTP status 500", "Timeout was reached").
    QString requestError;
    // After a failed transfer: the failure recorded by it, or empty when
    // none was (for example no file on the server).
    QString ftpError;
    // The failure was this computer's (writing the local copy), not the
    // server's or the connection's.
    bool localFailure = false;
};

// An entries file larger than this is refused before it replaces anything.
inline constexpr qint64 kMaxEntriesFileBytes = 20 * 1024 * 1024;

struct FetchCallbacks {
    std::function<void(int)> progress;        // the window's progress values
    Ftp::ProgressHandler transfer;            // during the transfer
    // While set, the request, the wait and the transfer stop at the next
    // chance. May be set from another thread.
    const std::atomic<bool> *cancel = nullptr;
};

// The request with the competition's registration id (0 when it has none),
// a wait while the service writes the file, then, when the competition's
// settings are complete and the service answered with a status below 400,
// the download into the Registrations folder through `ftp` (set up by the
// caller: mode and transfer type) and the deletion of the server's copy once
// it has been received whole and is on this computer's disk. A local copy
// whose entries are not all loaded is never replaced: `local` AddTo adds the
// download's lines to it. Touches no database: it may run on a thread
// of its own, with the callbacks called on that thread.
FetchResult fetchEntriesFile(const RegistrationSettings &settings, LocalCopy local, const QString &dataFolder,
                             const OnlineService &service, Ftp &ftp, const FetchCallbacks &callbacks = {});

// registrationSettings and what the local copy holds, then fetchEntriesFile.
FetchResult fetchOnlineEntries(Database &db, int competitionId, const QString &dataFolder,
                               const OnlineService &service, Ftp &ftp, const FetchCallbacks &callbacks = {});

// --- The entries file -----------------------------------------------------

// One entry as the preview shows it: every field as sent, apostrophes kept;
// a name sent all in lower case gets its first letter upper-cased.
struct OnlineEntry {
    QString firstname;
    QString lastname;
    QString tel;
    QString age;
    QString teacher;
    QString addr1;
    QString addr2;
    QString city;
    QString state;
    QString zip;
    QString country;
    QString events;
    QString fee;
    QString txn;
    int line = 0; // line number in the file, the heading being line 1

    // In preview column order ("Firstname" .. "Txn").
    QStringList cells() const;
};

// Fields of an entry line and the ones read.
inline constexpr int kEntryFieldCount = 24;

struct EntriesFile {
    std::vector<OnlineEntry> entries;
    // Lines that hold text but fewer than 24 fields: not entries, so the user
    // is told rather than the line being taken for one.
    std::vector<int> badLines;
};

// Reads the file's bytes: UTF-8 when valid, else Windows-1252; lines end in
// LF or CR LF; the first line is the heading; blank lines are passed over.
EntriesFile parseEntriesFile(const QByteArray &bytes);
// Nothing when the file can't be read.
std::optional<EntriesFile> readEntriesFile(const QString &path);

// The local copy with the lines of a newer download added: the copy's
// heading and lines, then each downloaded line (its heading left out) that
// the copy doesn't hold already, CR LF after each, as UTF-8. `earlierLines`
// receives the number of the copy's own lines after its heading.
QByteArray addEntryLines(const QByteArray &localCopy, const QByteArray &downloaded, int *earlierLines = nullptr);

// The preview's headings and widths in twips (0: hidden; -1: as designed).
QStringList previewHeadings();
std::vector<int> previewWidths();

// The entries not yet stored in the competition: a stored competitor with
// the same transaction id (when the entry has one), or with the same
// forename and surname (case as the database compares it, tr::noCaseKey, and
// apostrophes ignored), holds it already.
// Entries are not compared with each other.
std::vector<OnlineEntry> newEntries(Database &db, int competitionId, const std::vector<OnlineEntry> &entries);

// The entries of the local copy at `path` not yet stored (none when there
// is no copy).
std::vector<OnlineEntry> entriesNotLoaded(Database &db, int competitionId, const QString &path);
// Replace when every entry of the local copy is stored (or there is none).
LocalCopy localCopyFor(Database &db, int competitionId, const QString &path);

// Competitor numbers run from 1 to 32767.
inline constexpr int kLowestNumber = 1;
inline constexpr int kHighestNumber = 32767;

// The number proposed for the first of `count` new entries: one below the
// lowest stored number (600 when the competition has no competitors) while
// all `count` fit below it, counting down; otherwise one above the highest
// while they fit there, counting up; otherwise the top of the highest gap
// between stored numbers that holds them all, counting down.
qlonglong proposedNumber(Database &db, int competitionId, int count = 1);

// The "Events" text as event codes: surrounding spaces dropped, split at
// every single space, so two spaces in a row give an empty code.
QStringList entryEventCodes(const QString &events);

// The competitor an entry becomes: town "City, Country" with a country of
// "GB" made "UK" (the whole value only: "GBR" stays),
// event codes upper-cased in group_id1.. (empty text in unused places).
// Throws LoadError when the entry has more than eight event codes.
CompetitorRecord recordFromEntry(const OnlineEntry &entry, int number, const QString &dateReceived);

class LoadError : public Failure {
public:
    LoadError(const QString &entry, const QString &reason);
    QString entry() const { return entry_; }
    QString reason() const { return reason_; }

private:
    QString entry_;
    QString reason_;
};

// A first number that can't give every entry a number: the user's to put
// right, so the window shows the reason alone.
class NumbersRefused : public LoadError {
public:
    explicit NumbersRefused(const QString &reason);
};

// The numbers `count` new entries take from `first`: counting down when that
// whole run is free in the competition and stays at 1 or above, counting up
// otherwise. Throws NumbersRefused, naming the upward run and why, when one
// of its numbers is below 1, above 32767 or taken in the competition.
std::vector<int> entryNumbers(Database &db, int competitionId, int first, int count);

// The numbers a load gave, for the message after it: "number 109",
// "numbers 200 to 198"; empty for none.
QString numbersGiven(const std::vector<int> &numbers);

// An entry whose event codes include some the competition holds no event
// for, with those codes (as they would be stored).
struct UnknownEvents {
    QString dancer; // "Firstname Lastname"
    QStringList codes;
};
// Entries with an empty first name are not loaded and not listed.
std::vector<UnknownEvents> unknownEvents(Database &db, int competitionId, const std::vector<OnlineEntry> &entries);

// What the load does with an event code the competition holds no event for.
enum class UnknownEventCodes {
    Refuse,  // LoadError: nothing is stored
    LeaveOut // the dancer is stored without that event
};

// Stores the entries with the numbers entryNumbers gives from `firstNumber`
// (the number box's text), in one transaction, every number checked before
// anything is written: all are stored, or, on the first entry that can't be
// (a number box without a whole number, a number that can't serve
// (NumbersRefused), an empty or non-numeric age or fee, more than eight
// events, an unknown event code unless left out, a refused value), none is
// and LoadError says which and why. Entries with an empty first name are
// passed over and use no number. Returns the numbers given, in the order
// of the entries stored. The events they join are totalled again
// (saveCompetitor); one that can't be is told in `told`.
std::vector<int> loadEntries(Database &db, int competitionId, const std::vector<OnlineEntry> &entries,
                const QString &firstNumber, const QString &dateReceived,
                UnknownEventCodes unknown = UnknownEventCodes::Refuse, tr::scrut::Retotals *told = nullptr);

} // namespace tr::entries
