#pragma once

// A stand-in for the desktop's opener: a script named xdg-open in a folder of its own, put
// first on PATH for as long as the object lives. It records every argument it is given and
// ends with the exit status it was made with. Made with kNoOpener, the folder holds no
// opener and is all of PATH, so that none can be found.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

class StubOpener
{
public:
    static constexpr int kNoOpener = -1;

    explicit StubOpener(int exitStatus) : oldPath(qgetenv("PATH"))
    {
        if (exitStatus == kNoOpener) {
            qputenv("PATH", QFile::encodeName(folder.path()));
            return;
        }
        QFile script(folder.filePath(QStringLiteral("xdg-open")));
        if (script.open(QIODevice::WriteOnly)) {
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                             .arg(folder.filePath(QStringLiteral("asked")))
                             .arg(exitStatus)
                             .toUtf8());
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(folder.path()) + ':' + oldPath);
    }

    StubOpener(const StubOpener &) = delete;
    StubOpener &operator=(const StubOpener &) = delete;

    ~StubOpener() { qputenv("PATH", oldPath); }

    bool isValid() const { return folder.isValid(); }

    // The arguments the opener was started with, one per run.
    QStringList asked() const
    {
        QFile file(folder.filePath(QStringLiteral("asked")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir folder;
    QByteArray oldPath;
};
