#include "light_log.h"

#include "energy_balance.h"
#include "scenario.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

namespace {

// Times are whole milliseconds, so every sum below is exact.
constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kMsPerHour = 3600000;
constexpr qint64 kLongestHoldMs = qint64(LightLog::kLongestHoldSeconds) * 1000;
constexpr int kMaxOffsetHours = 18;

// Slot 0 of a month's bins is dark, slots 1 to 4 the categories in their order.
constexpr std::size_t kDarkSlot = 0;
constexpr std::size_t kSlotCount = kCategoryCount + 1;
using MonthBins = std::array<std::array<qint64, kSlotCount>, kMonthCount>;

struct Timestamp
{
    qint64 wallMs = 0; // the time as written, counted from Julian day 0
    qint64 utcMs = 0;  // the same instant in UTC; wallMs when no offset is given
    bool hasOffset = false;
};

struct LineError
{
    int line = 0;
    QString message;
};

// Bad input as an error line shows it: in quotes, control and invisible characters spelt
// out so the message stays on one line and cannot drive the terminal, and cut short so a
// line of binary noise does not flood it.
QString printable(const QByteArray &bytes, int kLongest = 40)
{
    const QString text = QString::fromUtf8(bytes);
    QString shown;
    int count = 0;
    for (const uint c : text.toUcs4()) {
        if (++count > kLongest) {
            shown += QStringLiteral("...");
            break;
        }
        const QChar::Category category = QChar::category(c);
        const char32_t character = c;
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            shown += QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'));
        else
            shown += QString::fromUcs4(&character, 1);
    }
    return QLatin1Char('\'') + shown + QLatin1Char('\'');
}

QByteArray unquoted(const QByteArray &field)
{
    const QByteArray trimmed = field.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith('"') && trimmed.endsWith('"'))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return trimmed;
}

enum class Parsed
{
    Ok,
    NotIso,
    OutOfRange
};

// Reads the grammar of the header's comment byte by byte, ASCII digits only:
// YYYY-MM-DD[Tt ]HH:MM[:SS[.fraction]][Z|z|(+|-)HH[[:]MM]], nothing after.
class StampCursor
{
public:
    explicit StampCursor(const QByteArray &text)
        : p(text.constData()), end(text.constData() + text.size())
    {}

    bool number(int digits, int &value)
    {
        if (end - p < digits)
            return false;
        value = 0;
        for (int i = 0; i < digits; ++i, ++p) {
            if (*p < '0' || *p > '9')
                return false;
            value = value * 10 + (*p - '0');
        }
        return true;
    }
    bool take(char c) { return p < end && *p == c ? (++p, true) : false; }
    bool next(const char *set, char &found)
    {
        if (p == end || !std::strchr(set, *p) || *p == '\0')
            return false;
        found = *p++;
        return true;
    }
    // The first three digits of a fraction, as milliseconds; the rest is dropped.
    bool fraction(int &milliseconds)
    {
        const char *start = p;
        int scale = 100;
        milliseconds = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p, scale /= 10)
            milliseconds += scale * (*p - '0');
        return p > start;
    }
    bool atEnd() const { return p == end; }

private:
    const char *p;
    const char *end;
};

// `decimalComma`: a fraction of a second may follow a comma as well.
Parsed parseTimestamp(const QByteArray &text, Timestamp &stamp, bool decimalComma)
{
    StampCursor c(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
    int offsetHours = 0, offsetMinutes = 0;
    char separator = 0;
    char sign = 0;
    if (!c.number(4, year) || !c.take('-') || !c.number(2, month) || !c.take('-') ||
        !c.number(2, day) || !c.next("Tt ", separator) || !c.number(2, hour) || !c.take(':') ||
        !c.number(2, minute))
        return Parsed::NotIso;
    if (c.take(':')) {
        if (!c.number(2, second) ||
            ((c.take('.') || (decimalComma && c.take(','))) && !c.fraction(milliseconds)))
            return Parsed::NotIso;
    }
    bool hasOffset = false;
    if (c.next("Zz", sign)) {
        hasOffset = true;
        sign = '+';
    } else if (c.next("+-", sign)) {
        hasOffset = true;
        if (!c.number(2, offsetHours))
            return Parsed::NotIso;
        if (c.take(':') ? !c.number(2, offsetMinutes) : (!c.atEnd() && !c.number(2, offsetMinutes)))
            return Parsed::NotIso;
    }
    if (!c.atEnd())
        return Parsed::NotIso;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, milliseconds);
    const int offset = offsetHours * 60 + offsetMinutes;
    if (!date.isValid() || !time.isValid() || offsetMinutes >= 60 || offset > kMaxOffsetHours * 60)
        return Parsed::OutOfRange;
    stamp.hasOffset = hasOffset;
    stamp.wallMs = date.toJulianDay() * kMsPerDay + time.msecsSinceStartOfDay();
    const qint64 offsetMs = qint64(offset) * 60000;
    stamp.utcMs = stamp.wallMs - (sign == '-' ? -offsetMs : offsetMs);
    return Parsed::Ok;
}

