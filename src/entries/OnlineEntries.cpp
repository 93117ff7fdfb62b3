/*
 * Fetches a competition's online entries and loads them as competitors. Service settings come from
 * QSettings; the service's page is requested so it prepares a file, and after a fixed wait the
 * tab-separated entries file is downloaded over FTP into the data folder's Registrations folder.
 * When a local copy still holds entries not yet loaded, the download is merged into it rather than
 * replacing it. The file is then parsed, entries already stored (by transaction id or name) are
 * filtered out, a free run of competitor numbers is chosen, and each entry is inserted inside one
 * transaction. The usual order of calls is fetchOnlineEntries, then entriesNotLoaded, then
 * unknownEvents, then loadEntries.
 */
#include "entries/OnlineEntries.h"

#include "platform/CheckedFile.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Http.h"
#include "platform/Pause.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QUrlQuery>

#include <algorithm>

namespace tr::entries {

namespace {

// The path asked of the web host; entriesRequestUrl adds the registration id as the compid query
// item.
const char *kRequestPath = "/tallyreel/onlinereg/online_entries.php";
// The number proposedNumber offers for a competition with no competitors, when the whole run fits
// at or below it.
constexpr int kFirstNumber = 600;
// The service writes the entries file while we wait.
constexpr int kPrepareWaitMs = 3000;

// Every settings read here goes through this one store, so readOnlineService and
// settingsStore().fileName() refer to the same place.
QSettings settingsStore() { return QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")); }

// The group and the name joined by a slash, as QSettings addresses a key inside a group.
QString key(const char *name) { return QLatin1String(kOnlineSettingsGroup) + QLatin1Char('/') + QLatin1String(name); }

// A value that isn't a number, or lies outside 1 to 65535, gives the fallback: "8080" gives 8080,
// while "abc" or "70000" give the fallback.
int portSetting(const QSettings &s, const char *name, int fallback) {
    bool ok = false;
    const int port = s.value(key(name)).toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : fallback;
}

// Removes every apostrophe, so "O'Brien" becomes "OBrien".
QString withoutApostrophes(const QString &text) {
    QString out = text;
    out.remove(QLatin1Char('\''));
    return out;
}

// Only the first character changes: "mcDonald" becomes "McDonald", and an empty text stays empty.
QString firstLetterUpper(const QString &text) {
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

// How names are compared with the stored ones: case as the database compares
// it (tr::noCaseKey) and apostrophes ignored, so a stored O'Brien and an
// entry's OBRIEN are the same dancer.
QString nameKey(const QVariant &forename, const QVariant &surname) {
    // The U+001F separator keeps the two names apart, so forename "Ann" with surname "Lee" and
    // forename "AnnL" with surname "ee" give different keys.
    return tr::noCaseKey(withoutApostrophes(forename.toString())) + QChar(0x1f) +
           tr::noCaseKey(withoutApostrophes(surname.toString()));
}

// Trimmed, so an entry with only a last name has no leading blank.
QString entryLabel(const OnlineEntry &e) { return (e.firstname + QLatin1Char(' ') + e.lastname).trimmed(); }

} // namespace

// --- The service ------------------------------------------------------------

OnlineService readOnlineService() {
    // Only the host is trimmed; the user name and password are used exactly as stored.
    const QSettings s = settingsStore();
    OnlineService out;
    out.host = s.value(key(kOnlineHostKey)).toString().trimmed();
    out.webPort = portSetting(s, kOnlineWebPortKey, 80);
    out.ftpPort = portSetting(s, kOnlineFtpPortKey, 21);
    out.ftpUser = s.value(key(kOnlineFtpUserKey)).toString();
    out.ftpPassword = s.value(key(kOnlineFtpPasswordKey)).toString();
    return out;
}

QString onlineSettingsLocation() {
    // The files the values were read from (a system-wide one too); the
    // user's own, where they go, while none holds any.
    QStringList files;
    // Each key is looked up, and a file is listed once even when it holds several of them.
    for (const char *name : {kOnlineHostKey, kOnlineFtpUserKey, kOnlineFtpPasswordKey, kOnlineWebPortKey,
                             kOnlineFtpPortKey})
        if (const QString file = settingsFileHolding(key(name)); !file.isEmpty() && !files.contains(file))
            files << file;
    // Several files are joined with " and ".
    return files.isEmpty() ? settingsStore().fileName() : files.join(QStringLiteral(" and "));
}

QString serviceNotSetUpMessage() {
    // What is missing goes in the user's own file, never a system-wide one,
    // which every account can read: the password above all.
    const QString own = settingsFileName();
    QStringList elsewhere;
    // One phrase for each key found in a file other than the user's own, so the message shows
    // where each value currently comes from.
    for (const char *name : {kOnlineHostKey, kOnlineFtpUserKey, kOnlineFtpPasswordKey, kOnlineWebPortKey,
                             kOnlineFtpPortKey})
        if (const QString file = settingsFileHolding(key(name)); !file.isEmpty() && file != own)
            elsewhere << QStringLiteral("%1 is read from %2").arg(QLatin1String(name), file);
    // Lines end in CR LF, as in the other messages built here.
    QString text = QStringLiteral("The online entries service is not set up on this computer.\r\n"
                                  "Its host, user name and password go in your own settings file ") +
                   own +
                   QStringLiteral(",\r\nsection [OnlineEntries], keys Host, FtpUser and FtpPassword "
                                  "(and WebPort or FtpPort when the service uses other ports). The password "
                                  "always goes there: no other account can read that file.");
    if (!elsewhere.isEmpty())
        text += QStringLiteral("\r\n") + elsewhere.join(QStringLiteral("; ")) + QLatin1Char('.');
    return text;
}

QString withWhatToCheck(const QString &failure) {
    // The advice follows the failure after a blank line.
    return failure + QStringLiteral("\r\n\r\nCheck the online entries settings in ") + onlineSettingsLocation() +
           QStringLiteral(", section [OnlineEntries]: Host, FtpUser and FtpPassword (and WebPort or FtpPort when the "
                          "service uses other ports); and check that the service's server is running.");
}

// Always plain http. The port is set only when it differs from 80, so the default gives no ":80"
// in the URL.
QUrl entriesRequestUrl(const OnlineService &service, int registrationId) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(service.host.trimmed());
    if (service.webPort != 80)
        url.setPort(service.webPort);
    url.setPath(QLatin1String(kRequestPath));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("compid"), QString::number(registrationId));
    url.setQuery(query);
    return url;
}

// --- The competition's settings ---------------------------------------------

RegistrationSettings registrationSettings(Database &db, int competitionId) {
    RegistrationSettings out;
    // When the competition has no row, the defaults of RegistrationSettings are returned.
    const auto row = db.queryOne(QStringLiteral("SELECT registration_id, registration_key, registration_email "
                                                "FROM competitions WHERE competition_id = ?"),
                                 {competitionId});
    if (!row)
        return out;
    out.email = (*row)[QStringLiteral("registration_email")].toString();
    out.key = (*row)[QStringLiteral("registration_key")].toString();
    // An id that is not a whole number in range counts as no id.
    out.id = toWholeNumber16((*row)[QStringLiteral("registration_id")].toString()).value_or(0);
    return out;
}

QString registrationsFolder(const QString &dataFolder) {
    // With entriesFilePath, registration id 42 gives <dataFolder>/Registrations/42.csv, with
    // safeFileName applied to the name.
    return joinPath(dataFolder, QStringLiteral("Registrations"));
}

QString entriesFileName(int registrationId) { return QString::number(registrationId) + QStringLiteral(".csv"); }

QString entriesFilePath(const QString &dataFolder, int registrationId) {
    return joinPath(registrationsFolder(dataFolder), safeFileName(entriesFileName(registrationId)));
}

// --- Fetching ---------------------------------------------------------------

namespace {

// The service's wait, in steps short enough for a cancel to end it soon.
bool waitUnlessCancelled(int ms, const std::atomic<bool> *cancel) {
    // The wait runs in 50 ms slices, so a cancel set during it is noticed within one slice; 3000
    // ms takes 60 slices. False means the wait was cancelled, including a cancel during the last
    // slice.
    constexpr int kStep = 50;
    for (int waited = 0; waited < ms; waited += kStep) {
        if (cancel && cancel->load())
            return false;
        // qMin shortens the last slice when the wait isn't a multiple of 50: 120 ms runs as 50, 50
        // and 20.
        tr::pause(qMin(kStep, ms - waited), false);
    }
    return !(cancel && cancel->load());
}

} // namespace

// The steps run in this order: check the service, request the page, wait, check the settings, then
// download over FTP. Once the download step is reached the status is Done even when nothing was
// downloaded; downloaded and ftpError then tell what happened, and a cancel overrides the status
// at the end.
FetchResult fetchEntriesFile(const RegistrationSettings &settings, LocalCopy local, const QString &dataFolder,
                             const OnlineService &service, Ftp &ftp, const FetchCallbacks &callbacks) {
    auto progress = [&](int value) {
        if (callbacks.progress)
            callbacks.progress(value);
    };
    FetchResult out;
    if (!service.configured()) {
        out.status = FetchStatus::ServiceNotSetUp;
        return out;
    }
    // Set before every later return, so even a failed or cancelled result names the id.
    out.registrationId = settings.id;

    // Only the page is asked for; its answer is not read, but a failure is
    // told: without it the service has prepared no new file.
    const HttpResponse answer =
        httpGet(entriesRequestUrl(service, settings.id), service.operationTimeoutMs, callbacks.cancel);
    if (answer.cancelled) {
        out.status = FetchStatus::Cancelled;
        return out;
    }
    // A failed request is reported only when the settings are complete; incomplete settings still
    // request and wait, then end as NotSetUp below.
    if (settings.complete() && !answer.succeeded()) {
        out.status = FetchStatus::RequestFailed;
        out.requestError = answer.failure();
        return out;
    }
    if (!waitUnlessCancelled(kPrepareWaitMs, callbacks.cancel)) {
        out.status = FetchStatus::Cancelled;
        return out;
    }
    progress(1);

    if (!settings.complete()) {
        out.status = FetchStatus::NotSetUp;
        return out;
    }
    out.status = FetchStatus::Done;
    progress(5);
    progress(6);
    const QString remote = entriesFileName(settings.id);
    out.entriesPath = entriesFilePath(dataFolder, settings.id);
    progress(7);

    // Counting failures beforehand means ftpError is filled only by a failure of this fetch, not
    // by one recorded earlier on the same Ftp object.
    const int failuresBefore = ftp.recordedFailures();
    ftp.setPort(service.ftpPort);
    ftp.setTimeouts(service.connectTimeoutMs, service.operationTimeoutMs);
    ftp.setFileTransferProgress(callbacks.transfer);
    ftp.setCancelFlag(callbacks.cancel);
    ftp.setMaxFileSize(kMaxEntriesFileBytes);
    // The directory is set only on a successful connection; the download below is still tried
    // unless the Ftp reports a cancel.
    if (ftp.OpenConnection(service.host, service.ftpUser, service.ftpPassword))
        ftp.SetFTPDirectory(QStringLiteral("/"));
    // Entries downloaded before and not yet loaded stay: the download goes
    // beside them and its lines are added to theirs.
    const bool addTo = local == LocalCopy::AddTo && QFileInfo(out.entriesPath).isFile();
    // The download then goes beside the copy, for example 42.csv.new, and is merged into 42.csv
    // below.
    const QString target = addTo ? out.entriesPath + QStringLiteral(".new") : out.entriesPath;
    if (!ftp.cancelled()) {
        makePrivateFolder(registrationsFolder(dataFolder));
        out.downloaded = ftp.FTPDownloadFile(target, remote);
    }
    // A cancel flag set after the download has finished does not count as a cancel.
    const bool cancelled = ftp.cancelled() || (callbacks.cancel && callbacks.cancel->load() && !out.downloaded);
    if (!out.downloaded && !cancelled && ftp.recordedFailures() > failuresBefore) {
        out.ftpError = ftp.GetLastErrorMessage();
        out.localFailure = ftp.lastFailureWasLocal();
    }
    if (addTo && out.downloaded) {
        // The earlier copy is opened first, so when it is open the file that failed is the fresh
        // one; the message names whichever could not be read.
        QFile earlier(out.entriesPath), fresh(target);
        if (!earlier.open(QIODevice::ReadOnly) || !fresh.open(QIODevice::ReadOnly)) {
            out.downloaded = false;
            out.ftpError = QStringLiteral("Unable to read ") + displayPath(earlier.isOpen() ? target : out.entriesPath);
            out.localFailure = true;
        } else {
            try {
                writeWholeFile(out.entriesPath, addEntryLines(earlier.readAll(), fresh.readAll(), &out.earlierLines));
            } catch (const FileWriteError &e) {
                out.downloaded = false;
                // The merged file was not written, so no earlier lines count.
                out.earlierLines = 0;
                out.ftpError = e.message();
                out.localFailure = true;
            }
        }
        fresh.close();
        // The .new file is removed whether or not the merge succeeded.
        QFile::remove(target);
    }
    progress(9);

    progress(8);
    // The server's copy goes only once we hold all of it.
    if (out.downloaded)
        ftp.DeleteFTPFile(remote);
    // The progress callback and the cancel flag are cleared, so later uses of the same Ftp object
    // neither report to nor read this fetch's callbacks.
    ftp.CloseConnection();
    ftp.setFileTransferProgress({});
    ftp.setCancelFlag(nullptr);
    // A cancel wins over any other status set above.
    if (cancelled)
        out.status = FetchStatus::Cancelled;
    return out;
}

FetchResult fetchOnlineEntries(Database &db, int competitionId, const QString &dataFolder,
                               const OnlineService &service, Ftp &ftp, const FetchCallbacks &callbacks) {
    // Checked here as well, so the database is not read when the service isn't set up.
    if (!service.configured()) {
        FetchResult out;
        out.status = FetchStatus::ServiceNotSetUp;
        return out;
    }
    const RegistrationSettings settings = registrationSettings(db, competitionId);
    // Decides before downloading whether the local copy is replaced or added to.
    const LocalCopy local = localCopyFor(db, competitionId, entriesFilePath(dataFolder, settings.id));
    return fetchEntriesFile(settings, local, dataFolder, service, ftp, callbacks);
}

// --- The entries file -----------------------------------------------------

QStringList OnlineEntry::cells() const {
    // The same order as previewHeadings and previewWidths: 14 cells, 14 headings, 14 widths.
    return {firstname, lastname, tel, age, teacher, addr1, addr2, city, state, zip, country, events, fee, txn};
}

EntriesFile parseEntriesFile(const QByteArray &bytes) {
    EntriesFile out;
    // Lines are split at LF and a trailing CR is dropped, so both LF and CR LF files are read.
    // Fields are separated by tabs.
    const QStringList lines = decodeText(bytes).split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) { // line 0 is the heading
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank lines are skipped without being listed as bad.
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < kEntryFieldCount) {
            // Lines are numbered from 1: index 1, the second line of the file, is recorded as 2.
            out.badLines.push_back(i + 1);
            continue;
        }
        // Values are bound, never made SQL text: the apostrophe of "d'Arcy" stays.
        auto field = [&](int index) { return f[index]; };
        OnlineEntry e;
        // Only the names get their first letter raised; every other field is kept as written.
        e.firstname = firstLetterUpper(field(1));
        e.lastname = firstLetterUpper(field(2));
        e.tel = field(4);
        e.age = field(5);
        e.teacher = field(7);
        e.addr1 = field(8);
        e.addr2 = field(9);
        e.city = field(10);
        e.state = field(11);
        e.zip = field(12);
        e.country = field(13);
        e.events = field(20);
        e.fee = field(21);
        e.txn = field(23);
        e.line = i + 1;
        out.entries.push_back(e);
    }
    return out;
}

