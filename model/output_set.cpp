#include "output_set.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The kernel's limit of links followed in one path.
constexpr int kMostLinks = 40;

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString quoted(const QString &path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t count = ::write(fd, data, left);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count == 0)
                errno = EIO;
            return false;
        }
        data += count;
        left -= std::size_t(count);
    }
    return true;
}

bool writeStream(std::FILE *stream, const QByteArray &bytes)
{
    errno = 0;
    const std::size_t size = std::size_t(bytes.size());
    const bool written = std::fwrite(bytes.constData(), 1, size, stream) == size;
    const bool flushed = std::fflush(stream) == 0;
    if (!(written && flushed) && errno == 0)
        errno = EIO;
    return written && flushed;
}

QString parentOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The named temporary files of this moment, for removeTemporariesNow(): fixed storage and
// lock-free states, since a signal handler may read them at any instruction.
struct NamedTemporary
{
    enum State
    {
        Free,
        Writing,
        Named
    };
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int kNamedTemporaries = 32;
NamedTemporary namedTemporaries[kNamedTemporaries];

// The slot that now holds `path`, or -1 when all are taken (the name is then removed as
// ever, only not by a signal's handler).
int remember(const QByteArray &path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kNamedTemporaries; ++i) {
        int expected = NamedTemporary::Free;
        if (namedTemporaries[i].state.compare_exchange_strong(expected, NamedTemporary::Writing)) {
            std::memcpy(namedTemporaries[i].path, path.constData(), std::size_t(path.size()) + 1);
            namedTemporaries[i].state.store(NamedTemporary::Named);
            return i;
        }
    }
    return -1;
}

void forget(int slot)
{
    if (slot >= 0)
        namedTemporaries[slot].state.store(NamedTemporary::Free);
}

// A new file in the folder for the bytes of `name`: unnamed where the file system allows,
// else named `.NAME.XXXXXX` (its name then in `named`). -1 with errno on a failure.
int createTemporary(const QByteArray &folder, const QByteArray &name, QByteArray &named)
{
    named.clear();
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // The temporary name stays short, so that a name at the system's limit still has one.
    named = folder + "/." + name.left(16) + ".XXXXXX";
    const int namedFd = ::mkostemp(named.data(), O_CLOEXEC);
    if (namedFd < 0)
        named.clear();
    return namedFd;
}

// Gives the unnamed file `fd` a hidden name of its own beside the target, in `named`.
bool linkUnnamed(int fd, const QByteArray &folder, const QByteArray &name, QByteArray &named)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        named = folder + "/." + name.left(16) + '.';
        for (int i = 0; i < 6; ++i)
            named += letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)];
        int linked =
            ::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, named.constData(), AT_SYMLINK_FOLLOW);
        // Without /proc, the descriptor itself, where the caller may.
        if (linked != 0 && errno == ENOENT)
            linked = ::linkat(fd, "", AT_FDCWD, named.constData(), AT_EMPTY_PATH);
        if (linked == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    named.clear();
    return false;
}

} // namespace

struct OutputSet::Target
{
    enum class Kind
    {
        File,           // replaced by a temporary file
        InPlace,        // a device, a pipe, a socket
        StandardOutput, // the run's standard output, by any name
        StandardError
    };
    QString what;
    QString path;      // as given
    QString finalPath; // a file: the file that the links lead to
    Kind kind = Kind::File;
    bool exists = false;
    struct stat identity = {};
    QByteArray folder; // a file: the folder of finalPath and its name there, native
    QByteArray name;
    QByteArray temporaryPath; // a named temporary file; empty once renamed or removed
    int slot = -1;            // of temporaryPath among the named temporaries
    int fd = -1;              // a file's staged bytes while unnamed, or the device
    bool unnamed = false;
    QByteArray bytes; // what is written in place
    bool staged = false;
    bool dropped = false;

    void setTemporaryPath(const QByteArray &named)
    {
        temporaryPath = named;
        slot = remember(named);
    }