std::size_t slotOf(double lux)
{
    const std::optional<IlluminationCategory> category = LightLog::categoryOf(lux);
    return category ? std::size_t(*category) + 1 : kDarkSlot;
}

// Adds a holding time, from a wall time on, to the months it covers.
void bin(MonthBins &bins, qint64 wallMs, qint64 durationMs, std::size_t slot)
{
    // The month of the last call: consecutive readings nearly always share it.
    struct MonthSpan
    {
        qint64 startMs = 0;
        qint64 endMs = 0;
        std::size_t month = 0;
    };
    static thread_local MonthSpan span;
    while (durationMs > 0) {
        if (wallMs < span.startMs || wallMs >= span.endMs) {
            const QDate day = QDate::fromJulianDay(wallMs / kMsPerDay);
            const QDate first(day.year(), day.month(), 1);
            span = {first.toJulianDay() * kMsPerDay, first.addMonths(1).toJulianDay() * kMsPerDay,
                    std::size_t(day.month() - 1)};
        }
        const qint64 part = std::min(durationMs, span.endMs - wallMs);
        bins[span.month][slot] += part;
        wallMs += part;
        durationMs -= part;
    }
}

// The same for one number per month.
void bin(std::array<qint64, kMonthCount> &months, qint64 wallMs, qint64 durationMs)
{
    MonthBins bins{};
    bin(bins, wallMs, durationMs, 0);
    for (std::size_t m = 0; m < kMonthCount; ++m)
        months[m] += bins[m][0];
}

// The holding times as counts per value, so that memory stays bounded however many
// readings a log has: a map while few values occur (the usual regular logger), one count per
// millisecond of the hour once many do.
class HoldCounts
{
public:
    void add(qint64 hold)
    {
        ++total;
        if (!dense.empty()) {
            ++dense[std::size_t(hold)];
            return;
        }
        ++sparse[hold];
        if (sparse.size() > kMostSparseValues) {
            dense.assign(std::size_t(kLongestHoldMs) + 1, 0);
            for (const auto &[value, count] : sparse)
                dense[std::size_t(value)] = count;
            sparse.clear();
        }
    }

    bool allZero() const { return total == count(0); }

    // The median, to the millisecond.
    qint64 median() const
    {
        const qint64 upper = nth(total / 2);
        return total % 2 == 1 ? upper : (nth(total / 2 - 1) + upper) / 2;
    }

private:
    static constexpr std::size_t kMostSparseValues = 4096;

    qint64 count(qint64 hold) const
    {
        if (!dense.empty())
            return dense[std::size_t(hold)];
        const auto it = sparse.find(hold);
        return it == sparse.end() ? 0 : it->second;
    }

    // The hold at this place, from 0, in ascending order.
    qint64 nth(qint64 index) const
    {
        qint64 seen = 0;
        if (dense.empty()) {
            for (const auto &[value, count] : sparse)
                if ((seen += count) > index)
                    return value;
        }
        for (std::size_t value = 0; value < dense.size(); ++value)
            if ((seen += dense[value]) > index)
                return qint64(value);
        return 0;
    }

    qint64 total = 0;
    std::map<qint64, qint64> sparse;
    std::vector<quint32> dense; // a 128 MiB log has fewer than 2^32 lines
};

// Each quotient is rounded on its own, so a month without dark time can add up to a hair
// above 720 hours. Taking the excess off the largest keeps the sum, added up in category
// order, at most 720, the bound a profile typed in has to keep as well.
void keepWithinMonth(CategoryValues &hours)
{
    while (std::accumulate(hours.begin(), hours.end(), 0.0) > kHoursPerMonth) {
        double &largest = *std::max_element(hours.begin(), hours.end());
        largest = std::nextafter(largest, 0.0);
    }
}

