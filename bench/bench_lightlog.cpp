// The light-log reader on logs of the largest size it reads (128 MiB): pathological ones
// (a header of one-letter fields, a line of commas, a line without an end, blank
// lines, a hold of its own for every reading) and an ordinary
// dense log of a reading every second. Each log is written into a temporary folder, then
// read by LightLog::readFile in a child process of its own, so that the peak resident size
// the system reports for the child is the reader's alone. Prints time, peak memory and the
// outcome per log; the goal for the pathological ones is under 64 MB and under 2 s.
// Last, a year of one-minute readings of an office (daylight through the seasons, lamps
// on working days, a little noise): read (target 0.5 s), and replayed hour by hour by one
// run of the 36 months (target 10 ms) and the "runs for ever" decision, against one
// monthly compute; medians.

#include "hourly.h"
#include "light_log.h"
#include "scenario.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qint64 kSize = LightLog::kLargestFile;

// Writes whole pieces made by `piece` while they fit in kSize bytes, in blocks of a MiB.
bool writeLog(const QString &path, const std::function<QByteArray()> &piece)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    qint64 written = 0;
    QByteArray block;
    for (QByteArray next = piece(); written + block.size() + next.size() <= kSize; next = piece()) {
        block += next;
        if (block.size() >= 1 << 20) {
            if (file.write(block) != block.size())
                return false;
            written += block.size();
            block.clear();
        }
    }
    return file.write(block) == block.size();
}

void measure(const char *name, const QString &path)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        QElapsedTimer timer;
        timer.start();
        const LightLogResult result = LightLog::readFile(path);
        const QByteArray line =
            QStringLiteral("%1 ms, %2")
                .arg(timer.elapsed())
                .arg(result.profile ? QStringLiteral("%1 readings").arg(result.profile->readings)
                                    : result.error.left(70))
                .toUtf8();
        if (write(pipeFds[1], line.constData(), std::size_t(line.size())) < 0)
            _exit(1);
        _exit(0);
    }
    close(pipeFds[1]);
    char text[256] = {};
    const ssize_t count = read(pipeFds[0], text, sizeof text - 1);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::printf("%-40s peak %6.1f MB  %s\n", name, double(usage.ru_maxrss) / 1024,
                count > 0 ? text : "(no answer)");
    std::fflush(stdout);
}

// The median of `count` timings of `work`, in ns.
double medianNs(int count, const std::function<void()> &work)
{
    std::vector<qint64> ns;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ns.push_back(timer.nsecsElapsed());
    }
    std::sort(ns.begin(), ns.end());
    return double(ns[ns.size() / 2]);
}

bool officeYear(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    std::uint32_t noise = 12345;
    QByteArray block;
    for (int minute = 0; minute < 365 * 1440; ++minute) {
        const QDateTime at = start.addSecs(60 * qint64(minute));
        const int clock = minute % 1440;
        const double season = std::cos(2 * M_PI * (minute / 1440 - 172) / 365.0); // 1 in June
        const double halfDay = 6 + 2 * season;                                    // hours
        const double fromNoon = std::abs(clock / 60.0 - 12.5);
        double lux =
            fromNoon < halfDay ? 8000 * (1 + season) * std::cos(M_PI / 2 * fromNoon / halfDay) : 0;
        const bool workday = at.date().dayOfWeek() <= 5;
        if (workday && clock >= 7 * 60 && clock < 19 * 60)
            lux += 450;
        noise = noise * 1664525 + 1013904223;
        lux *= 0.95 + 0.1 * double(noise >> 8) / double(1 << 24);
        block += at.toString(Qt::ISODate).toLatin1() + ',' + QByteArray::number(lux, 'f', 1) + '\n';
        if (block.size() >= 1 << 20) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return file.write(block) == block.size();
}

void replayYear(const QString &path)
{
    if (!officeYear(path)) {
        std::printf("a year of one-minute readings: cannot write the log\n");
        return;
    }
    LightLogResult log;
    const double read = medianNs(3, [&] { log = LightLog::readFile(path); });
    if (!log.profile) {
        std::printf("a year of one-minute readings: %s\n", qPrintable(log.error));
        return;
    }
    const LightLogReplay &replay = *log.profile->replay;
    std::printf("\na year of one-minute readings (%d), read %.0f ms (target 500); replay: %d "
                "days by %s, %zu stretches\n",
                log.profile->readings, read / 1e6, replay.periodDays,
                replay.byWeekday ? "weekday" : "time of day", replay.stretches.size());
    SimulationInputs in = Scenario::defaultInputs();
    in.customProfile = LightLog::customProfile(*log.profile);
    in.cellArea = 4;
    double sink = 0;
    const double compute =
        medianNs(201, [&] { sink += EnergyBalance::compute(in).chargeTrajectory.back(); });
    const double run = medianNs(51, [&] { sink += Hourly::run(in).endCharge; });
    const double decision = medianNs(51, [&] { sink += Hourly::runsForever(in) ? 1 : 0; });
    std::printf("one monthly compute %.1f us; run of the 36 months %.2f ms (target 10, %.0f "
                "computes); runs for ever %.2f ms (%s)\n",
                compute / 1e3, run / 1e6, run / compute, decision / 1e6,
                sink > 0 ? "checked" : "nothing");
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    struct Case
    {
        const char *name;
        std::function<QByteArray()> piece;
    };
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    qint64 second = 0;
    qint64 ms = 0;
    qint64 step = 0;
    const Case cases[] = {
        {"header a,a,a,... (128 MiB)", [] { return QByteArray("a,"); }},
        {"one line of commas (128 MiB)", [] { return QByteArray(4096, ','); }},
        {"one line, no end (128 MiB)", [] { return QByteArray(4096, '1'); }},
        {"blank lines (128 MiB)", [] { return QByteArray(4096, '\n'); }},
        {"a reading a second (128 MiB)",
         [&] { return start.addSecs(second++).toString(Qt::ISODate).toLatin1() + ",500\n"; }},
        // Every interval another number of milliseconds: the holds' counts go dense.
        {"a hold of its own per reading (128 MiB)",
         [&] {
             ms += 1 + (step++ * 7919) % 3600000;
             return start.addMSecs(ms)
                        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                        .toLatin1() +
                    ",500\n";
         }},
    };
    std::printf("Light-log reader, LightLog::readFile, one child process per log\n");
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        if (!writeLog(path, c.piece)) {
            std::printf("%s: cannot write the log\n", c.name);
            return 1;
        }
        measure(c.name, path);
        QFile::remove(path);
    }
    replayYear(dir.filePath(QStringLiteral("office.csv")));
    return 0;
}
