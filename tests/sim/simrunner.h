#pragma once

// Runs the real pellix-sim executable for the command-line tests.

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

struct Run
{
    int exitCode = -1; // -1 when it did not finish normally
    QByteArray out;
    QByteArray err;
};

// Runs pellix-sim in `workingDirectory` (the test's own when not given). A picture needs
// the toolkit's runtime directory, which a desktop session provides; here a private one.
inline Run sim(const QStringList &arguments, const QString &workingDirectory = QString())
{
    static QTemporaryDir runtimeDirectory;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory.path());
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(PELLIX_SIM_EXECUTABLE), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