void fillHours(const MonthBins &bins, LightLogProfile &profile)
{
    std::array<qint64, kSlotCount> total{};
    std::array<qint64, kMonthCount> monthTotal{};
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            monthTotal[m] += bins[m][s];
            total[s] += bins[m][s];
        }
    }
    qint64 logged = 0;
    for (const qint64 t : total)
        logged += t;

    for (std::size_t m = 0; m < kMonthCount; ++m) {
        const bool hasData = monthTotal[m] > 0;
        const auto &time = hasData ? bins[m] : total;
        const double of = double(hasData ? monthTotal[m] : logged);
        for (std::size_t c = 0; c < kCategoryCount; ++c)
            profile.hours[m][c] = kHoursPerMonth * double(time[c + 1]) / of;
        keepWithinMonth(profile.hours[m]);
        profile.loggedHours[m] = double(monthTotal[m]) / kMsPerHour;
    }
}

struct Reading
{
    Timestamp stamp;
    QByteArray stampText; // as written, for messages
    double lux = 0;
    QByteArray luxText; // as written
};

// Under ';' a log's numbers have a decimal comma or a decimal point, never both: beside a
// decimal comma a point groups digits ("1.234" is a thousand and more), so a log that shows
// both is refused where it first does, naming the reading of the other kind.
struct DecimalMarks
{
    int pointLine = 0; // the first reading with a point, and with a comma
    QByteArray pointText;
    int commaLine = 0;
    QByteArray commaText;

    QString mixed(int line, const QByteArray &lux)
    {
        const bool comma = lux.contains(',');
        if (!comma && !lux.contains('.'))
            return {};
        int &first = comma ? commaLine : pointLine;
        if (first != 0)
            return {};
        first = line;
        (comma ? commaText : pointText) = lux;
        if (pointLine == 0 || commaLine == 0)
            return {};
        const QString text = QStringLiteral("%1 has %2, but %3 on line %4 %5: in a log of ';' a "
                                            "point groups digits; give the number without it");
        return comma
                   ? text.arg(printable(commaText), QStringLiteral("a decimal comma"),
                              printable(pointText), QString::number(pointLine),
                              QStringLiteral("a point"))
                   : text.arg(printable(pointText), QStringLiteral("a point"), printable(commaText),
                              QString::number(commaLine), QStringLiteral("a decimal comma"));
    }
};

// Where the timestamp and the light stand in a line, and how many fields a line has.
struct Columns
{
    int fields = 2;
    int stamp = 0;
    int lux = 1;
    int headerLine = 0;   // 0: no header
    QByteArray header;    // as written, for messages
    char separator = ','; // ';' from loggers in decimal-comma locales, whose numbers have one
};

// The separator a header uses: ';' where it has one and no comma outside quotes, else the
// more frequent of the two (a tie to ';', since a comma file's fields hold none).
char separatorOf(const QByteArray &header)
{
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (const char c : header) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > 0 && semicolons >= commas ? ';' : ',';
}

// The field at `index` of a line of fields.
QByteArray fieldAt(const QByteArray &line, int index, char separator)
{
    qsizetype begin = 0;
    for (int i = 0; i < index; ++i)
        begin = line.indexOf(separator, begin) + 1;
    const qsizetype end = line.indexOf(separator, begin);
    return line.mid(begin, end < 0 ? -1 : end - begin);
}

// A number as a log writes it: with a point, or under ';' with a decimal comma ("312,5").
// A comma that groups digits, or a point beside a comma ("1.234,5", "1,234,5"), is no number;
// a log that mixes the two marks is refused line by line (DecimalMarks).
double numberOf(QByteArray text, char separator, bool *ok)
{
    if (separator == ';' && text.contains(',')) {
        if (text.count(',') > 1 || text.contains('.')) {
            *ok = false;
            return 0;
        }
        text.replace(',', '.');
    }
    return text.toDouble(ok);
}

// A column's name without its unit in brackets, in lower case: "Light (lx)" is "light".
QString bareName(const QByteArray &field)
{
    QString name = QString::fromUtf8(unquoted(field)).trimmed().toLower();
    static const QRegularExpression unit(QStringLiteral("\\s*[\\(\\[][^\\)\\]]*[\\)\\]]$"));
    name.remove(unit);
    return name.trimmed();
}

const QStringList &lightNames()
{
    static const QStringList light{QStringLiteral("lux"), QStringLiteral("illuminance"),
                                   QStringLiteral("light")};
    return light;
}

// The timestamp's column among the bare names besides the light's: the one named as a time,
// or else the first other one.
int stampColumn(const QStringList &names, int lux)
{
    static const QStringList time{
        QStringLiteral("timestamp"),  QStringLiteral("time stamp"), QStringLiteral("time"),
        QStringLiteral("date"),       QStringLiteral("datetime"),   QStringLiteral("date time"),
        QStringLiteral("date/time"),  QStringLiteral("date-time"),  QStringLiteral("date_time"),
        QStringLiteral("local time"), QStringLiteral("utc")};
    for (int i = 0; i < names.size(); ++i)
        if (i != lux && time.contains(names[i]))
            return i;
    return lux == 0 ? 1 : 0;
}

