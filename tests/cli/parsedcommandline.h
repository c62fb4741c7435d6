#pragma once

// What the command-line library makes of pellix-sim's arguments, for the tests that compare
// with it.

#include "options.h"
#include "report.h"

#include <QCommandLineParser>
#include <QtGlobal>

struct Parsed
{
    SimOptions::Outcome outcome = SimOptions::Outcome::Error;
    SimRequest request;
    QString error;
};

inline Parsed parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    SimOptions::define(parser);
    Parsed parsed;
    parsed.outcome =
        SimOptions::parse(parser, QStringList{QStringLiteral("pellix-sim")} + arguments,
                          parsed.request, parsed.error);
    return parsed;
}

// The request for arguments that must be accepted.
inline SimRequest acceptedRequest(const QStringList &arguments)
{
    const Parsed parsed = parse(arguments);
    if (parsed.outcome != SimOptions::Outcome::Run)
        qFatal("refused: %s", qPrintable(parsed.error));
    return parsed.request;
}

// The report that pellix-sim prints for these arguments, which must be accepted.
inline QByteArray reportFor(const QStringList &arguments)
{
    return SimReport::forRequest(acceptedRequest(arguments)).text;
}
