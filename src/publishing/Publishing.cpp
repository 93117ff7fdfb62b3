#include "publishing/Publishing.h"

#include "app/Helpers.h"
#include "platform/CheckedFile.h"
#include "platform/Folders.h"
#include "platform/NumberFormat.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>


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
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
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

QString Competition_Folder(const QString &htmlFolder, const QString &competitionName) {
    const QString name = tr::safeFileName(competitionName);
    if (name.trimmed().isEmpty())
        throw PublishError(QStringLiteral("The competition name \"%1\" can't be used as a folder name.")
                               .arg(competitionName));
    const QString folder = QDir::cleanPath(tr::joinPath(htmlFolder, name));
    // The cleaned name can't climb out of the Html folder; checked all the same.
    if (QFileInfo(folder).path() != QDir::cleanPath(htmlFolder))
        throw PublishError(QStringLiteral("The competition name \"%1\" can't be used as a folder name.")
                               .arg(competitionName));
    return folder;
}

bool Is_Plain_File_Name(const QString &code) {
    return !code.trimmed().isEmpty() && tr::safeFileName(code) == code;
}

void Write_Page(const QString &path, const QString &text) {
    // Not synced to disk: a run writes hundreds of pages and any of them can
    // be written again. A browser still never reads half a page.
    try {
        tr::writeWholeFile(path, tr::encodeWindows1252(text + QStringLiteral("\r\n")), tr::CheckedFile::Sync::NotToDisk);
    } catch (const tr::FileWriteError &e) {
        throw PublishError(e.message());
    }
}

PageFailure Unusable_Code(const QString &code) {
    return {code, QStringLiteral("The event code \"%1\" can't name a file.").arg(code)};
}

ExportReport Start_Export(const QString &baseFolder, const QString &competitionName) {
    ExportReport report;
    report.folder = Competition_Folder(tr::joinPath(baseFolder, QStringLiteral("Html")), competitionName);
    if (!QDir().mkpath(report.folder))
        throw PublishError(QStringLiteral("Unable to create the folder %1").arg(report.folder));
    return report;
}

void Write_Export_Page(ExportReport &report, const QString &file, const std::function<QString()> &build) {
    try {
        Write_Page(tr::joinPath(report.folder, file), build());
        report.written << file;
    } catch (const PublishError &e) {
        report.failures.push_back({file, e.message()});
    } catch (const tr::DbError &e) {
        report.failures.push_back({file, e.message()});
    }
}

} // namespace tr::publishing