// The columns that a header names, or why it names no light.
QString headerColumns(const QByteArray &line, const QString &wanted, Columns &columns)
{
    const QList<QByteArray> fields = line.split(columns.separator);
    columns.fields = int(fields.size());
    columns.header = line;
    QStringList names;
    for (const QByteArray &field : fields)
        names << bareName(field);
    columns.lux = -1;
    if (!wanted.isEmpty()) {
        const QString asked = wanted.trimmed().toLower();
        for (int i = 0; i < names.size() && columns.lux < 0; ++i)
            if (names[i] == asked ||
                QString::fromUtf8(unquoted(fields[i])).trimmed().toLower() == asked)
                columns.lux = i;
        if (columns.lux < 0)
            return QStringLiteral("the header %1 names no column '%2'")
                .arg(printable(line, 200), Scenario::printableName(wanted));
    } else {
        for (int i = 0; i < names.size() && columns.lux < 0; ++i)
            if (lightNames().contains(names[i]))
                columns.lux = i;
        // A header of two columns reads as timestamp,lux whatever it calls them.
        if (columns.lux < 0 && columns.fields == 2)
            columns.lux = 1;
        if (columns.lux < 0)
            return QStringLiteral("the header %1 names no column of light: name it lux, "
                                  "illuminance or light (a unit in brackets allowed), or pick "
                                  "the column")
                .arg(printable(line, 200));
    }
    // A second column of the same name leaves the light in doubt.
    for (int i = columns.lux + 1; i < names.size(); ++i) {
        const bool same = wanted.isEmpty()
                              ? lightNames().contains(names[i])
                              : names[i] == names[columns.lux] ||
                                    QString::fromUtf8(unquoted(fields[i])).trimmed().toLower() ==
                                        wanted.trimmed().toLower();
        if (same)
            return QStringLiteral("the header %1 names two columns of light, '%2' (column %3) "
                                  "and '%4' (column %5): rename one, or pick the column")
                .arg(printable(line, 200),
                     Scenario::printableName(QString::fromUtf8(unquoted(fields[columns.lux]))))
                .arg(columns.lux + 1)
                .arg(Scenario::printableName(QString::fromUtf8(unquoted(fields[i]))))
                .arg(i + 1);
    }
    columns.stamp = stampColumn(names, columns.lux);
    if (columns.stamp >= columns.fields)
        return QStringLiteral("the header %1 names no column for the timestamp besides the "
                              "light")
            .arg(printable(line, 200));
    return {};
}

// One line of data, or what is wrong with it.
QString parseReading(const QByteArray &line, int fieldCount, const Columns &columns,
                     Reading &reading)
{
    const QString expected =
        QStringLiteral("expected timestamp%1lux").arg(QLatin1Char(columns.separator));
    if (columns.fields == 2 && fieldCount == 1)
        return expected + (columns.separator == ';' ? QStringLiteral(" but found no semicolon")
                                                    : QStringLiteral(" but found no comma"));
    if (columns.headerLine == 0 || columns.fields == 2) {
        if (fieldCount != 2)
            return expected + QStringLiteral(" but found %1 fields").arg(fieldCount);
    } else if (fieldCount != columns.fields) {
        return QStringLiteral("expected the %1 fields that the header on line %2 names but "
                              "found %3")
            .arg(columns.fields)
            .arg(columns.headerLine)
            .arg(fieldCount);
    }

    reading.stampText = unquoted(fieldAt(line, columns.stamp, columns.separator));
    switch (parseTimestamp(reading.stampText, reading.stamp, columns.separator == ';')) {
    case Parsed::Ok:
        break;
    case Parsed::NotIso:
        return QStringLiteral("%1 is not an ISO 8601 date and time such as "
                              "2026-03-01T08:00:00 or 2026-03-01T08:00:00+01:00")
            .arg(printable(reading.stampText));
    case Parsed::OutOfRange:
        return QStringLiteral("%1 is not a valid date and time").arg(printable(reading.stampText));
    }

    const QByteArray luxText = unquoted(fieldAt(line, columns.lux, columns.separator));
    reading.luxText = luxText;
    bool isNumber = false;
    reading.lux = numberOf(luxText, columns.separator, &isNumber);
    if (!isNumber || !std::isfinite(reading.lux))
        return QStringLiteral("%1 is not a lux value (a number from 0)").arg(printable(luxText));
    if (reading.lux < 0)
        return QStringLiteral("the lux value %1 is negative").arg(printable(luxText));
    return {};
}

