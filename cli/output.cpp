#include "output.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace SimOutput {

bool writeStandardOutput(const QByteArray &bytes, QString &error)
{
    const std::size_t size = std::size_t(bytes.size());
    // A buffered write fails only when the buffer goes out, so the flush and the close are
    // where a full disk or a closed pipe shows.
    errno = 0;
    bool ok = std::fwrite(bytes.constData(), 1, size, stdout) == size;
    ok = std::fflush(stdout) == 0 && ok;
    int reason = errno;
    if (std::fclose(stdout) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (!ok)
        error = QString::fromLocal8Bit(std::strerror(reason ? reason : EIO));
    return ok;
}

} // namespace SimOutput

OutputFile::OutputFile(const QString &path) : path(path) {}

bool OutputFile::open()
{
    set = std::make_unique<OutputSet>();
    index = set->add(path, path, problem);
    return index >= 0;
}

bool OutputFile::write(const QByteArray &bytes)
{
    if (!set || index < 0)
        return false;
    const bool written = set->stage(index, bytes, problem) && set->commit(problem);
    set.reset();
    return written;
}

void OutputFile::cancel()
{
    set.reset();
}

QString OutputFile::errorString() const
{
    return problem;
}