    void removeTemporary()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        unnamed = false;
        if (!temporaryPath.isEmpty())
            ::unlink(temporaryPath.constData());
        temporaryPath.clear();
        forget(slot);
        slot = -1;
    }

    // Its temporary file, made now, with the mode (and the owner and group) of the file it
    // replaces; -1 with errno on a failure.
    int createFile();
};

int OutputSet::Target::createFile()
{
    QByteArray named;
    fd = createTemporary(folder, name, named);
    if (fd < 0)
        return -1;
    unnamed = named.isEmpty();
    if (!unnamed)
        setTemporaryPath(named);
    if (exists) {
        ::fchmod(fd, identity.st_mode & 07777);
        if (identity.st_uid != ::geteuid() || identity.st_gid != ::getegid()) {
            // Only where the caller may: root, or a group of the caller's.
            if (::fchown(fd, identity.st_uid, identity.st_gid) != 0)
                (void)::fchown(fd, uid_t(-1), identity.st_gid);
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

struct OutputSet::Protected
{
    QString what;
    struct stat identity;
};

OutputSet::OutputSet() = default;

OutputSet::~OutputSet()
{
    for (const auto &target : targets)
        target->removeTemporary();
}

QString OutputSet::nameProblem(const QString &path)
{
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c.isHighSurrogate() && i + 1 < path.size() && path.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return QStringLiteral("the name holds an unpaired surrogate, which no file name can");
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("the name holds a control character");
        if (c == QChar::ReplacementCharacter)
            return QStringLiteral("the name holds bytes that are not text in the system's "
                                  "file-name encoding");
    }
    if (QFile::decodeName(QFile::encodeName(path)) != path)
        return QStringLiteral("the system's file-name encoding cannot hold the name as written");
    return {};
}

QString OutputSet::resolve(const QString &path, QString &error)
{
    QStringList pending = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    if (!path.startsWith(QLatin1Char('/'))) {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) {
            error = QStringLiteral("cannot find the current folder (%1)").arg(reason(errno));
            return {};
        }
        current = QFile::decodeName(cwd);
        if (current == QLatin1String("/"))
            current.clear();
    }
    int links = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            current = current.left(std::max(0, int(current.lastIndexOf(QLatin1Char('/')))));
            continue;
        }
        const QString next = current + QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(next);
        struct stat link;
        if (::lstat(native.constData(), &link) != 0) {
            // Nothing there: the rest is what add() checks (a missing folder, a new file).
            pending.prepend(next);
            return pending.join(QLatin1Char('/'));
        }
        if (!S_ISLNK(link.st_mode)) {
            current = next;
            continue;
        }
        if (++links > kMostLinks) {
            error = QStringLiteral("more than %1 links lead to it").arg(kMostLinks);
            return {};
        }
        const QString folder = current.isEmpty() ? QStringLiteral("/") : current;
        struct stat dir;
        if (::stat(QFile::encodeName(folder).constData(), &dir) == 0 &&
            (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0 &&
            link.st_uid != ::geteuid() && link.st_uid != dir.st_uid) {
            error = QStringLiteral("%1 is a link of another user in the shared folder %2, "
                                   "which the system does not follow; give the file it "
                                   "leads to")
                        .arg(quoted(next), quoted(folder));
            return {};
        }
        std::vector<char> buffer(PATH_MAX);
        const ssize_t length = ::readlink(native.constData(), buffer.data(), buffer.size());
        if (length < 0) {
            error = QStringLiteral("cannot read the link %1 (%2)").arg(quoted(next), reason(errno));
            return {};
        }
        const QByteArray target(buffer.data(), int(length));
        if (target.startsWith('/'))
            current.clear();
        pending = QFile::decodeName(target).split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
    }
    return current.isEmpty() ? QStringLiteral("/") : current;
}

void OutputSet::protect(const QString &what, const QString &path)
{
    auto input = std::make_unique<Protected>();
    input->what = what;
    if (::stat(QFile::encodeName(path).constData(), &input->identity) == 0 &&
        S_ISREG(input->identity.st_mode))
        inputs.push_back(std::move(input));
}