// The log line by line, through a buffer of one chunk and one line: lines end in LF, CRLF
// or a lone CR, and each is checked for its length and for NUL bytes as it arrives.
class LineReader
{
public:
    LineReader(QIODevice &device, QCryptographicHash &hash) : device(device), hash(hash) {}

    // The next line, trimmed; false at the end or on an error (then error() is set).
    bool next(QByteArray &line)
    {
        line.clear();
        bool ended = false;
        while (!ended) {
            if (pos == chunk.size() && !refill())
                break;
            if (pendingCr) {
                pendingCr = false;
                if (chunk.at(pos) == '\n') {
                    ++pos;
                    continue;
                }
            }
            const char *begin = chunk.constData() + pos;
            const char *stop = chunk.constData() + chunk.size();
            const char *end =
                std::find_if(begin, stop, [](char c) { return c == '\n' || c == '\r'; });
            if (line.size() + (end - begin) > LightLog::kLongestLine) {
                fail(lineNumber + 1, QStringLiteral("the line is longer than %1 bytes, more than "
                                                    "any reading needs")
                                         .arg(LightLog::kLongestLine));
                return false;
            }
            if (std::memchr(begin, '\0', std::size_t(end - begin))) {
                fail(lineNumber + 1,
                     QStringLiteral("the line holds a NUL byte; a log is text, saved as UTF-8"));
                return false;
            }
            if (end != begin)
                line.append(begin, int(end - begin));
            pos = int(end - chunk.constData());
            if (end != stop) {
                ended = true;
                pendingCr = *end == '\r';
                ++pos;
            }
        }
        if (!problem.message.isEmpty() || (!ended && line.isEmpty() && atEnd))
            return false;
        ++lineNumber;
        if (!line.isEmpty())
            line = line.trimmed();
        return true;
    }

    int line() const { return lineNumber; }
    const LineError &error() const { return problem; }

private:
    bool refill()
    {
        if (atEnd)
            return false;
        chunk.resize(kChunk);
        const qint64 count = device.read(chunk.data(), kChunk);
        if (count < 0) {
            fail(0, QStringLiteral("cannot read: %1").arg(device.errorString()));
            chunk.clear();
        } else {
            chunk.resize(int(count));
            hash.addData(chunk);
            total += count;
            if (total > LightLog::kLargestFile)
                fail(0, QStringLiteral("the log is larger than %1 MiB, more than this program "
                                       "reads")
                            .arg(LightLog::kLargestFile / (1024 * 1024)));
        }
        pos = 0;
        atEnd = count <= 0;
        return count > 0 && problem.message.isEmpty();
    }

    void fail(int line, const QString &message)
    {
        problem = {line, message};
        atEnd = true;
    }

    static constexpr int kChunk = 64 * 1024;
    QIODevice &device;
    QCryptographicHash &hash;
    QByteArray chunk;
    int pos = 0;
    qint64 total = 0;
    bool pendingCr = false;
    bool atEnd = false;
    int lineNumber = 0;
    LineError problem;
};

QString utf16Problem(QIODevice &device, QCryptographicHash &hash)
{
    const QByteArray start = device.peek(2);
    if (start == "\xFF\xFE" || start == "\xFE\xFF")
        return QStringLiteral("the log is UTF-16 text; save it as UTF-8");
    if (device.peek(3) == "\xEF\xBB\xBF")
        hash.addData(device.read(3));
    return {};
}

// The replay from the readings' holding times, as they come: lit stretches only (the rest
// is dark), neighbours of one category joined, in ms from the midnight of the first day.
class ReplayBuilder
{
public:
    void start(const Timestamp &first)
    {
        startMs = first.wallMs % kMsPerDay;
        originMs = startMs - first.utcMs;
        weekday = QDate::fromJulianDay(first.wallMs / kMsPerDay).dayOfWeek();
    }

    void add(const Timestamp &from, qint64 durationMs, std::size_t slot)
    {
        const qint64 begin = from.utcMs + originMs;
        endMs = begin + durationMs;
        // Too long to replay: nothing more is kept.
        if (endMs - startMs > LightLog::kLongestReplayDays * kMsPerDay)
            lit.clear();
        if (slot == kDarkSlot || durationMs <= 0 ||
            endMs - startMs > LightLog::kLongestReplayDays * kMsPerDay)
            return;
        const int category = int(slot) - 1;
        if (!lit.empty() && lit.back().endMs == begin && lit.back().category == category)
            lit.back().endMs = endMs;
        else
            lit.push_back({begin, endMs, category});
    }

