#pragma once

// The worded answers of one design, built once from its assessment: ordered sections of
// rows, each with the name machines read it by, the label and text people read, its unit and
// its exact value. pellix-sim's table, CSV and JSON only lay these rows out; nothing here
// computes a design.

#include "assessment.h"
#include "light_log.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <vector>

// The hour-by-hour answers a report shows, with the margins by the hour.
struct HourlyFacts
{
    Hourly::Result result;
    Sizing::Margins margins;
    // Where a replayed light log and the months differ (LightLog::replayWarnings).
    QStringList lightWarnings;
};

struct ReportRow
{
    QString key;    // the JSON member within its section, dotted where nested: "run.lowest.day"
    QString csvKey; // the CSV row's name: "hourly.run.lowest.day", "marginLight"
    QString label;  // the table's or report's; empty where it shows the value in another row
    // Fewer words, where a view shows the row among others of its kind: "Cell area at 220.00
    // mAh" for "Smallest cell area that runs for ever at 220.00 mAh"; else the label.
    QString shortLabel;
    QString unit; // of the exact value; empty for a count, a month or a word
    // At full precision; null where there is none. An array is one CSV row per element.
    QJsonValue exact;
    QString text; // for people: two decimals, the unit, the month
    QString none; // what CSV writes for null: "never"
    // Whether the table and CSV show the row; JSON shows every row.
    bool shown = true;
    // The table writes it below the aligned rows, one "label: line" per line of its text.
    bool note = false;
};

struct ReportSection
{
    // The JSON member that holds the rows, dotted where nested ("summary.margins"); a
    // section whose key extends another's is laid out with it.
    QString key;
    QString title;      // the table's heading
    QString csvHeading; // CSV's "light_log" of "light_log,value"; none for an empty one
    std::vector<ReportRow> rows;
    // The table's order where it is not the rows' (the keys of the rows it shows).
    QStringList tableOrder;

    const ReportRow *row(const QString &key) const;
};

struct DesignReport
{
    std::vector<ReportSection> sections;

    const ReportSection *section(const QString &key) const;
    // The row `rowKey` of the section `sectionKey`; null where either is missing.
    const ReportRow *row(const QString &sectionKey, const QString &rowKey) const;
    // The section `key` and those laid out with it, in order.
    std::vector<const ReportSection *> group(const QString &key) const;
};

// The summary and its margins, the verdict and the sizing figures; with a light log, what
// its profile rests on; with `hourly`, the hour-by-hour answers, their margins and their
// verdict.
DesignReport designReport(const DesignAssessment &assessment,
                          const LightLogProfile *lightLog = nullptr,
                          const HourlyFacts *hourly = nullptr);