int OutputSet::add(const QString &what, const QString &path, QString &error)
{
    error = nameProblem(path);
    if (!error.isEmpty())
        return -1;
    auto target = std::make_unique<Target>();
    target->what = what;
    target->path = path;

    struct stat given;
    struct stat stream;
    if (::stat(QFile::encodeName(path).constData(), &given) == 0) {
        if (::fstat(STDOUT_FILENO, &stream) == 0 && sameFile(given, stream))
            target->kind = Target::Kind::StandardOutput;
        else if (::fstat(STDERR_FILENO, &stream) == 0 && sameFile(given, stream))
            target->kind = Target::Kind::StandardError;
        else if (S_ISDIR(given.st_mode))
            error = QStringLiteral("it is a folder");
        else if (!S_ISREG(given.st_mode))
            target->kind = Target::Kind::InPlace;
    }
    if (!error.isEmpty())
        return -1;
    if (target->kind == Target::Kind::InPlace) {
        // A device reached through a link is a target like any other for the link rule.
        if (resolve(path, error).isEmpty())
            return -1;
        target->fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (target->fd < 0) {
            error = QStringLiteral("cannot write it (%1)").arg(reason(errno));
            return -1;
        }
    }
    if (target->kind != Target::Kind::File) {
        targets.push_back(std::move(target));
        return int(targets.size()) - 1;
    }

    target->finalPath = resolve(path, error);
    if (target->finalPath.isEmpty())
        return -1;
    const QString folder = parentOf(target->finalPath);
    const QByteArray name = QFile::encodeName(target->finalPath.mid(folder.size() + 1));
    const QByteArray nativeFolder = QFile::encodeName(folder);
    struct stat dir;
    if (::stat(nativeFolder.constData(), &dir) != 0 || !S_ISDIR(dir.st_mode)) {
        error = QStringLiteral("there is no folder %1").arg(quoted(folder));
        return -1;
    }
    const long longestName = ::pathconf(nativeFolder.constData(), _PC_NAME_MAX);
    if (name.size() > (longestName > 0 ? longestName : NAME_MAX)) {
        error = QStringLiteral("the name is %1 bytes long, more than the %2 a file name may have")
                    .arg(name.size())
                    .arg(longestName > 0 ? longestName : NAME_MAX);
        return -1;
    }
    if (QFile::encodeName(target->finalPath).size() >= PATH_MAX) {
        error =
            QStringLiteral("the path is longer than the %1 bytes the system takes").arg(PATH_MAX);
        return -1;
    }
    target->exists =
        ::stat(QFile::encodeName(target->finalPath).constData(), &target->identity) == 0;
    if (target->exists && S_ISDIR(target->identity.st_mode)) {
        error = QStringLiteral("it is a folder");
        return -1;
    }
    for (const auto &input : inputs) {
        if (target->exists && sameFile(target->identity, input->identity)) {
            error = QStringLiteral("it is the file that %1 reads; the run would replace its "
                                   "own input")
                        .arg(input->what);
            return -1;
        }
    }
    for (const auto &other : targets) {
        if (other->kind == Target::Kind::File &&
            (target->exists ? other->exists && sameFile(target->identity, other->identity)
                            : other->finalPath == target->finalPath)) {
            error = QStringLiteral("it is the same file as %1; each output needs a file of its "
                                   "own")
                        .arg(other->what);
            return -1;
        }
    }

    // The folder must take a file now, though the file is made only when it is written.
    target->folder = nativeFolder;
    target->name = name;
    if (target->createFile() < 0) {
        error =
            QStringLiteral("cannot write in the folder %1 (%2)").arg(quoted(folder), reason(errno));
        return -1;
    }
    target->removeTemporary();
    targets.push_back(std::move(target));
    return int(targets.size()) - 1;
}

int OutputSet::addStandardOutput()
{
    auto target = std::make_unique<Target>();
    target->what = QStringLiteral("the standard output");
    target->kind = Target::Kind::StandardOutput;
    targets.push_back(std::move(target));
    return int(targets.size()) - 1;
}