// Nothing is returned only when the file can't be opened; parsing itself never fails, it only
// lists bad lines.
std::optional<EntriesFile> readEntriesFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseEntriesFile(f.readAll());
}

// The earlier copy's heading is kept unless it is empty, and all of its non-blank lines are kept
// as they stand. Fresh lines are added when they differ, after CR removal, from every line held so
// far. For example, earlier H, A, B and fresh H, B, C give H, A, B, C, with earlierLines set to 2.
QByteArray addEntryLines(const QByteArray &localCopy, const QByteArray &downloaded, int *earlierLines) {
    auto linesOf = [](const QByteArray &bytes) {
        QStringList out = decodeText(bytes).split(QLatin1Char('\n'));
        for (QString &l : out)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        return out;
    };
    const QStringList earlier = linesOf(localCopy);
    const QStringList fresh = linesOf(downloaded);
    QStringList out{earlier.value(0).isEmpty() ? fresh.value(0) : earlier.value(0)};
    QSet<QString> held;
    for (int i = 1; i < earlier.size(); ++i)
        if (!earlier[i].trimmed().isEmpty()) {
            out << earlier[i];
            held.insert(earlier[i]);
        }
    // The count of non-blank data lines taken from the earlier copy, without its heading.
    if (earlierLines)
        *earlierLines = int(out.size()) - 1;
    // The service may send an entry again; the copy holds it once.
    for (int i = 1; i < fresh.size(); ++i)
        if (!fresh[i].trimmed().isEmpty() && !held.contains(fresh[i])) {
            out << fresh[i];
            held.insert(fresh[i]);
        }
    // Every line, the last one included, ends in CR LF, and the result is encoded as UTF-8.
    return (out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QStringList previewHeadings() {
    return {QStringLiteral("Firstname"), QStringLiteral("Lastname"), QStringLiteral("Tel"),
            QStringLiteral("Age"),       QStringLiteral("Teacher"),  QStringLiteral("Addr1"),
            QStringLiteral("Addr2"),     QStringLiteral("City"),     QStringLiteral("State"),
            QStringLiteral("Zip"),       QStringLiteral("Country"),  QStringLiteral("Events"),
            QStringLiteral("Fee"),       QStringLiteral("Txn")};
}

// One width for each preview heading, in the same order.
std::vector<int> previewWidths() { return {-1, -1, -1, 500, -1, -1, -1, -1, -1, 1000, 750, 1200, 600, 0}; }

// An entry is new when neither its transaction id (apostrophes removed, case ignored) nor its name
// key matches a stored competitor of the competition. A stored row with an empty transaction id
// adds only its name.
std::vector<OnlineEntry> newEntries(Database &db, int competitionId, const std::vector<OnlineEntry> &entries) {
    QSet<QString> txns;
    QSet<QString> names;
    for (const Row &r : db.query(QStringLiteral("SELECT txnid, forename, surname FROM competitors "
                                                "WHERE competition_id = ?"),
                                 {competitionId})) {
        const QString txn = withoutApostrophes(r[0].toString());
        if (!txn.isEmpty())
            txns.insert(tr::noCaseKey(txn));
        names.insert(nameKey(r[1], r[2]));
    }
    std::vector<OnlineEntry> out;
    for (const OnlineEntry &e : entries) {
        // An entry without a transaction id is matched by its name only.
        // Earlier loads stored values without their apostrophes.
        const QString txn = withoutApostrophes(e.txn);
        const bool knownTxn = !txn.isEmpty() && txns.contains(tr::noCaseKey(txn));
        if (knownTxn || names.contains(nameKey(e.firstname, e.lastname)))
            continue;
        out.push_back(e);
    }
    return out;
}

std::vector<OnlineEntry> entriesNotLoaded(Database &db, int competitionId, const QString &path) {
    if (!QFileInfo(path).isFile())
        return {};
    const std::optional<EntriesFile> file = readEntriesFile(path);
    return file ? newEntries(db, competitionId, file->entries) : std::vector<OnlineEntry>{};
}

LocalCopy localCopyFor(Database &db, int competitionId, const QString &path) {
    // A copy that can't be read is kept too: it may hold entries.
    if (QFileInfo(path).isFile() && (!QFileInfo(path).isReadable() || !entriesNotLoaded(db, competitionId, path).empty()))
        return LocalCopy::AddTo;
    return LocalCopy::Replace;
}

// Numbers are handed out downward from the proposal. If numbers 700 to 750 are taken and count is
// 3, the proposal is 699 when 697 is still at or above kLowestNumber. With no room below, it is
// one past the highest stored number when the whole run fits under kHighestNumber.
qlonglong proposedNumber(Database &db, int competitionId, int count) {
    std::vector<qlonglong> taken;
    for (const Row &r : db.query(QStringLiteral("SELECT DISTINCT competitor_id FROM competitors WHERE competition_id = ? "
                                                "ORDER BY competitor_id"),
                                 {competitionId}))
        taken.push_back(r[0].toLongLong());
    // A count of 0 or less is treated as 1.
    const int n = qMax(count, 1);
    if (taken.empty())
        return n <= kFirstNumber ? kFirstNumber : kLowestNumber;
    // taken.front() - n >= kLowestNumber means front - 1 down to front - n all lie in range.
    if (taken.front() - n >= kLowestNumber)
        return taken.front() - 1;
    if (taken.back() + n <= kHighestNumber)
        return taken.back() + 1;
    // No room below or above: the highest gap between stored numbers that
    // holds the whole run, counting down from its top.
    for (size_t i = taken.size() - 1; i > 0; --i)
        if (taken[i] - taken[i - 1] - 1 >= n)
            return taken[i] - 1;
    return taken.back() + 1; // nowhere: the load says so
}

QStringList entryEventCodes(const QString &events) {
    // Only spaces are stripped, and splitting happens at single spaces, so "A1  B2" gives "A1",
    // "", "B2"; the empty code stands for a gap.
    QString t = events;
    while (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    if (t.isEmpty())
        return {};
    return t.split(QLatin1Char(' '));
}

LoadError::LoadError(const QString &entry, const QString &reason)
    : Failure(entry + QStringLiteral(": ") + reason), entry_(entry), reason_(reason) {}

NumbersRefused::NumbersRefused(const QString &reason) : LoadError(QStringLiteral("Number"), reason) {}

// A count of 0 or less gives no numbers. The run goes downward from first when all of it is free
// and in range; otherwise it goes upward. For example, with first 600 and count 3, free 598 to 600
// give 600, 599, 598. If 599 is taken the run becomes 600 to 602, and a taken 601 is then refused
// by name.
std::vector<int> entryNumbers(Database &db, int competitionId, int first, int count) {
    if (count <= 0)
        return {};
    QSet<qlonglong> taken;
    for (const Row &r : db.query(QStringLiteral("SELECT competitor_id FROM competitors WHERE competition_id = ?"),
                                 {competitionId}))
        taken.insert(r[0].toLongLong());
    const qlonglong f = first;
    // Downward, as numbers are handed out, wherever that whole run is free;
    // upward only when it isn't.
    bool down = f <= kHighestNumber && f - count + 1 >= kLowestNumber;
    // The loop stops at the first taken number, leaving down false.
    for (qlonglong n = f; down && n > f - count; --n)
        down = !taken.contains(n);
    const qlonglong last = down ? f - count + 1 : f + count - 1;
    const QString run = count == 1 ? QStringLiteral("the number %1").arg(f)
                                   : QStringLiteral("the numbers %1 to %2").arg(f).arg(last);
    const QString entries = count == 1 ? QStringLiteral("The new entry") : QStringLiteral("The %1 new entries").arg(count);
    auto refuse = [&](const QString &why) {
        // Every refusal proposes a start from proposedNumber for the same count.
        const qlonglong free = proposedNumber(db, competitionId, count);
        throw NumbersRefused(entries + QStringLiteral(" would take ") + run + QStringLiteral(", but ") + why +
                             QStringLiteral(".\r\nCompetitor numbers run from %1 to %2; %3 is free to start from.")
                                 .arg(kLowestNumber)
                                 .arg(kHighestNumber)
                                 .arg(free));
    };
    // The range is checked before taken numbers, so a run that is out of range is reported as such
    // even if numbers in it are also taken.
    if (qMin(f, last) < kLowestNumber)
        refuse(QStringLiteral("competitor numbers start at %1").arg(kLowestNumber));
    if (qMax(f, last) > kHighestNumber)
        refuse(QStringLiteral("competitor numbers end at %1").arg(kHighestNumber));
    std::vector<int> out;
    QStringList used;
    for (int i = 0; i < count; ++i) {
        const qlonglong n = down ? f - i : f + i;
        if (taken.contains(n))
            used << QString::number(n);
        out.push_back(int(n));
    }
    if (!used.isEmpty()) {
        // At most five numbers are named: seven taken give five of them followed by "and 2 more".
        constexpr qsizetype kNamed = 5;
        const QString named = used.mid(0, kNamed).join(QStringLiteral(", ")) +
                              (used.size() > kNamed ? QStringLiteral(" and %1 more").arg(used.size() - kNamed) : QString());
        refuse(named + (used.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are")) +
               QStringLiteral(" taken already in this competition"));
    }
    return out;
}

// Reports the first and last numbers as given, so a downward run reads "numbers 600 to 598".
QString numbersGiven(const std::vector<int> &numbers) {
    if (numbers.empty())
        return QString();
    if (numbers.size() == 1)
        return QStringLiteral("number %1").arg(numbers.front());
    return QStringLiteral("numbers %1 to %2").arg(numbers.front()).arg(numbers.back());
}

CompetitorRecord recordFromEntry(const OnlineEntry &entry, int number, const QString &dateReceived) {
    const QStringList codes = entryEventCodes(entry.events);
    // More than eight codes are refused, since a record has eight event places.
    if (codes.size() > 8)
        throw LoadError(entryLabel(entry), QStringLiteral("more than eight events"));
    CompetitorRecord rec;
    rec.competitorId = number;
    rec.forename = entry.firstname;
    rec.surname = entry.lastname;
    // Only a country that is "GB" as a whole: "GBR" or "NGB" keep their letters.
    const QString country = entry.country == QLatin1String("GB") ? QStringLiteral("UK") : entry.country;
    // The comma is always written: city "Leeds" with country "GB" gives "Leeds, UK".
    rec.town = entry.city + QStringLiteral(", ") + country;
    rec.age = entry.age;
    rec.fee = entry.fee;
    rec.dateReceived = dateReceived;
    rec.address1 = entry.addr1;
    rec.address2 = entry.addr2;
    rec.teacher = entry.teacher;
    rec.postcode = entry.zip;
    rec.txnid = entry.txn;
    // Codes are upper-cased, and places after the last code are filled with the empty text.
    for (size_t j = 0; j < rec.groups.size(); ++j)
        rec.groups[j] = j < size_t(codes.size()) ? codes[qsizetype(j)].toUpper() : QStringLiteral("");
    return rec;
}

namespace {

// An event code as stored that no event of the competition has. The empty
// code of two spaces in a row is a gap, not an event.
bool unknownEventCode(Database &db, int competitionId, const QString &code) {
    // The empty code is never unknown. Each other code costs one query on the competition's
    // age_groups.
    return !code.isEmpty() &&
           !db.queryOne(QStringLiteral("SELECT 1 FROM age_groups WHERE competition_id = ? AND competition_group_id = ?"),
                        {competitionId, code});
}

} // namespace

// Entries without a first name are skipped, as loadEntries skips them. Each entry lists an
// upper-cased code once, however often it appears.
std::vector<UnknownEvents> unknownEvents(Database &db, int competitionId, const std::vector<OnlineEntry> &entries) {
    std::vector<UnknownEvents> out;
    for (const OnlineEntry &e : entries) {
        if (e.firstname.isEmpty())
            continue;
        UnknownEvents u{entryLabel(e), {}};
        for (const QString &code : entryEventCodes(e.events))
            if (unknownEventCode(db, competitionId, code.toUpper()) && !u.codes.contains(code.toUpper()))
                u.codes << code.toUpper();
        if (!u.codes.isEmpty())
            out.push_back(u);
    }
    return out;
}

// The first number is parsed before anything else. Named entries are counted, the transaction is
// opened, and the whole number run is checked. Then each entry is checked, its codes filtered, and
// it is inserted. The commit comes only after every entry has been written.
std::vector<int> loadEntries(Database &db, int competitionId, const std::vector<OnlineEntry> &entries,
                             const QString &firstNumber, const QString &dateReceived, UnknownEventCodes unknown,
                             tr::scrut::Retotals *told) {
    const std::optional<int> first = typedWhole16(firstNumber);
    if (!first)
        throw LoadError(QStringLiteral("Number"),
                        QStringLiteral("'%1' is not a whole number from -32768 to 32767").arg(firstNumber));
    // Age and fee must hold numbers: an empty one is refused, not stored as nothing.
    auto requireNumber = [](const OnlineEntry &e, const QString &value, const char *what) {
        if (value.trimmed().isEmpty())
            throw LoadError(entryLabel(e), QStringLiteral("no %1").arg(QLatin1String(what)));
    };
    // Only entries with a first name take a number; numbers is indexed by loaded, so skipped
    // entries use none.
    const int count = int(std::count_if(entries.begin(), entries.end(),
                                        [](const OnlineEntry &e) { return !e.firstname.isEmpty(); }));
    Transaction tx(db);
    // Every number is checked before the first row is written.
    const std::vector<int> numbers = entryNumbers(db, competitionId, *first, count);
    int loaded = 0;
    for (const OnlineEntry &e : entries) {
        if (e.firstname.isEmpty())
            continue;
        const int next = numbers[size_t(loaded)];
        // Checked per entry, so a blank age on the third entry throws after the first two have
        // been written inside the transaction.
        requireNumber(e, e.age, "age");
        requireNumber(e, e.fee, "fee");
        CompetitorRecord rec = recordFromEntry(e, next, dateReceived);
        // Known codes keep their order; the places of left-out ones close up.
        QStringList kept;
        // Empty codes are not unknown, so gaps keep their places. With Skip, the codes A, "", X, B
        // with X unknown become A, "", B, followed by empty places.
        for (const QVariant &group : rec.groups) {
            const QString code = group.toString();
            if (!unknownEventCode(db, competitionId, code))
                kept << code;
            else if (unknown == UnknownEventCodes::Refuse)
                throw LoadError(entryLabel(e), QStringLiteral("no event has the code ") + code);
        }
        for (size_t j = 0; j < rec.groups.size(); ++j)
            rec.groups[j] = j < size_t(kept.size()) ? kept[qsizetype(j)] : QStringLiteral("");
        try {
            // Insert, where a file import replaces: a number taken since the check makes the
            // database refuse, and the message names that number.
            saveCompetitor(db, competitionId, rec, SaveMode::Insert, told);
        } catch (const DbError &err) {
            throw LoadError(entryLabel(e), QStringLiteral("number %1: %2").arg(next).arg(err.message()));
        }
        ++loaded;
    }
    tx.commit();
    // Returns the numbers in the order they were given out, for numbersGiven.
    return numbers;
}

} // namespace tr::entries
