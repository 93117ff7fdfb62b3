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

QString Competition_Folder(const QString &htmlFolder, const QString &competitionName) {
    const QString folder = tr::fileInFolder(htmlFolder, competitionName);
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
    try {
        tr::writeWholeFile(path, tr::encodeHtml(text + QStringLiteral("\r\n")),
                           tr::CheckedFile::Sync::NotToDisk, tr::CheckedFile::Access::Published);
    } catch (const tr::FileWriteError &e) {
        throw PublishError(e.message());
    }
}

ExportReport Start_Export(const QString &baseFolder, const QString &competitionName,
                          const QStringList &siteFiles) {
    ExportReport report;
    for (const QString &file : siteFiles)
        report.owners.emplace(file.toCaseFolded(), std::nullopt);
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

void Write_Event_Page(ExportReport &report, const QString &code, const QString &suffix,
                      const std::function<QString()> &build) {
    const QString path = tr::fileInFolder(report.folder, code, suffix);
    if (path.isEmpty()) {
        report.failures.push_back({code + suffix, QStringLiteral("The event code \"%1\" can't name a file.").arg(code)});
        return;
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
        return;
    }
    Write_Export_Page(report, file, build);
}

} // namespace tr::publishing
