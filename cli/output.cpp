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

namespace {

// A write that the system cuts short (a file size limit, a disk that fills up) returns
// less without an error; the error shows on writing the rest.
bool writeAll(QFileDevice &file, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

} // namespace

OutputFile::OutputFile(const QString &path) : path(path), replacement(path), device(path)
{
    // Renaming a temporary file over /dev/full or a named pipe would put a regular file in
    // its place (where the directory lets one), so only regular files are replaced. A
    // folder is left to the replacement, which refuses it.
    const QFileInfo target(path);
    direct = target.exists() && !target.isFile() && !target.isDir();
}

bool OutputFile::open()
{
    QFileDevice &file = direct ? static_cast<QFileDevice &>(device) : replacement;
    // Unbuffered, so that every failed write shows at once.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    problem = file.errorString();
    return false;
}

bool OutputFile::write(const QByteArray &bytes)
{
    if (direct) {
        const bool written = writeAll(device, bytes);
        if (!written)
            problem = device.errorString();
        device.close();
        if (written && device.error() != QFileDevice::NoError) {
            problem = device.errorString();
            return false;
        }
        return written;
    }
    if (!writeAll(replacement, bytes)) {
        problem = replacement.errorString();
        replacement.cancelWriting();
        return false;
    }
    if (!replacement.commit()) {
        problem = replacement.errorString();
        return false;
    }
    return true;
}

void OutputFile::cancel()
{
    if (direct)
        device.close();
    else
        replacement.cancelWriting();
}

QString OutputFile::errorString() const
{
    return problem;
}
