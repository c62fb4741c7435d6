#pragma once

// Turns a lux logger's export, a CSV of timestamp,lux, into an illumination profile of the
// built-in shape: for each calendar month, the hours out of 720 spent in each illuminance
// category. The text goes in (the caller names the profile); a profile with what a report
// needs comes out, or one line that names the line of the log at fault and what is wrong.
//
// What a log may look like: an optional UTF-8 byte order mark, LF, CRLF or CR line ends, blank
// lines anywhere, and one optional header line, the first non-blank one, recognised by a
// first field that does not start with a digit. Without a header, or with a header of two
// columns that names no light column, every other line is `timestamp,lux`. A header names
// the columns as a logger exports them: the light is the column named lux, illuminance or
// light (any case, a unit in brackets allowed: "Light (lx)", "Illuminance [lux]"), or the
// one the caller names; the timestamp is the column named timestamp, time, date, datetime
// and the like, or else the first other one; every other column is ignored, and every line
// has the header's number of fields. Spaces are allowed around each field and each field
// may be in double quotes. Fields are separated by commas, or by semicolons where the header
// says so, as loggers in decimal-comma locales export them ("2015-02-05 08:00;312,5"): `;`
// when the header has one and no comma outside quotes, or the more frequent of the two.
// The timestamp is ISO 8601 extended: `2026-03-01T08:00:00`, the `T` also a space or lower
// case, seconds optional, a fraction of a second after a point (kept to the millisecond;
// under `;` after a comma too), and an optional UTC offset `Z`, `+01:00`, `+0100` or `+01`.
// The lux value is a decimal number from 0, with a point, or under `;` with a decimal comma
// (no digits grouped). Anything else is an error naming its line, never skipped.
//
// How time counts:
// - A reading holds until the next one, but at most an hour; the rest of a longer gap
//   is missing data. The last reading holds for the median of the other readings' holding
//   times, so it never holds longer than an hour either.
// - A reading's calendar month is the month of its timestamp as written (its local time),
//   whatever its offset. A holding time that runs past midnight at the end of a month is
//   split at that midnight, counted in the wall time of the reading that holds.
// - Durations are real elapsed time: with offsets, the time between two readings is the
//   time between their UTC instants, so a change of offset (summer time) neither adds nor
//   loses time, and a timestamp goes backwards when its UTC instant does. Without offsets
//   the timestamps are taken as wall time as written. A log gives an offset on every
//   timestamp or on none; a mixture is an error, since the two cannot be ordered.
// - Months of different years add up: a log over two Marches gives one March.
// - Equal timestamps are allowed; the earlier reading then holds for no time.
//
// The log is read as a stream: memory holds one chunk and one line, whatever the file's size.
// A line longer than kLongestLine bytes or with more than kMostFields fields, and a NUL
// byte, are errors naming their line.

#include "energy_balance.h"
#include "hourly.h"
#include "reference_data.h"

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The log at its own resolution, for the hour-by-hour run: each reading holds until the
// next, at most an hour, and the rest of a longer gap is dark. The log repeats with a period
// of its length rounded up to whole days, aligned by time of day, or to whole weeks aligned
// by weekday when it spans seven days or more. Days of the period from midnight to midnight
// (of the first reading's day, in the time as written): the part of the log that runs past
// the period's end wraps round to the time before the first reading. Time runs as the log's
// elapsed time from its first reading (a change of offset neither adds nor loses any).
// Memory grows with the changes of light category, not with the readings.
namespace LightLog {
// The longest period replayed hour by hour: 210 weeks, the four years of kLargestFile. A
// log that spans more (two readings years apart, say) still gives its months.
constexpr int kLongestReplayDays = 1470;
// The most changes of light a day, on average over the period, replayed hour by hour: one a
// minute, which a reading a minute never exceeds. The run keeps a row for each stretch, so
// this bounds its rows to some 1.5 million; a log that changes more often is refused.
constexpr int kMostChangesPerDay = 1440;
} // namespace LightLog

struct LightLogReplay
{
    int periodDays = 1;
    bool byWeekday = false; // else by time of day
    int firstWeekday = 1;   // of the period's day 0, 1 = Monday
    // Day d of the period is stretches[dayBegins[d]] to stretches[dayBegins[d + 1]], from 0 to
    // 24 h without a hole, neighbours of different categories.
    std::vector<Hourly::Stretch> stretches;
    std::vector<std::size_t> dayBegins;
    double darkHours = 0; // of gaps beyond an hour: dark here, left out of the months' shares

    // The file: its absolute path (empty for a log read from memory), its SHA-256, and the
    // light column asked for (empty: found by its name).
    QString path;
    QByteArray sha256;
    QString column;

