#pragma once

// Scenario files: everything a simulation needs, as JSON, so that a design can be saved,
// sent and opened again by any front end. A SimulationInputs record goes out as a file's
// text; a file's text comes back as a record, or as one problem that names the member at
// fault and what it may hold. A file is outside input: reading checks its size, its shape,
// every member's type and every value (Scenario::check), and refuses what it does not know.
//
//   { "format": "pellix-scenario", "version": 1,
//     "inputs": { "consumption": 130, "batteryVoltage": 3, "batteryCapacity": 220,
//                 "initialCharge": 120, "startDate": "2016-04-01", "profile": "indoor",
//                 "technology": "monocrystalline-silicon", "cellArea": 1.6 },
//     "storage": { "selfDischarge": 2, "standbyCurrent": 0.5, "chargeEfficiency": 95 },
//     "load": [ { "name": "sleep", "current": 2, "seconds": 59 }, ... ],
//     "customProfile": { "name": "Warehouse", "hours": [[0, 240, 0, 0], ...],
//                        "lightLog": { "path": "warehouse.csv", "sha256": "9f86d0...",
//                                      "column": "Light 2" } },
//     "customTechnology": { "name": "My cell", "yields": [3.1, 35, 420, 5900] },
//     "schedule": [ { "days": "mon-fri", "from": "08:00", "to": "18:00", "lux": 500 } ] }
//
// Every member but "format" and "version" may be left out and then takes its default; the
// members of "inputs" and "storage" are the vocabulary's names, "hours" has 12 rows (January
// first) of the 4 categories, "yields" the 4 categories. A profile binned from a light log
// names the log (relative to the scenario's folder where it lies there) and its SHA-256;
// reading the scenario reads the log again for the hour-by-hour replay and refuses, naming
// the file, a log that is missing or has changed.

#include "energy_balance.h"
#include "light_log.h"
#include "scenario.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace ScenarioFile {

inline constexpr char kFormat[] = "pellix-scenario";
// The version this program writes for a scenario without the chip's thresholds.
constexpr int kVersion = 1;
// The version that adds the chip's thresholds to "storage" (Scenario::kThresholdInputs), the
// supercapacitor ("kind": "supercapacitor" and Scenario::kSupercapacitorInputs), a profile's
// light log and the weekly schedule: written only where one of them is given, and the latest
// this program reads.
constexpr int kThresholdsVersion = 2;
// A scenario with a profile and a long load is a few kilobytes.
constexpr qint64 kLargestFile = 1024 * 1024;
// The most members of one object: the largest, "storage", has 13.
constexpr int kMostMembers = 64;

struct ReadResult
{
    std::optional<SimulationInputs> inputs;
    // What the light log of the custom profile rests on, when it has one.
    std::optional<LightLogProfile> lightLog;
    // Why there are none: the member at fault, or none for the file as a whole.
    Scenario::Problem problem;

    QString error() const { return problem.message(); }
};

// A light log's relative path is taken from `folder` (the current one when empty).
ReadResult read(const QByteArray &json, const QString &folder = QString());
// Reads at most kLargestFile bytes; a file that cannot be read gives "cannot read: <reason>".
ReadResult readFile(const QString &path);

// The file's document for these inputs, every member written but a load, a custom profile,
// a custom cell and a schedule that are not given; a supercapacitor's battery-only inputs,
// which it does not read, at their defaults. A light log is named by its path
// relative to `folder` when it lies in it, else by its absolute path.
QJsonObject toJson(const SimulationInputs &inputs, const QString &folder = QString());
// Its text, indented; read() gives the same record back, every number to the last bit.
QByteArray write(const SimulationInputs &inputs, const QString &folder = QString());
// Why these inputs cannot be saved so that read() takes them back: a value it refuses, or a
// text larger than kLargestFile (naming what makes it large); empty when they can.
QString unreadable(const SimulationInputs &inputs, const QByteArray &text);
// Writes the file in one step, refused when unreadable(), with the checks and the link rule of
// OutputSet (a temporary file beside it replaces it once complete); an empty string, or why it
// could not.
QString writeFile(const QString &path, const SimulationInputs &inputs);

// The device's members as a report shows them: "storage", "load" (empty without one),
// "customProfile" and "customTechnology" (null without one).
QJsonObject deviceJson(const SimulationInputs &inputs);

} // namespace ScenarioFile
