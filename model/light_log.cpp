#include "light_log.h"

#include "energy_balance.h"
#include "scenario.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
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
QString printable(const QByteArray &bytes)
{
    constexpr int kLongest = 40;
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

Parsed parseTimestamp(const QByteArray &text, Timestamp &stamp)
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
        if (!c.number(2, second) || (c.take('.') && !c.fraction(milliseconds)))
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
};

// One line of data, or what is wrong with it.
QString parseReading(const QByteArray &line, int fieldCount, Reading &reading)
{
    if (fieldCount == 1)
        return QStringLiteral("expected timestamp,lux but found no comma");
    if (fieldCount != 2)
        return QStringLiteral("expected timestamp,lux but found %1 fields").arg(fieldCount);

    const qsizetype comma = line.indexOf(',');
    reading.stampText = unquoted(line.left(comma));
    switch (parseTimestamp(reading.stampText, reading.stamp)) {
    case Parsed::Ok:
        break;
    case Parsed::NotIso:
        return QStringLiteral("%1 is not an ISO 8601 date and time such as "
                              "2026-03-01T08:00:00 or 2026-03-01T08:00:00+01:00")
            .arg(printable(reading.stampText));
    case Parsed::OutOfRange:
        return QStringLiteral("%1 is not a valid date and time").arg(printable(reading.stampText));
    }

    const QByteArray luxText = unquoted(line.mid(comma + 1));
    bool isNumber = false;
    reading.lux = luxText.toDouble(&isNumber);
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
    explicit LineReader(QIODevice &device) : device(device) {}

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
    QByteArray chunk;
    int pos = 0;
    qint64 total = 0;
    bool pendingCr = false;
    bool atEnd = false;
    int lineNumber = 0;
    LineError problem;
};

QString utf16Problem(QIODevice &device)
{
    const QByteArray start = device.peek(2);
    if (start == "\xFF\xFE" || start == "\xFE\xFF")
        return QStringLiteral("the log is UTF-16 text; save it as UTF-8");
    if (device.peek(3) == "\xEF\xBB\xBF")
        device.read(3);
    return {};
}

LineError readLines(QIODevice &device, LightLogProfile &profile)
{
    if (const QString problem = utf16Problem(device); !problem.isEmpty())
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

    LineReader lines(device);
    QByteArray line;
    while (lines.next(line)) {
        const int lineNumber = lines.line();
        if (line.isEmpty())
            continue;
        const int fieldCount = int(line.count(',')) + 1;
        if (fieldCount > LightLog::kMostFields)
            return {lineNumber,
                    QStringLiteral("the line has more than %1 fields").arg(LightLog::kMostFields)};
        if (!seenContent) {
            seenContent = true;
            const qsizetype comma = line.indexOf(',');
            const QByteArray first = unquoted(comma < 0 ? line : line.left(comma));
            if (first.isEmpty() || !std::isdigit(static_cast<unsigned char>(first.at(0)))) {
                headerLine = lineNumber;
                continue;
            }
        }
        Reading reading;
        const QString problem = parseReading(line, fieldCount, reading);
        if (!problem.isEmpty())
            return {lineNumber, problem};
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
            holds.add(hold);
        } else {
            firstReadingLine = lineNumber;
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

namespace LightLog {

std::optional<IlluminationCategory> categoryOf(double lux)
{
    for (std::size_t c = kCategoryCount; c-- > 0;) {
        if (lux >= kLowerBoundLux[c])
            return IlluminationCategory(int(c));
    }
    return std::nullopt;
}

LightLogResult read(QIODevice &device, const QString &profileName)
{
    LightLogProfile profile;
    const LineError error = readLines(device, profile);
    LightLogResult result;
    if (error.message.isEmpty()) {
        profile.name = profileName;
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

LightLogResult read(const QByteArray &csv, const QString &profileName)
{
    QBuffer buffer;
    buffer.setData(csv);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, profileName);
}

LightLogResult readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LightLogResult result;
        result.error = QStringLiteral("cannot read: %1").arg(file.errorString());
        return result;
    }
    return read(file, QFileInfo(path).completeBaseName());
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
    return {name.isEmpty() ? QStringLiteral("light log") : name, profile.hours};
}

} // namespace LightLog
