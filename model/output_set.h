#pragma once

// The files a run writes, all or nothing. Each target is checked when it is added, before
// anything is computed: its name, its folder (there and writable), the links on its way, and
// that it is neither another target nor a file the run reads. Nothing is created then: a
// regular file (or a new one) gets its temporary file beside it only when its bytes are
// staged, an unnamed one where the system offers it (O_TMPFILE), so that a run killed
// before commit() leaves nothing. Only commit() replaces the targets: an unnamed file is
// linked to a hidden name first, then one rename after another, and only when every output
// was staged and every output written in place succeeded. Whatever fails, or a set destroyed
// without commit(), leaves every target as it was and no temporary file behind; a fatal
// signal's handler removes the named ones through removeTemporariesNow().
//
// Written in place, in the order added, never renamed onto: the run's standard output and
// standard error (also as /dev/stdout, /dev/fd/1 or any other path to the same file), a
// character device, a pipe or a socket.
//
// Links: a symbolic link on the way to a target is followed only where the kernel's
// protected_symlinks rule follows it: outside a sticky world-writable folder, or when the
// link belongs to the caller or to the folder's owner. The file replaced keeps its
// permissions (and its owner and group where the caller may set them).

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class OutputSet
{
public:
    OutputSet();
    ~OutputSet(); // removes every temporary file that commit() did not rename
    OutputSet(const OutputSet &) = delete;
    OutputSet &operator=(const OutputSet &) = delete;

    // Why this text cannot name a file, or empty: a control character, an unpaired
    // surrogate, or a name the system's file-name encoding does not give back as written.
    static QString nameProblem(const QString &path);

    // A file the run reads, which no target may replace. `what` names it in messages
    // ("--scenario"). Call before adding the targets.
    void protect(const QString &what, const QString &path);

    // Checks the target and prepares it (tries that its folder takes a file, opens the
    // device). Returns its index, or -1 with `error` saying why ("the same file as --png",
    // "no folder '/x'"); nothing has then been written.
    int add(const QString &what, const QString &path, QString &error);
    // The run's standard output as the last output written in place.
    int addStandardOutput();

    // The whole content of a target: written into a new temporary file at once (kept for one
    // written in place). False with `error` on a failed write.
    bool stage(int index, const QByteArray &bytes, QString &error);
    // The target is not written after all; its temporary file goes.
    void drop(int index);

    // Writes the targets written in place, then renames every temporary file onto its
    // target. False with `error` on the first failure: before the first rename no target has
    // changed; a rename that fails names the targets already replaced.
    bool commit(QString &error);

    // The file that the path leads to, links followed as add() follows them; empty when the
    // rule refuses a link, with `error` saying why.
    static QString resolve(const QString &path, QString &error);

    // Unlinks the named temporary files of every set, for a handler of a fatal signal: it is
    // async-signal-safe and calls nothing but unlink(). Unnamed ones go with the process.
    static void removeTemporariesNow() noexcept;

private:
    struct Target;
    std::vector<std::unique_ptr<Target>> targets;
    struct Protected;
    std::vector<std::unique_ptr<Protected>> inputs;
};
