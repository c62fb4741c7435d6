// The light-log reader on logs of the largest size it reads (128 MiB): pathological ones
// (a header of one-letter fields, a line of commas, a line without an end, blank
// lines, a hold of its own for every reading) and an ordinary
// dense log of a reading every second. Each log is written into a temporary folder, then
// read by LightLog::readFile in a child process of its own, so that the peak resident size
// the system reports for the child is the reader's alone. Prints time, peak memory and the
// outcome per log; the goal for the pathological ones is under 64 MB and under 2 s.

#include "light_log.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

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
    return 0;
}