bool OutputSet::stage(int index, const QByteArray &bytes, QString &error)
{
    Target &target = *targets.at(std::size_t(index));
    target.staged = true;
    if (target.kind != Target::Kind::File) {
        target.bytes = bytes;
        return true;
    }
    if (target.createFile() < 0) {
        error = QStringLiteral("cannot write %1: %2").arg(quoted(target.path), reason(errno));
        target.dropped = true;
        return false;
    }
    // On disk before any rename, so that a crash cannot leave an empty file in its place.
    // An unnamed file stays open until commit() links it.
    const bool written = writeAll(target.fd, bytes) && ::fsync(target.fd) == 0;
    const int why = errno;
    bool closed = true;
    if (!target.unnamed) {
        closed = ::close(target.fd) == 0;
        target.fd = -1;
    }
    if (written && closed)
        return true;
    error = QStringLiteral("cannot write %1: %2")
                .arg(quoted(target.path), reason(written ? errno : why));
    target.removeTemporary();
    target.dropped = true;
    return false;
}

void OutputSet::drop(int index)
{
    Target &target = *targets.at(std::size_t(index));
    target.removeTemporary();
    target.dropped = true;
}

bool OutputSet::commit(QString &error)
{
    const auto failed = [this, &error](const QString &message) {
        error = message;
        for (const auto &target : targets)
            target->removeTemporary();
        return false;
    };
    bool usedStandardOutput = false;
    for (const auto &target : targets) {
        if (target->dropped)
            continue;
        if (!target->staged)
            return failed(QStringLiteral("%1 was never written").arg(quoted(target->path)));
        bool written = true;
        switch (target->kind) {
        case Target::Kind::File:
            continue;
        case Target::Kind::InPlace:
            written = writeAll(target->fd, target->bytes);
            if (::close(target->fd) != 0 && written)
                written = false;
            target->fd = -1;
            break;
        case Target::Kind::StandardOutput:
            written = writeStream(stdout, target->bytes);
            usedStandardOutput = true;
            break;
        case Target::Kind::StandardError:
            written = writeStream(stderr, target->bytes);
            break;
        }
        if (!written)
            return failed(QStringLiteral("cannot write %1: %2")
                              .arg(target->path.isEmpty() ? target->what : quoted(target->path),
                                   reason(errno)));
    }
    // Where the standard output is a file, its last error shows on closing it.
    if (usedStandardOutput && std::fclose(stdout) != 0)
        return failed(QStringLiteral("cannot write the standard output: %1").arg(reason(errno)));

    // An unnamed file cannot be linked over its target: each gets a name first, so that a
    // failure still leaves every target as it was.
    for (const auto &target : targets) {
        if (target->kind != Target::Kind::File || target->dropped || !target->unnamed)
            continue;
        QByteArray named;
        if (!linkUnnamed(target->fd, target->folder, target->name, named))
            return failed(
                QStringLiteral("cannot write %1: %2").arg(quoted(target->path), reason(errno)));
        target->setTemporaryPath(named);
        ::close(target->fd);
        target->fd = -1;
        target->unnamed = false;
    }

    QStringList replaced;
    for (const auto &target : targets) {
        if (target->kind != Target::Kind::File || target->dropped)
            continue;
        if (::rename(target->temporaryPath.constData(),
                     QFile::encodeName(target->finalPath).constData()) != 0) {
            const QString why = reason(errno);
            return failed(QStringLiteral("cannot replace %1: %2%3")
                              .arg(quoted(target->path), why,
                                   replaced.isEmpty() ? QString()
                                                      : QStringLiteral("; already replaced: ") +
                                                            replaced.join(QStringLiteral(", "))));
        }
        forget(target->slot);
        target->slot = -1;
        target->temporaryPath.clear();
        replaced << quoted(target->path);
    }
    return true;
}

void OutputSet::removeTemporariesNow() noexcept
{
    for (NamedTemporary &temporary : namedTemporaries)
        if (temporary.state.load() == NamedTemporary::Named)
            ::unlink(temporary.path);
}
