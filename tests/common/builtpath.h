#pragma once

// A file of the build that a define names relative to the test's executable (see
// pellix_define_built_path), as an absolute path. Needs the application object.

#include <QCoreApplication>
#include <QDir>
#include <QString>

inline QString builtPath(const char *relative)
{
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QString::fromUtf8(relative)));
}