    std::shared_ptr<LightLogReplay> finish(qint64 missingMs)
    {
        auto replay = std::make_shared<LightLogReplay>();
        const qint64 length = endMs - startMs;
        const qint64 week = 7 * kMsPerDay;
        replay->byWeekday = length >= week;
        const qint64 unit = replay->byWeekday ? week : kMsPerDay;
        const qint64 period = std::max<qint64>(1, (length + unit - 1) / unit) * unit;
        replay->periodDays = int(period / kMsPerDay);
        replay->firstWeekday = weekday;
        replay->darkHours = double(missingMs) / kMsPerHour;
        if (replay->periodDays > LightLog::kLongestReplayDays)
            return replay;

        // What runs past the period's end wraps round to its start, before the first reading.
        std::vector<Lit> wrapped;
        std::vector<Lit> kept;
        for (const Lit &piece : lit) {
            if (piece.beginMs >= period) {
                wrapped.push_back({piece.beginMs - period, piece.endMs - period, piece.category});
            } else if (piece.endMs > period) {
                kept.push_back({piece.beginMs, period, piece.category});
                wrapped.push_back({0, piece.endMs - period, piece.category});
            } else {
                kept.push_back(piece);
            }
        }
        lit.clear();
        lit.shrink_to_fit();
        wrapped.insert(wrapped.end(), kept.begin(), kept.end());

        // Cut into days, the dark filled in.
        auto &stretches = replay->stretches;
        auto add = [&](qint64 day, qint64 from, qint64 to, int category) {
            const double begin = double(from - day * kMsPerDay) / kMsPerHour;
            const double end = double(to - day * kMsPerDay) / kMsPerHour;
            if (!(end > begin))
                return;
            if (!stretches.empty() && stretches.size() > replay->dayBegins.back() &&
                stretches.back().category == category)
                stretches.back().end = end;
            else
                stretches.push_back({begin, end, category});
        };
        std::size_t next = 0;
        for (qint64 day = 0; day < replay->periodDays; ++day) {
            replay->dayBegins.push_back(stretches.size());
            const qint64 dayEnd = (day + 1) * kMsPerDay;
            qint64 at = day * kMsPerDay;
            for (; next < wrapped.size() && wrapped[next].beginMs < dayEnd; ++next) {
                const Lit &piece = wrapped[next];
                add(day, at, piece.beginMs, Hourly::kDark);
                add(day, piece.beginMs, std::min(piece.endMs, dayEnd), piece.category);
                at = std::min(piece.endMs, dayEnd);
                if (piece.endMs > dayEnd) {
                    // The rest of it begins the next day.
                    wrapped[next].beginMs = dayEnd;
                    break;
                }
            }
            add(day, at, dayEnd, Hourly::kDark);
        }
        replay->dayBegins.push_back(stretches.size());
        stretches.shrink_to_fit();
        return replay;
    }

private:
    struct Lit
    {
        qint64 beginMs = 0; // from the first day's midnight
        qint64 endMs = 0;
        int category = 0;
    };

    std::vector<Lit> lit;
    qint64 startMs = 0;  // the first reading, from its midnight
    qint64 originMs = 0; // added to a UTC instant, ms from that midnight
    qint64 endMs = 0;
    int weekday = 1;
};

