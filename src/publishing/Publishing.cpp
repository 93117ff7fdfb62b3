#include "publishing/Publishing.h"

#include "app/Helpers.h"
#include "platform/CheckedFile.h"
#include "platform/Failure.h"
#include "platform/Folders.h"
#include "platform/NumberFormat.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace tr::publishing {

std::vector<EventChoice> Load_Events(tr::Database &db, int competitionId, EventLabel label) {
    std::vector<EventChoice> out;
    if (label == EventLabel::NameAndTitle) {
        for (const tr::Row &r : db.query(QStringLiteral("SELECT competition_group_id, age_group, championship_title, "
                                                        "category FROM age_groups WHERE competition_id = ? "
                                                        "ORDER BY championship_title, age_group"),
                                         {competitionId}))
            out.push_back({r[0].toString(), r[1].toString() + QLatin1Char(' ') + r[2].toString(), r[3].toString()});
        return out;
    }
    // Built with ifnull: an event without a championship title still has a
    // label, starting with the blank, and sorts first.
    const QString sql = label == EventLabel::TitleAndName
        ? QStringLiteral("SELECT competition_group_id, ifnull(championship_title, '') || ' ' || ifnull(age_group, '') "
                         "AS label, category FROM age_groups WHERE competition_id = ? "
                         "ORDER BY label COLLATE NOCASE, group_id")
        : QStringLiteral("SELECT competition_group_id, ifnull(age_group, '') AS label, category FROM age_groups "
                         "WHERE competition_id = ? ORDER BY age_group, group_id");
    for (const tr::Row &r : db.query(sql, {competitionId}))
        out.push_back({r[0].toString(), r[1].toString(), r[2].toString()});
    return out;
}

QChar Random_Letter() { return QChar(char16_t(tr::app::Random_Int(122, 97))); }

QString Hidden_Span(const QString &text) {
    return QStringLiteral("<SPAN class=no>") + text + QStringLiteral("</SPAN>");
}

QString Html_Escape(const QString &text) {
    // Composed here, value by value: composed as a whole page, a name that
    // starts with a combining mark could join the ">" before it.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(composed.size());
    for (QChar c : composed) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString Html_Value(const QVariant &value) { return Html_Escape(tr::formatValue(value)); }

QString Competition_Folder(const QString &htmlFolder, const QString &competitionName, Ampersands ampersands) {
    QString name = competitionName;
    if (ampersands == Ampersands::Dropped)
        name.remove(QLatin1Char('&'));
    const QString folder = tr::fileInFolder(htmlFolder, name);
    if (folder.isEmpty())
        throw PublishError(QStringLiteral("The competition name \"%1\" can't be used as a folder name.")
                               .arg(competitionName));
    return folder;
}

QString Page_File(const QString &code, const QString &suffix) { return tr::safeFileName(code) + suffix; }

QString Link_Target(const QString &file) {
    // Besides letters, digits and - . _ ~, the marks that mean nothing special
    // in a relative address and may stand in an unquoted attribute.
    return QString::fromLatin1(file.toUtf8().toPercentEncoding("!$()*+,;@"));
}

void Write_Page(const QString &path, const QString &text) {
    // Not synced to disk: a run writes hundreds of pages and any of them can
    // be written again. A browser still never reads half a page.
    tr::writeWholeFile(path, tr::encodeHtml(text + QStringLiteral("\r\n")), tr::CheckedFile::Sync::NotToDisk,
                       tr::CheckedFile::Access::Published);
}

QString Export_Summary(const ExportReport &report) {
    if (report.failures.empty())
        return QStringLiteral("HTML files created in directory: ") + report.folder;
    // Each cause once, after what it stopped, in the order first met: a full
    // disk stops every file after the first, and one line says so.
    std::vector<std::pair<QString, QStringList>> causes;
    qsizetype filesFailed = 0;
    for (const PageFailure &f : report.failures) {
        if (f.file)
            ++filesFailed;
        const QString what = f.file ? f.page : QStringLiteral("the index rows of the event \"%1\"").arg(f.page);
        auto it = std::find_if(causes.begin(), causes.end(), [&](const auto &c) { return c.first == f.reason; });
        if (it == causes.end())
            causes.push_back({f.reason, {what}});
        else
            it->second << what;
    }
    QStringList lines{QStringLiteral("There was an error during HTML creation")};
    const qsizetype all = report.written.size() + filesFailed;
    if (filesFailed > 0)
        lines << QStringLiteral("%1 of %2 %3 not written in directory: %4")
                     .arg(filesFailed)
                     .arg(all)
                     .arg(all == 1 ? QStringLiteral("file was") : filesFailed == 1 ? QStringLiteral("files was")
                                                                                    : QStringLiteral("files were"),
                          report.folder);
    else
        lines << QStringLiteral("The files were written in directory: ") + report.folder;
    // A few names say which; the log holds every one.
    constexpr qsizetype kNamed = 10;
    for (const auto &[reason, what] : causes) {
        QString names = QStringList(what.mid(0, kNamed)).join(QStringLiteral(", "));
        if (what.size() > kNamed)
            names += QStringLiteral(" and %1 more").arg(what.size() - kNamed);
        lines << names + QStringLiteral(": ") + reason;
    }
    if (filesFailed > 0)
        lines << QStringLiteral("Earlier copies of the files not written, if any, were left as they were.");
    // A full disk or a folder that can't be written is told once, last, as
    // every other window tells it.
    lines << report.notes;
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

// Why `folder` can't be made: the system's words for `err`, failing to make
// `missing` (it or a folder above it), and what stopped that write.
PublishError folderRefused(const QString &folder, const QString &missing, int err) {
    PublishError e(QStringLiteral("Unable to create the folder %1: %2")
                       .arg(folder, systemErrorText(err)));
    const tr::WriteStop stop = tr::writeStopOf(err);
    // The folder that refused the new one, or the disk holding it.
    e.setWriteStop(stop, stop == tr::WriteStop::ReadOnly ? QFileInfo(missing).path() : missing);
    return e;
}

// The results folder and any missing above it, with the usual modes (the
// pages are for publishing). A folder that can't be made says why, in the
// system's words, and keeps what stopped it (a full or read-only disk).
void makeResultsFolder(const QString &folder) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    for (QString at = clean; !at.isEmpty() && !QFileInfo::exists(at); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (at == QFileInfo(at).path())
            break;
    }
    for (const QString &each : missing) {
        if (::mkdir(QFile::encodeName(each).constData(), 0777) == 0 || errno == EEXIST)
            continue;
        throw folderRefused(folder, each, errno);
    }
    if (!QFileInfo(clean).isDir())
        throw PublishError(QStringLiteral("Unable to create the folder %1: a file of that name is in its place")
                               .arg(folder));
}

} // namespace

