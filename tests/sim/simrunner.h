#pragma once

// Runs the real pellix-sim executable for the command-line tests.

#include "builtpath.h"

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

struct RunSetting
{
    QString workingDirectory;   // the test's own when empty
    QString standardOutputFile; // the standard output goes there instead of to the test
    // Shell commands run before pellix-sim in the same process ("ulimit -f 4").
    QString shellPrelude;
    // A command that runs pellix-sim ("setpriv", "--reuid=nobody", ...), before the shell.
    QStringList launcher;
    // Variables taken out of the environment ("XDG_RUNTIME_DIR").
    QStringList unset;
};

// Starts pellix-sim. A picture needs the toolkit's runtime directory, which a desktop
// session provides; here a private one.
inline void startSim(QProcess &process, const QStringList &arguments, const RunSetting &setting)
{
    static QTemporaryDir runtimeDirectory;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory.path());
    for (const QString &name : setting.unset)
        environment.remove(name);
    process.setProcessEnvironment(environment);
    if (!setting.workingDirectory.isEmpty())
        process.setWorkingDirectory(setting.workingDirectory);
    if (!setting.standardOutputFile.isEmpty())
        process.setStandardOutputFile(setting.standardOutputFile);
    const QString executable = builtPath(PELLIX_SIM_EXECUTABLE);
    QStringList command{executable};
    if (!setting.shellPrelude.isEmpty())
        command =
            QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                        setting.shellPrelude + QStringLiteral("; exec \"$0\" \"$@\""), executable};
    command = setting.launcher + command + arguments;
    process.start(command.takeFirst(), command);
}

// Runs pellix-sim to its end.
inline Run sim(const QStringList &arguments, const RunSetting &setting)
{
    QProcess process;
    startSim(process, arguments, setting);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

inline Run sim(const QStringList &arguments, const QString &workingDirectory = QString())
{
    RunSetting setting;
    setting.workingDirectory = workingDirectory;
    return sim(arguments, setting);
}
