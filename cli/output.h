#pragma once

// Writes whose failure is reported, never lost: the standard output, and the files that
// pellix-sim is asked to write. A regular file (or a new one) is written to a temporary
// file beside it that replaces it only once complete, so a failed run leaves the old file
// or nothing; a device, a pipe or anything else that cannot be replaced in one step is
// written directly and left in place.

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

namespace SimOutput {

// Writes `bytes` to the standard output, flushes and closes it. On failure `error` says
// why ("No space left on device"). Nothing may be written to the standard output after.
bool writeStandardOutput(const QByteArray &bytes, QString &error);

} // namespace SimOutput

class OutputFile
{
public:
    explicit OutputFile(const QString &path);

    // Opens the file for writing, or the temporary file beside it; false when neither can
    // be, with errorString() saying why. Nothing else is written yet.
    bool open();

    // Writes all of `bytes` and completes the file: the temporary file replaces the target,
    // a device or a pipe is closed. On false errorString() says why; a regular target is
    // then left as it was.
    bool write(const QByteArray &bytes);

    // Gives up: a regular target is left as it was.
    void cancel();

    QString errorString() const;

private:
    QString path;
    bool direct = false; // the target is written in place
    QSaveFile replacement;
    QFile device;
    QString problem;
};