ExportReport Start_Export(const QString &baseFolder, const QString &competitionName,
                          const QStringList &siteFiles, Ampersands ampersands) {
    ExportReport report;
    for (const QString &file : siteFiles)
        report.owners.emplace(file.toCaseFolded(), std::nullopt);
    report.folder =
        Competition_Folder(tr::joinPath(baseFolder, QStringLiteral("Html")), competitionName, ampersands);
    makeResultsFolder(report.folder);
    return report;
}

bool Write_Export_Page(ExportReport &report, const QString &file, const std::function<QString()> &build) {
    try {
        Write_Page(tr::joinPath(report.folder, file), build());
        report.written << file;
        return true;
    } catch (const tr::FileWriteError &e) {
        // The system's words alone: the summary names the file and the folder.
        report.failures.push_back({file, e.reason()});
        // A folder that can't be written stops every page alike: told once,
        // naming the folder, not once for each page.
        tr::FileWriteError stopped = e;
        // Asked by a real write: a disk the system stopped after an error
        // still passes access().
        if (e.writeStop() == tr::WriteStop::ReadOnly &&
            tr::writeStopOf(tr::writeAttemptError(report.folder)) == tr::WriteStop::ReadOnly)
            stopped.setWriteStop(tr::WriteStop::ReadOnly, report.folder);
        const QString note = tr::writeStopNote(stopped);
        if (!note.isEmpty() && !report.notes.contains(note))
            report.notes << note;
    } catch (const PublishError &e) {
        report.failures.push_back({file, e.message()});
    } catch (const tr::DbError &e) {
        report.failures.push_back({file, e.message()});
    }
    return false;
}

bool Write_Event_Page(ExportReport &report, const QString &code, const QString &suffix,
                      const std::function<QString()> &build) {
    const QString path = tr::fileInFolder(report.folder, code, suffix);
    if (path.isEmpty()) {
        report.failures.push_back({code + suffix, QStringLiteral("The event code \"%1\" can't name a file.").arg(code)});
        return false;
    }
    const QString file = QFileInfo(path).fileName();
    const auto [owner, isNew] = report.owners.emplace(file.toCaseFolded(), code);
    if (!isNew && owner->second != code) {
        // "a/b" and "a\"b" both give "ab.htm": the first event keeps its page.
        const QString other = owner->second ? QStringLiteral("a page of the event \"%1\"").arg(*owner->second)
                                            : QStringLiteral("a page of the site itself");
        report.failures.push_back(
            {file, QStringLiteral("The page %1 of the event \"%2\" was not written: it would replace %3.")
                       .arg(file, code, other)});
        return false;
    }
    return Write_Export_Page(report, file, build);
}

} // namespace tr::publishing