// The log's lines into the profile; `replay` is filled but for the file's path.
LineError readLines(QIODevice &device, const QString &column, LightLogProfile &profile,
                    std::shared_ptr<LightLogReplay> &replay)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (const QString problem = utf16Problem(device, hash); !problem.isEmpty())
        return {1, problem};

    MonthBins bins{};
    std::array<qint64, kMonthCount> sparseMs{};
    HoldCounts holds;
    Reading previous;
    int previousLine = 0;
    int firstReadingLine = 0;
    int headerLine = 0;
    bool seenContent = false;
    qint64 missingMs = 0;
    qint64 longestIntervalMs = 0;
    Columns columns;
    DecimalMarks marks;
    ReplayBuilder timeline;

    LineReader lines(device, hash);
    QByteArray line;
    while (lines.next(line)) {
        const int lineNumber = lines.line();
        if (line.isEmpty())
            continue;
        // The header, the first line whose first field starts with no digit, says the
        // separator; a log without one is `,`-separated.
        bool isHeader = false;
        if (!seenContent) {
            const qsizetype comma = line.indexOf(',');
            const QByteArray first = unquoted(comma < 0 ? line : line.left(comma));
            isHeader = first.isEmpty() || !std::isdigit(static_cast<unsigned char>(first.at(0)));
            if (isHeader)
                columns.separator = separatorOf(line);
        }
        const int fieldCount = int(line.count(columns.separator)) + 1;
        if (fieldCount > LightLog::kMostFields)
            return {lineNumber,
                    QStringLiteral("the line has more than %1 fields").arg(LightLog::kMostFields)};
        if (!seenContent) {
            seenContent = true;
            if (isHeader) {
                headerLine = lineNumber;
                if (const QString problem = headerColumns(line, column, columns);
                    !problem.isEmpty())
                    return {lineNumber, problem};
                columns.headerLine = lineNumber;
                continue;
            }
            if (!column.isEmpty())
                return {lineNumber,
                        QStringLiteral("the log has no header naming its columns, so no column "
                                       "'%1' to read")
                            .arg(Scenario::printableName(column))};
        }
        Reading reading;
        const QString problem = parseReading(line, fieldCount, columns, reading);
        if (!problem.isEmpty())
            return {lineNumber, problem};
        if (columns.separator == ';')
            if (const QString mixed = marks.mixed(lineNumber, reading.luxText); !mixed.isEmpty())
                return {lineNumber, mixed};
        if (previousLine > 0) {
            if (reading.stamp.hasOffset != previous.stamp.hasOffset) {
                return {lineNumber,
                        reading.stamp.hasOffset
                            ? QStringLiteral("the timestamp has a UTC offset, but the ones "
                                             "before it have none")
                            : QStringLiteral("the timestamp has no UTC offset, but the ones "
                                             "before it have one")};
            }
            const qint64 interval = reading.stamp.utcMs - previous.stamp.utcMs;
            if (interval < 0) {
                return {lineNumber,
                        QStringLiteral("%1 is earlier than %2 on line %3")
                            .arg(printable(reading.stampText), printable(previous.stampText),
                                 QString::number(previousLine))};
            }
            const qint64 hold = std::min(interval, kLongestHoldMs);
            if (interval > kLongestHoldMs) {
                ++profile.gaps;
                missingMs += interval - kLongestHoldMs;
                bin(sparseMs, previous.stamp.wallMs, hold);
            }
            longestIntervalMs = std::max(longestIntervalMs, interval);
            bin(bins, previous.stamp.wallMs, hold, slotOf(previous.lux));
            timeline.add(previous.stamp, hold, slotOf(previous.lux));
            holds.add(hold);
        } else {
            firstReadingLine = lineNumber;
            timeline.start(reading.stamp);
            profile.firstDay = QDate::fromJulianDay(reading.stamp.wallMs / kMsPerDay);
        }
        previous = reading;
        previousLine = lineNumber;
        ++profile.readings;
    }
    if (!lines.error().message.isEmpty())
        return lines.error();

    if (profile.readings == 0) {
        if (headerLine > 0)
            return {headerLine, QStringLiteral("no reading after the header")};
        return {0, QStringLiteral("no reading: the log is empty")};
    }
    if (profile.readings == 1) {
        return {firstReadingLine, QStringLiteral("this is the only reading; a reading holds "
                                                 "until the next one, so a log needs two")};
    }
    if (holds.allZero())
        return {firstReadingLine,
                QStringLiteral("every reading has this timestamp, so no time is logged")};
    const qint64 lastHold = holds.median();
    bin(bins, previous.stamp.wallMs, lastHold, slotOf(previous.lux));
    timeline.add(previous.stamp, lastHold, slotOf(previous.lux));
    replay = timeline.finish(missingMs);
    replay->sha256 = hash.result();
    replay->column = column;

    fillHours(bins, profile);
    profile.lastDay = QDate::fromJulianDay(previous.stamp.wallMs / kMsPerDay);
    for (std::size_t m = 0; m < kMonthCount; ++m)
        profile.sparseHours[m] = double(sparseMs[m]) / kMsPerHour;
    profile.missingHours = double(missingMs) / kMsPerHour;
    profile.longestGapHours = double(longestIntervalMs) / kMsPerHour;
    profile.lastReadingSeconds = double(lastHold) / 1000;
    return {};
}

} // namespace

int LightLogReplay::dayOf(int day, int weekday) const
{
    const int shift = byWeekday ? ((weekday - firstWeekday) % 7 + 7) % 7 : 0;
    return (day + shift) % periodDays;
}

