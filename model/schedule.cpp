#include "schedule.h"

#include "light_log.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <queue>

namespace Schedule {

namespace {

int categoryOf(double lux)
{
    const std::optional<IlluminationCategory> category = LightLog::categoryOf(lux);
    return category ? int(*category) : Hourly::kDark;
}

const QStringList kDayNames{QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"),
                            QStringLiteral("thu"), QStringLiteral("fri"), QStringLiteral("sat"),
                            QStringLiteral("sun")};

} // namespace

// Days as a mask, bit 0 Monday; 0 for what is no day or range of days.
int daysFromText(const QString &text)
{
    const QStringList ends = text.split(QLatin1Char('-'));
    if (ends.size() > 2)
        return 0;
    const int first = int(kDayNames.indexOf(ends.first()));
    const int last = int(kDayNames.indexOf(ends.last()));
    if (first < 0 || last < 0)
        return 0;
    int mask = 0;
    for (int d = first;; d = (d + 1) % 7) {
        mask |= 1 << d;
        if (d == last)
            break;
    }
    return mask;
}

// HH:MM as hours, 00:00 to 24:00; -1 for anything else.
double hoursFromText(const QString &text)
{
    static const QRegularExpression time(QStringLiteral("^([0-9]{2}):([0-5][0-9])$"));
    const QRegularExpressionMatch match = time.match(text);
    if (!match.hasMatch())
        return -1;
    const double hours = match.captured(1).toInt() + match.captured(2).toInt() / 60.0;
    return hours <= Hourly::kHoursPerDay ? hours : -1;
}

std::vector<int> dayRuns(int days)
{
    days &= 0x7f;
    if (days == 0x7f)
        return {days};
    std::vector<int> runs;
    for (int d = 0; d < 7; ++d) {
        // A run begins where the day before is not in the mask; it may go on past Sunday.
        if (!(days & (1 << d)) || (days & (1 << ((d + 6) % 7))))
            continue;
        int run = 0;
        for (int e = d; days & (1 << e); e = (e + 1) % 7)
            run |= 1 << e;
        runs.push_back(run);
    }
    return runs;
}

QString daysText(int days)
{
    const std::vector<int> runs = dayRuns(days);
    if (runs.size() != 1)
        return {};
    int first = 0;
    if (days != 0x7f)
        while (!(days & (1 << first)) || (days & (1 << ((first + 6) % 7))))
            ++first;
    int last = first;
    while ((days & (1 << ((last + 1) % 7))) && (last + 1) % 7 != first)
        last = (last + 1) % 7;
    return first == last ? kDayNames[first] : kDayNames[first] + QLatin1Char('-') + kDayNames[last];
}

QString timeText(double hours)
{
    const long minutes = std::lround(hours * 60);
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::vector<Hourly::Stretch> dayLayout(const std::vector<ScheduleRule> &rules, int weekday)
{
    // The times at which some rule of the day begins or ends cut it into pieces of one rule
    // each (the last that covers it), or of none. A sweep over the cuts keeps the rules begun
    // so far by index; those ended are dropped from the top as they come up, so the day takes
    // n log n in its rules, not n times its pieces.
    const int bit = 1 << (weekday - 1);
    std::vector<int> today;
    std::vector<double> cuts{0, Hourly::kHoursPerDay};
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (rules[i].days & bit) {
            today.push_back(int(i));
            cuts.insert(cuts.end(), {rules[i].from, rules[i].to});
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::stable_sort(today.begin(), today.end(),
                     [&rules](int a, int b) { return rules[a].from < rules[b].from; });

    std::priority_queue<int> begun;
    std::size_t next = 0;
    std::vector<Hourly::Stretch> day;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        // Every rule's ends are cuts, so a rule covers the piece from cuts[i] when it has
        // begun by then and ends after it.
        for (; next < today.size() && rules[today[next]].from <= cuts[i]; ++next)
            begun.push(today[next]);
        while (!begun.empty() && rules[begun.top()].to <= cuts[i])
            begun.pop();
        const int category = begun.empty() ? Hourly::kDark : categoryOf(rules[begun.top()].lux);
        if (!day.empty() && day.back().category == category)
            day.back().end = cuts[i + 1];
        else
            day.push_back({cuts[i], cuts[i + 1], category});
    }
    return day;
}

IlluminationProfile profile(const std::vector<ScheduleRule> &rules)
{
    CategoryValues week{};
    for (int weekday = 1; weekday <= 7; ++weekday)
        for (const Hourly::Stretch &stretch : dayLayout(rules, weekday))
            if (stretch.category != Hourly::kDark)
                week[std::size_t(stretch.category)] += stretch.end - stretch.begin;
    IlluminationProfile hours{};
    for (CategoryValues &month : hours)
        for (std::size_t c = 0; c < kCategoryCount; ++c)
            month[c] = week[c] / (7 * Hourly::kHoursPerDay) * kHoursPerMonth;
    return hours;
}

std::vector<ScheduleRule> parse(const QString &text, QString &error)
{
    std::vector<ScheduleRule> rules;
    const QStringList parts = text.split(QLatin1Char(';'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString where = QStringLiteral("rule %1: ").arg(i + 1);
        ScheduleRule rule;
        bool days = false, from = false, to = false, lux = false;
        QStringList given; // the rule's fields so far, to name both of a member given twice
        for (const QString &field : parts[i].split(QLatin1Char(','))) {
            const QString key = field.section(QLatin1Char('='), 0, 0).trimmed();
            const QString value = field.section(QLatin1Char('='), 1).trimmed();
            for (const QString &earlier : given) {
                if (earlier.section(QLatin1Char('='), 0, 0).trimmed() == key) {
                    error = where + QStringLiteral("%1 is given twice, '%2' and '%3': give it once")
                                        .arg(key, earlier.trimmed(), field.trimmed());
                    return {};
                }
            }
            given << field;
            if (key == QLatin1String("days")) {
                rule.days = daysFromText(value.toLower());
                days = rule.days != 0;
            } else if (key == QLatin1String("from")) {
                rule.from = hoursFromText(value);
                from = rule.from >= 0;
            } else if (key == QLatin1String("to")) {
                rule.to = hoursFromText(value);
                to = rule.to >= 0;
            } else if (key == QLatin1String("lux")) {
                bool ok = false;
                rule.lux = value.toDouble(&ok);
                lux = ok && rule.lux >= 0 && std::isfinite(rule.lux);
            } else {
                error = where +
                        QStringLiteral("'%1' is no member: give days, from, to and lux").arg(key);
                return {};
            }
        }
        if (!days || !from || !to || !lux) {
            error = where + QStringLiteral("give days=mon-fri (a day or a range of days), "
                                           "from=HH:MM, to=HH:MM (00:00 to 24:00) and lux=N "
                                           "(from 0)");
            return {};
        }
        if (!(rule.to > rule.from)) {
            error = where + QStringLiteral("give a time to after the time from");
            return {};
        }
        rules.push_back(rule);
    }
    return rules;
}

} // namespace Schedule
