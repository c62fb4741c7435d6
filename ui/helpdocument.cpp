/*
 * Copies a PDF from the Qt resources into a temporary folder and opens URLs through a replaceable
 * function. The two halves share no state: making a URL of the path from writeLocalCopy() and
 * passing it to open() is left to the caller. The folder and the opener are function-local
 * statics, built on first use.
 */
#include "helpdocument.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

HelpDocument::Opener &opener()
{
    // Starts empty, which open() takes as the desktop's own handler.
    static HelpDocument::Opener instance;
    return instance;
}

// Made on first use and removed, with the copy in it, at the end of the process.
QTemporaryDir &privateFolder()
{
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("pellix-help-XXXXXX")));
    return folder;
}

constexpr QFileDevice::Permissions kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

namespace HelpDocument {

QString bundledPath()
{
    return QStringLiteral(":/pellix_app_solar_cell_selection.pdf");
}

QString fileName()
{
    return QStringLiteral("pellix_app_solar_cell_selection.pdf");
}

QString writeLocalCopy(QString *error)
{
    QFile bundled(bundledPath());
    if (!bundled.open(QIODevice::ReadOnly)) {
        *error =
            QCoreApplication::translate("HelpDocument", "The program carries no application note.");
        return QString();
    }
    const QByteArray bytes = bundled.readAll();

    QTemporaryDir &folder = privateFolder();
    // The folder is tried once per process, so a failure here is reported again on later calls.
    if (!folder.isValid()) {
        *error =
            QCoreApplication::translate("HelpDocument", "No private folder can be made in %1: %2")
                .arg(QDir::toNativeSeparators(QDir::tempPath()), folder.errorString());
        return QString();
    }
    const QString path = folder.filePath(fileName());
    QSaveFile copy(path);
    // Permissions are narrowed before the first byte is written. Until commit() renames the
    // temporary file, an earlier copy at this path stays untouched; a short write returns before
    // that.
    if (!copy.open(QIODevice::WriteOnly) || !copy.setPermissions(kUserOnly) ||
        copy.write(bytes) != bytes.size() || !copy.commit()) {
        *error = QCoreApplication::translate("HelpDocument", "%1 cannot be written: %2")
                     .arg(QDir::toNativeSeparators(path), copy.errorString());
        return QString();
    }
    return path;
}

void setOpener(Opener replacement)
{
    opener() = std::move(replacement);
}

bool open(const QUrl &url)
{
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

} // namespace HelpDocument
