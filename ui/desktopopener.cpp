#include "desktopopener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace {

// How the message names what was asked for: a file by its path, a link by its address.
QString shownName(const QUrl &url)
{
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toDisplayString();
}

QWidget *activeWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : QApplication::activeWindow();
}

} // namespace

DesktopOpener::DesktopOpener(QObject *parent) : QObject(parent)
{
    for (const QString &scheme : schemes())
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

DesktopOpener::~DesktopOpener()
{
    for (const QString &scheme : schemes())
        QDesktopServices::unsetUrlHandler(scheme);
    // An opener that is still running (some wait for the viewer to close) is stopped; the
    // viewer it started is a process of its own and stays.
    const auto running = findChildren<QProcess *>();
    for (QProcess *process : running) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

QStringList DesktopOpener::schemes()
{
    return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https"),
            QStringLiteral("mailto")};
}

void DesktopOpener::open(const QUrl &url)
{
    const QPointer<QWidget> asker = activeWindow();
    const auto fail = [this, url, asker](const QString &reason) {
        QString problem = tr("No program on this desktop opened %1.").arg(shownName(url));
        if (!reason.isEmpty())
            problem += QLatin1Char(' ') + reason;
        emit failed(url, problem, asker.data());
    };

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!program.isEmpty()) {
        auto *process = new QProcess(this);
        process->setProgram(program);
        // The path of a file, so that no opener has to decode a URL; links as they are. Either
        // begins with a scheme or a slash, never with an option's dash.
        process->setArguments(
            {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
        process->setStandardInputFile(QProcess::nullDevice());
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        connect(process, &QProcess::errorOccurred, this,
                [process, program, fail](QProcess::ProcessError error) {
                    if (error != QProcess::FailedToStart)
                        return; // a crash is reported by finished()
                    fail(tr("%1 could not be started: %2").arg(program, process->errorString()));
                    process->deleteLater();
                });
        connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
                [process, program, fail](int code, QProcess::ExitStatus status) {
                    const QString name = QFileInfo(program).fileName();
                    if (status == QProcess::CrashExit)
                        fail(tr("%1 stopped unexpectedly.").arg(name));
                    else if (code != 0)
                        fail(tr("%1 ended with exit status %2.").arg(name).arg(code));
                    process->deleteLater();
                });
        process->start();
        return;
    }
#endif
    // Called from inside the handler, this goes to the toolkit's own way of opening.
    if (!QDesktopServices::openUrl(url))
        fail(QString());
}
