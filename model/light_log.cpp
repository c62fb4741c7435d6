#include "light_log.h"

#include "energy_balance.h"
#include "scenario.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cctype>
#include <cmath>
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

Parsed parseTimestamp(const QByteArray &text, Timestamp &stamp)
{
    // [0-9], not \d: the expression matches Unicode, where \d takes any script's digits.
    static const QRegularExpression iso(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})[Tt ]([0-9]{2}):([0-9]{2})"
                       "(?::([0-9]{2})(?:[.]([0-9]+))?)?"
                       "(?:([Zz])|([+-])([0-9]{2})(?::?([0-9]{2}))?)?\\z"));
    const QRegularExpressionMatch m = iso.match(QString::fromLatin1(text));
    if (!m.hasMatch())
        return Parsed::NotIso;
    const auto number = [&m](int group) { return m.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const int milliseconds = m.captured(7).leftJustified(3, QLatin1Char('0'), true).toInt();
    const QTime time(number(4), number(5), number(6), milliseconds);
    const int offsetMinutes = number(10) * 60 + number(11);
    if (!date.isValid() || !time.isValid() || number(11) >= 60 ||
        offsetMinutes > kMaxOffsetHours * 60)
        return Parsed::OutOfRange;
    stamp.hasOffset = m.capturedLength(8) > 0 || m.capturedLength(9) > 0;
    stamp.wallMs = date.toJulianDay() * kMsPerDay + time.msecsSinceStartOfDay();
    const qint64 offsetMs = qint64(offsetMinutes) * 60000;
    stamp.utcMs = stamp.wallMs - (m.captured(9) == QLatin1String("-") ? -offsetMs : offsetMs);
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
    while (durationMs > 0) {
        const QDate day = QDate::fromJulianDay(wallMs / kMsPerDay);
        const qint64 nextMonthMs =
            QDate(day.year(), day.month(), 1).addMonths(1).toJulianDay() * kMsPerDay;
        const qint64 part = std::min(durationMs, nextMonthMs - wallMs);
        bins[std::size_t(day.month() - 1)][slot] += part;
        wallMs += part;
        durationMs -= part;
    }
}

// The median of the holding times, to the millisecond.
qint64 median(std::vector<qint64> holds)
{
    const auto middle = holds.begin() + std::ptrdiff_t(holds.size() / 2);
    std::nth_element(holds.begin(), middle, holds.end());
    if (holds.size() % 2 == 1)
        return *middle;
    const qint64 below = *std::max_element(holds.begin(), middle);
    return (below + *middle) / 2;
}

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
QString parseReading(const QList<QByteArray> &fields, Reading &reading)
{
    if (fields.size() == 1)
        return QStringLiteral("expected timestamp,lux but found no comma");
    if (fields.size() != 2)
        return QStringLiteral("expected timestamp,lux but found %1 fields").arg(fields.size());

    reading.stampText = unquoted(fields.first());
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

    const QByteArray luxText = unquoted(fields.last());
    bool isNumber = false;
    reading.lux = luxText.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(reading.lux))
        return QStringLiteral("%1 is not a lux value (a number from 0)").arg(printable(luxText));
    if (reading.lux < 0)
        return QStringLiteral("the lux value %1 is negative").arg(printable(luxText));
    return {};
}

LineError readLines(const QByteArray &csv, LightLogProfile &profile)
{
    if (csv.startsWith("\xFF\xFE") || csv.startsWith("\xFE\xFF"))
        return {1, QStringLiteral("the log is UTF-16 text; save it as UTF-8")};

    MonthBins bins{};
    std::vector<qint64> holds;
    Reading previous;
    int previousLine = 0;
    int firstReadingLine = 0;
    int headerLine = 0;
    bool seenContent = false;
    qint64 missingMs = 0;

    // Lines end in LF, CRLF or a lone CR.
    const qsizetype size = csv.size();
    int lineNumber = 0;
    for (qsizetype pos = csv.startsWith("\xEF\xBB\xBF") ? 3 : 0; pos < size;) {
        qsizetype end = pos;
        while (end < size && csv.at(end) != '\n' && csv.at(end) != '\r')
            ++end;
        const QByteArray line = csv.mid(pos, end - pos).trimmed();
        pos = end + (csv.mid(end, 2) == "\r\n" ? 2 : 1);
        ++lineNumber;
        if (line.isEmpty())
            continue;

        const QList<QByteArray> fields = line.split(',');
        if (!seenContent) {
            seenContent = true;
            const QByteArray first = unquoted(fields.first());
            if (first.isEmpty() || !std::isdigit(static_cast<unsigned char>(first.at(0)))) {
                headerLine = lineNumber;
                continue;
            }
        }
        Reading reading;
        const QString problem = parseReading(fields, reading);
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
            }
            bin(bins, previous.stamp.wallMs, hold, slotOf(previous.lux));
            holds.push_back(hold);
        } else {
            firstReadingLine = lineNumber;
            profile.firstDay = QDate::fromJulianDay(reading.stamp.wallMs / kMsPerDay);
        }
        previous = reading;
        previousLine = lineNumber;
        ++profile.readings;
    }

    if (profile.readings == 0) {
        if (headerLine > 0)
            return {headerLine, QStringLiteral("no reading after the header")};
        return {0, QStringLiteral("no reading: the log is empty")};
    }
    if (profile.readings == 1) {
        return {firstReadingLine, QStringLiteral("this is the only reading; a reading holds "
                                                 "until the next one, so a log needs two")};
    }
    if (std::all_of(holds.begin(), holds.end(), [](qint64 hold) { return hold == 0; }))
        return {firstReadingLine,
                QStringLiteral("every reading has this timestamp, so no time is logged")};
    const qint64 lastHold = median(holds);
    bin(bins, previous.stamp.wallMs, lastHold, slotOf(previous.lux));

    fillHours(bins, profile);
    profile.lastDay = QDate::fromJulianDay(previous.stamp.wallMs / kMsPerDay);
    profile.missingHours = double(missingMs) / kMsPerHour;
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

LightLogResult read(const QByteArray &csv, const QString &profileName)
{
    LightLogProfile profile;
    const LineError error = readLines(csv, profile);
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

LightLogResult readFile(const QString &path)
{
    QFile file(path);
    QByteArray csv;
    if (file.open(QIODevice::ReadOnly))
        csv = file.read(kLargestFile + 1);
    LightLogResult result;
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("cannot read: %1").arg(file.errorString());
        return result;
    }
    if (csv.size() > kLargestFile) {
        result.error = QStringLiteral("the log is larger than %1 MiB, more than this program reads")
                           .arg(kLargestFile / (1024 * 1024));
        return result;
    }
    return read(csv, QFileInfo(path).completeBaseName());
}

CustomProfile customProfile(const LightLogProfile &profile)
{
    const QString name = Scenario::printableName(profile.name);
    return {name.isEmpty() ? QStringLiteral("light log") : name, profile.hours};
}

} // namespace LightLog
