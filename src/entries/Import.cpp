#include "entries/Import.h"

#include "db/ColumnValues.h"
#include "db/Schema.h"
#include "entries/Competitors.h"
#include "entries/Numbers.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QHash>

namespace tr::entries {

namespace {

const QString kBlank = QStringLiteral("<Blank>");

QString fieldEntryText(int column, const QString &sample) {
    QString text = QStringLiteral("<Field ") + QString::number(column + 1);
    if (sample.isEmpty())
        return text + QLatin1Char('>');
    return text + QStringLiteral("> ") + sample;
}

QString quoted(const QString &value) { return QLatin1Char('"') + value + QLatin1Char('"'); }

// The value of import position `pos` in a line's fields; empty when the
// position is not mapped or the line has no such column.
QString valueAt(const QStringList &fields, const std::vector<int> &mapping, int pos) {
    if (pos >= int(mapping.size()))
        return {};
    const int column = mapping[size_t(pos)];
    if (column < 0 || column >= fields.size())
        return {};
    return fields[column];
}

// Unmapped and empty texts are stored as the empty text, not NULL.
QVariant text(const QString &value) { return value.isNull() ? QStringLiteral("") : value; }

// Each import position: the label the window lists and the competitors
// column it fills.
struct ImportField {
    const char *label;
    const char *column;
};
const ImportField kFieldTable[kImportFields] = {
    {"Number", "competitor_id"}, {"Firstname", "forename"}, {"Lastname", "surname"},
    {"Age", "age"},              {"Address1", "address1"},  {"Address2", "address2"},
    {"Town", "town"},            {"ZIP", "postcode"},       {"Fee Paid", "fee"},
    {"Date Rcd", "date_received"}, {"Teacher", "teacher"},  {"Notes", "notes"},
    {"Event1", "group_id1"},     {"Event2", "group_id2"},   {"Event3", "group_id3"},
    {"Event4", "group_id4"},     {"Event5", "group_id5"},   {"Event6", "group_id6"},
    {"Event7", "group_id7"},     {"Event8", "group_id8"},   {"Field1", "custom1"},
    {"Field2", "custom2"},       {"Field3", "custom3"},     {"Field4", "custom4"},
};

QString columnOf(int pos) { return QLatin1String(kFieldTable[pos].column); }

// Event codes are at most as long as the widest column that holds one.
constexpr int kMaxEventCodeLength = 50;

// The range of the column an import position fills.
db::ValueRange rangeOf(int pos) { return *db::columnRange(QStringLiteral("competitors"), columnOf(pos)); }

// A whole number in plain digits (blanks around it and a sign allowed) within
// the range; nothing for fractions, exponents or anything else.
std::optional<int> wholeNumberIn(const QString &text, const db::ValueRange &range) {
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    if (i == t.size())
        return std::nullopt;
    qint64 value = 0;
    for (int k = i; k < t.size(); ++k) {
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (t[k].unicode() - '0');
        if (value > 1000000)
            return std::nullopt; // far past any range asked for; stops before overflow
    }
    if (t[0] == QLatin1Char('-'))
        value = -value;
    if (!range.contains(double(value)))
        return std::nullopt;
    return int(value);
}

bool allEmpty(const QStringList &fields) {
    for (const QString &f : fields)
        if (!f.trimmed().isEmpty())
            return false;
    return true;
}

CompetitorRecord recordFromLine(const QStringList &fields, const std::vector<int> &mapping, int lineNo) {
    auto at = [&](int pos) { return valueAt(fields, mapping, pos); };

    // Texts too long for their column or holding a control character (a
    // file saved as UTF-16 has a NUL in every other place), with the field's
    // name rather than the engine's words.
    for (int pos = 0; pos < kImportFields; ++pos) {
        const db::ColumnDef *c = db::findColumn(QStringLiteral("competitors"), columnOf(pos));
        if (c && c->width > 0 && at(pos).size() > c->width)
            throw ImportError(lineNo, QStringLiteral("the ") + importFieldLabels()[pos] +
                                          QStringLiteral(" value is longer than ") + QString::number(c->width) +
                                          QStringLiteral(" characters."));
        if (const std::optional<QString> problem = db::textProblem(at(pos)))
            throw ImportError(lineNo, QStringLiteral("the ") + importFieldLabels()[pos] + QStringLiteral(" value ") +
                                          *problem + QLatin1Char('.'));
    }

    CompetitorRecord rec;
    const QString number = at(PosNumber);
    if (number.trimmed().isEmpty())
        throw ImportError(lineNo, QStringLiteral("the Number is empty."));
    // Whole numbers only: a fraction rounded to a stored number would replace that competitor.
    const db::ValueRange numberRange = rangeOf(PosNumber);
    const std::optional<int> id = wholeNumberIn(number, numberRange);
    if (!id)
        throw ImportError(lineNo, QStringLiteral("the Number ") + quoted(number) + QStringLiteral(" is not ") +
                                      numberRange.describe() + QLatin1Char('.'));
    rec.competitorId = *id;

    // Age and fee must lie in their columns' ranges; empty gives NULL.
    const QString age = at(PosAge);
    if (!age.isEmpty()) {
        const db::ValueRange ageRange = rangeOf(PosAge);
        const std::optional<int> years = wholeNumberIn(age, ageRange);
        if (!years)
            throw ImportError(lineNo, QStringLiteral("the Age ") + quoted(age) +
                                          (readNumber(age) ? QStringLiteral(" is not ") + ageRange.describe() +
                                                                 QLatin1Char('.')
                                                           : QStringLiteral(" is not a number.")));
        rec.age = *years;
    }
    const QString fee = at(PosFee);
    if (!fee.isEmpty()) {
        const std::optional<double> amount = readNumber(fee);
        if (!amount || !rangeOf(PosFee).contains(*amount))
            throw ImportError(lineNo, QStringLiteral("the Fee Paid ") + quoted(fee) +
                                          QStringLiteral(" is not a fee: ") + rangeOf(PosFee).describe() +
                                          QStringLiteral(" is needed."));
        rec.fee = *amount;
    }
    for (int k = 0; k < 8; ++k) {
        const QString code = at(PosEvent1 + k);
        if (code.size() > kMaxEventCodeLength)
            throw ImportError(lineNo, QStringLiteral("the ") + importFieldLabels()[PosEvent1 + k] +
                                          QStringLiteral(" value is longer than ") +
                                          QString::number(kMaxEventCodeLength) + QStringLiteral(" characters."));
    }

    rec.forename = text(at(PosForename));
    rec.surname = text(at(PosSurname));
    rec.address1 = text(at(PosAddress1));
    rec.address2 = text(at(PosAddress2));
    rec.town = text(at(PosTown));
    rec.postcode = text(at(PosPostcode));
    rec.dateReceived = text(at(PosDateReceived));
    rec.teacher = text(at(PosTeacher));
    rec.notes = text(at(PosNotes));
    for (int k = 0; k < 8; ++k)
        rec.groups[size_t(k)] = text(at(PosEvent1 + k));
    for (int k = 0; k < 4; ++k)
        rec.custom[size_t(k)] = text(at(PosCustom1 + k));
    return rec;
}

} // namespace

std::vector<CompetitionChoice> importCompetitions(Database &db) {
    std::vector<CompetitionChoice> list;
    for (const Row &r : db.query(QStringLiteral("SELECT competition_name, competition_id FROM competitions "
                                                "ORDER BY competition_name, competition_id")))
        list.push_back({r[1].toInt(), r[0].toString()});
    return list;
}

const QStringList &importFieldLabels() {
    static const QStringList labels = [] {
        QStringList l;
        for (const ImportField &f : kFieldTable)
            l << QLatin1String(f.label);
        return l;
    }();
    return labels;
}

const QStringList &importHeadingNames() {
    static const QStringList names = [] {
        QStringList l = importFieldLabels();
        l[PosPostcode] = QStringLiteral("Postcode");
        return l;
    }();
    return names;
}

bool readImportFile(const QString &path, QStringList &lines, QString *why) {
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (path.isEmpty())
        return fail(QString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(QString());
    const DecodedText decoded = decodeTextFile(bytes);
    if (!decoded.refusal.isEmpty())
        return fail(decoded.refusal);
    lines = splitLines(decoded.text);
    return true;
}

QStringList splitImportLine(const QString &line, const QString &delimiter) {
    if (delimiter.isEmpty())
        return {line};
    // A delimiter holding a double quote leaves no way to quote: split plainly.
    if (delimiter.contains(QLatin1Char('"')))
        return line.split(delimiter, Qt::KeepEmptyParts, Qt::CaseInsensitive);

    const QChar quote = QLatin1Char('"');
    const qsizetype n = line.size();
    const qsizetype dn = delimiter.size();
    auto delimiterAt = [&](qsizetype i) {
        return i + dn <= n && QStringView(line).mid(i, dn).compare(delimiter, Qt::CaseInsensitive) == 0;
    };
    QStringList fields;
    QString field;
    qsizetype i = 0;
    for (;;) {
        // A field that opens with a double quote runs to its closing quote;
        // a doubled quote inside it stands for one.
        if (i < n && line[i] == quote) {
            ++i;
            while (i < n) {
                if (line[i] == quote) {
                    if (i + 1 < n && line[i + 1] == quote) {
                        field += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        }
        // The rest of the field, up to the delimiter, as it stands.
        while (i < n && !delimiterAt(i))
            field += line[i++];
        fields << field;
        field.clear();
        if (i >= n)
            break;
        i += dn;
    }
    return fields;
}

SampleLine sampleLine(const QStringList &lines, const QString &delimiter) {
    SampleLine s;
    s.fields = splitImportLine(lines.isEmpty() ? QString() : lines.first(), delimiter);
    for (int i = 1; i < lines.size(); ++i) {
        QStringList fields = splitImportLine(lines[i], delimiter);
        if (fields.size() > s.fields.size()) {
            s.index = i;
            s.fields = std::move(fields);
        }
    }
    return s;
}

std::vector<FieldEntry> fileFieldEntries(const QStringList &lines, const QString &delimiter) {
    const SampleLine sample = sampleLine(lines, delimiter);
    std::vector<FieldEntry> entries;
    for (int p = 0; p < kImportFields; ++p) {
        if (p >= sample.fields.size())
            entries.push_back({kBlank, -1});
        else
            entries.push_back({fieldEntryText(p, sample.fields[p]), p});
    }
    return entries;
}

std::vector<FieldEntry> headingMapping(const QStringList &lines, const QString &delimiter) {
    const QStringList headings = splitImportLine(lines.value(0), delimiter);
    const QStringList firstData = lines.size() > 1 ? splitImportLine(lines[1], delimiter) : QStringList();
    const QStringList &names = importHeadingNames();
    std::vector<FieldEntry> entries;
    // Headings are matched without the blanks a spreadsheet may leave around them.
    auto columnHeaded = [&](const QString &name) {
        for (int c = 0; c < headings.size(); ++c)
            if (headings[c].trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    for (int pos = 0; pos < kImportFields; ++pos) {
        int column = columnHeaded(names[pos]);
        // Files written for other countries head the postcode "ZIP"; our own name wins.
        if (column < 0 && pos == PosPostcode)
            column = columnHeaded(QStringLiteral("ZIP"));
        if (column < 0)
            entries.push_back({kBlank, -1});
        else
            entries.push_back({fieldEntryText(column, firstData.value(column)), column});
    }
    return entries;
}

ImportError::ImportError(int line, const QString &reason)
    : Failure(reason, line > 0 ? QStringLiteral("line %1").arg(line) : QString()), line_(line), reason_(reason) {}

ImportResult importCompetitors(Database &db, int competitionId, const QStringList &lines,
                               const ImportOptions &options, const std::function<void(int)> &progress) {
    if (int(options.mapping.size()) > kMaxMappingEntries)
        throw ImportError(0, QStringLiteral("The fields to match have more than ") +
                                 QString::number(kMaxMappingEntries) + QStringLiteral(" entries."));

    ImportResult result;
    Transaction tx(db);
    // The line each number came from: a number twice in one file would leave
    // only the later competitor while both were counted.
    QHash<int, int> numberLines;
    const int first = options.firstRowHeadings ? 1 : 0;
    for (int i = first; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QStringList fields = splitImportLine(lines[i], options.delimiter);
        if (fields.size() >= kMinFieldsPerLine && !allEmpty(fields)) {
            const CompetitorRecord rec = recordFromLine(fields, options.mapping, lineNo);
            const auto earlier = numberLines.constFind(rec.competitorId);
            if (earlier != numberLines.constEnd())
                throw ImportError(lineNo, QStringLiteral("the Number ") + QString::number(rec.competitorId) +
                                              QStringLiteral(" is on line ") + QString::number(*earlier) +
                                              QStringLiteral(" too."));
            numberLines.insert(rec.competitorId, lineNo);
            try {
                saveCompetitor(db, competitionId, rec, SaveMode::Replace, &result.retotals);
            } catch (const DbError &e) {
                throw ImportError(lineNo, e.message());
            }
            ++result.loaded;
        } else if (!lines[i].trimmed().isEmpty()) {
            // Too few fields, or only empty ones (spreadsheets end files with such rows).
            result.skippedLines << lineNo;
        }
        if (progress)
            progress(i - first + 1);
    }
    try {
        tx.commit();
    } catch (const DbError &e) {
        throw ImportError(0, e.message());
    }
    return result;
}

} // namespace tr::entries