    // The period's day that the run's day `day` replays, the run's day 0 on `weekday`.
    int dayOf(int day, int weekday) const;
    // False for a log longer than LightLog::kLongestReplayDays, which keeps no days.
    bool replayable() const { return !dayBegins.empty(); }
    // Changes of light within the days, per day of the period (a day's first stretch is none).
    double changesPerDay() const
    {
        return replayable() ? double(stretches.size() - std::size_t(periodDays)) / periodDays : 0;
    }
};

struct LightLogProfile
{
    QString name;
    IlluminationProfile hours{}; // what the simulation uses in place of a built-in profile

    // Logged time in each calendar month, h; a month at 0 took the distribution of the
    // whole log.
    std::array<double, kMonthCount> loggedHours{};
    // Of those, the time held by readings whose next one is more than an hour away.
    std::array<double, kMonthCount> sparseHours{};
    int readings = 0;
    int gaps = 0;                  // intervals longer than an hour
    double missingHours = 0;       // the part of those intervals beyond the hour
    double longestGapHours = 0;    // the longest interval between two readings
    double lastReadingSeconds = 0; // how long the last reading holds
    QDate firstDay;                // of the first and the last reading, as written
    QDate lastDay;
    std::shared_ptr<const LightLogReplay> replay;
};

// Either a profile or, when the log cannot be used, why not.
struct LightLogResult
{
    std::optional<LightLogProfile> profile;
    int errorLine = 0; // the line at fault, counted from 1; 0 when no one line is
    QString error;     // one line, "line 17: ..." when errorLine is set; empty with a profile
};

namespace LightLog {

// The lowest illuminance, lux, of each category; anything darker counts as no light.
constexpr CategoryValues kLowerBoundLux{{10, 100, 1000, 10000}};
constexpr double kLongestHoldSeconds = 3600;
// Four years of a reading a minute, and more than the memory of a small machine should hold.
constexpr qint64 kLargestFile = qint64(128) * 1024 * 1024;
// A reading is some forty bytes; a logger's header a few fields.
constexpr int kLongestLine = 4096;
constexpr int kMostFields = 64;
// A month with fewer logged hours than this rests on too little to stand for the month.
constexpr double kFewestHoursPerMonth = 24;

// The category of one reading, or nothing for a dark one (lower bounds inclusive).
std::optional<IlluminationCategory> categoryOf(double lux);

// `column` names the light column of the header (any case, with or without its unit in
// brackets); empty: the column named lux, illuminance or light.
LightLogResult read(const QByteArray &csv, const QString &profileName,
                    const QString &column = QString());
// The same from a device opened for reading, read to its end or to the first error.
LightLogResult read(QIODevice &device, const QString &profileName,
                    const QString &column = QString());

// The columns of a log's header, for a user to pick the light column where its name does
// not say it or where several columns hold numbers.
struct Header
{
    QStringList columns; // as written, unquoted; none for a log without a header
    int named = -1;      // the column named lux, illuminance or light; -1 for none
    int found = -1;      // the one read without a column asked for (a header of two: the second)
    int timestamp = -1;  // the one read as the timestamp
    QList<int> numeric;  // the columns besides the timestamp that the first reading has numbers in
    QStringList samples; // the first reading's fields, unquoted

    bool needsChoice() const; // no column named as the light, or several numeric ones
};

// The header, from the device's first lines; nothing when the log has none or cannot be read.
Header header(QIODevice &device);
Header headerOfFile(const QString &path);

// Reads the file and names the profile after it (its name without the last suffix).
// A file that cannot be read gives "cannot read: <reason>", one larger than kLargestFile
// (or a device that never ends) an error that says so.
LightLogResult readFile(const QString &path, const QString &column = QString());

// Why the hour-by-hour run and the months see the log differently, one line each, empty
// when they agree: the gaps beyond an hour, dark hour by hour but left out of the months,
// and then, with the profile at hand, its coverage warnings.
QStringList replayWarnings(const LightLogReplay &replay, const LightLogProfile *profile = nullptr);

// What a user should know before trusting the profile, one line each, empty when nothing:
// the months with under kFewestHoursPerMonth logged hours, and the months most of whose
// logged time comes from readings more than an hour apart (each of which holds an hour).
QStringList coverageWarnings(const LightLogProfile &profile);

// The profile as the simulation takes it in place of a built-in one, its name made fit for
// a report and a scenario file (Scenario::printableName; "light log" when it has none).
// It carries the replay, so that the hour-by-hour run follows the log itself.
CustomProfile customProfile(const LightLogProfile &profile);

} // namespace LightLog