namespace LightLog {

std::optional<IlluminationCategory> categoryOf(double lux)
{
    for (std::size_t c = kCategoryCount; c-- > 0;) {
        if (lux >= kLowerBoundLux[c])
            return IlluminationCategory(int(c));
    }
    return std::nullopt;
}

namespace {

LightLogResult readFrom(QIODevice &device, const QString &profileName, const QString &column,
                        const QString &path)
{
    LightLogProfile profile;
    std::shared_ptr<LightLogReplay> replay;
    const LineError error = readLines(device, column, profile, replay);
    LightLogResult result;
    if (error.message.isEmpty()) {
        profile.name = profileName;
        replay->path = path;
        profile.replay = std::move(replay);
        result.profile = profile;
    } else {
        result.errorLine = error.line;
        result.error =
            error.line > 0
                ? QStringLiteral("line %1: %2").arg(QString::number(error.line), error.message)
                : error.message;
    }
    return result;
}

} // namespace

Header header(QIODevice &device)
{
    Header result;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!utf16Problem(device, hash).isEmpty())
        return result;
    LineReader lines(device, hash);
    QByteArray line;
    bool seenHeader = false;
    Columns columns;
    QStringList names;
    while (lines.next(line)) {
        if (line.isEmpty())
            continue;
        if (!seenHeader) {
            const qsizetype comma = line.indexOf(',');
            const QByteArray first = unquoted(comma < 0 ? line : line.left(comma));
            if (!first.isEmpty() && std::isdigit(static_cast<unsigned char>(first.at(0))))
                return result; // no header, so no column to pick
            seenHeader = true;
            columns.separator = separatorOf(line);
            const QList<QByteArray> fields = line.split(columns.separator);
            if (fields.size() > kMostFields)
                return result;
            for (const QByteArray &field : fields) {
                result.columns << QString::fromUtf8(unquoted(field));
                names << bareName(field);
            }
            for (int i = 0; i < names.size() && result.named < 0; ++i)
                if (lightNames().contains(names[i]))
                    result.named = i;
            result.found = result.named >= 0 ? result.named : (result.columns.size() == 2 ? 1 : -1);
            result.timestamp = stampColumn(names, result.found);
            continue;
        }
        // The first reading says which columns hold numbers.
        const QList<QByteArray> fields = line.split(columns.separator);
        for (int i = 0; i < int(fields.size()) && i < int(result.columns.size()); ++i) {
            bool ok = false;
            const double value = numberOf(unquoted(fields[i]), columns.separator, &ok);
            result.samples << QString::fromUtf8(unquoted(fields[i]));
            if (i != result.timestamp && ok && std::isfinite(value))
                result.numeric << i;
        }
        break;
    }
    return result;
}

Header headerOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return header(file);
}

bool Header::needsChoice() const
{
    return !columns.isEmpty() && (named < 0 || numeric.size() > 1);
}

LightLogResult read(QIODevice &device, const QString &profileName, const QString &column)
{
    return readFrom(device, profileName, column, QString());
}

LightLogResult read(const QByteArray &csv, const QString &profileName, const QString &column)
{
    QBuffer buffer;
    buffer.setData(csv);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, profileName, column);
}

LightLogResult readFile(const QString &path, const QString &column)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LightLogResult result;
        result.error = QStringLiteral("cannot read: %1").arg(file.errorString());
        return result;
    }
    return readFrom(file, QFileInfo(path).completeBaseName(), column,
                    QFileInfo(path).absoluteFilePath());
}

QStringList replayWarnings(const LightLogReplay &replay, const LightLogProfile *profile)
{
    if (!(replay.darkHours > 0))
        return {};
    return QStringList{QStringLiteral("%1 h of gaps between readings, beyond the hour each "
                                      "reading holds, are dark hour by hour, where the months "
                                      "leave them out")
                           .arg(QString::number(replay.darkHours, 'f', 1))} +
           (profile ? coverageWarnings(*profile) : QStringList());
}

QStringList coverageWarnings(const LightLogProfile &profile)
{
    QStringList few;
    QStringList sparse;
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        const QString month = QLocale::c().monthName(int(m) + 1, QLocale::ShortFormat);
        const double logged = profile.loggedHours[m];
        if (logged < kFewestHoursPerMonth)
            few << QStringLiteral("%1 (%2 h)").arg(month, QString::number(logged, 'f', 1));
        else if (profile.sparseHours[m] > logged / 2)
            sparse << month;
    }
    QStringList warnings;
    if (!few.isEmpty())
        warnings << QStringLiteral("under %1 hours logged in %2: those months rest on few "
                                   "readings, or take the light of the whole log")
                        .arg(kFewestHoursPerMonth)
                        .arg(few.join(QStringLiteral(", ")));
    if (!sparse.isEmpty())
        warnings << QStringLiteral("most of the time logged in %1 comes from readings more than "
                                   "an hour apart, each counted for one hour only")
                        .arg(sparse.join(QStringLiteral(", ")));
    return warnings;
}

CustomProfile customProfile(const LightLogProfile &profile)
{
    const QString name = Scenario::printableName(profile.name);
    return {name.isEmpty() ? QStringLiteral("light log") : name, profile.hours, profile.replay};
}

} // namespace LightLog
