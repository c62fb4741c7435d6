#pragma once

// Writes whose failure is reported, never lost: the standard output, and one file on its
// own. A run's several files go through one OutputSet (model/output_set.h), so that they are
// replaced all or none; OutputFile is that set for a single file: a regular file (or a new
// one) is written to a temporary file beside it that replaces it only once complete; a
// device, a pipe or the standard output is written in place.

#include "output_set.h"

#include <QByteArray>
#include <QString>

#include <memory>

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
    std::unique_ptr<OutputSet> set;
    int index = -1;
    QString problem;
};
