// The window and pellix-sim answer the same question the same way: for one design typed into
// the form and given as options, the verdict line, the Sizing tab's figures and its map say
// what the command line's summary, --solve and --map say.

#include "../sim/simrunner.h"
#include "chartprobe.h"
#include "feasibilitymapview.h"
#include "scenario.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

using namespace ChartProbe;

namespace {

struct Design
{
    double area = 1.6;
    double capacity = 220;
    double initialCharge = 120;
    double consumption = 130;
    double voltage = 3;
    QDate start = QDate(2016, 4, 1);
    const char *profile = "indoor";
    const char *technology = "monocrystalline-silicon";
};

QStringList options(const Design &d)
{
    auto number = [](double value) { return QString::number(value, 'f', 2); };
    return {QStringLiteral("--area"),           number(d.area),
            QStringLiteral("--capacity"),       number(d.capacity),
            QStringLiteral("--initial-charge"), number(d.initialCharge),
            QStringLiteral("--consumption"),    number(d.consumption),
            QStringLiteral("--voltage"),        number(d.voltage),
            QStringLiteral("--start"),          d.start.toString(Qt::ISODate),
            QStringLiteral("--profile"),        QString::fromLatin1(d.profile),
            QStringLiteral("--technology"),     QString::fromLatin1(d.technology)};
}

void type(Widget &window, const Design &d)
{
    // Capacity first: the initial charge is read as it is, whatever the capacity.
    spinBox(window, "BattCapacity")->setValue(d.capacity);
    spinBox(window, "ChargeInit")->setValue(d.initialCharge);
    spinBox(window, "Idd")->setValue(d.consumption);
    spinBox(window, "CellSize")->setValue(d.area);
    spinBox(window, "BattVoltage")->setValue(d.voltage);
    child<QDateEdit>(window, "StartDate")->setDate(d.start);
    const Scenario::Choice *profile =
        Scenario::choiceByKey(Scenario::kProfile, QString::fromLatin1(d.profile));
    const Scenario::Choice *technology =
        Scenario::choiceByKey(Scenario::kTechnology, QString::fromLatin1(d.technology));
    QVERIFY(profile && technology);
    child<QButtonGroup>(window, "btGrroupIlluminationProfile")->button(profile->id)->click();
    child<QButtonGroup>(window, "btGroupTechno")->button(technology->id)->click();
}

QJsonObject json(const QStringList &arguments, int expectedExit = 0)
{
    const Run run =
        sim(arguments + QStringList{QStringLiteral("--format"), QStringLiteral("json")});
    if (run.exitCode != expectedExit)
        qWarning("pellix-sim %s: exit %d, %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 run.exitCode, run.err.constData());
    return QJsonDocument::fromJson(run.out).object();
}

// The options without the one that --solve finds.
QStringList solving(QStringList given, const QString &quantity)
{
    const int at = given.indexOf(quantity == QLatin1String("area") ? QStringLiteral("--area")
                                                                   : QStringLiteral("--capacity"));
    given.erase(given.begin() + at, given.begin() + at + 2);
    return given + QStringList{QStringLiteral("--solve"), quantity};
}

// "2019-01" as the window writes it: "Jan-2019".
QString monthName(const QJsonValue &month)
{
    return QLocale(QLocale::English, QLocale::AnyCountry)
        .toString(QDate::fromString(month.toString() + QStringLiteral("-01"), Qt::ISODate),
                  QStringLiteral("MMM-yyyy"));
}

// A figure as the Sizing tab writes it, from the command line's number or null.
QString figureText(const QJsonValue &value, const char *unit, const char *none)
{
    return value.isNull() ? QString::fromUtf8(none)
                          : QString::number(value.toDouble(), 'f', 2) + QString::fromUtf8(unit);
}

} // namespace

Q_DECLARE_METATYPE(Design)

class TestAgreement : public QObject
{
    Q_OBJECT

private slots:
    void windowAndCommandLineAgree_data();
    void windowAndCommandLineAgree();
};

void TestAgreement::windowAndCommandLineAgree_data()
{
    QTest::addColumn<Design>("design");
    QTest::newRow("default design") << Design{};
    QTest::newRow("1.34 cm²: lasts 36 months, empty later") << Design{1.34};
    QTest::newRow("too small a cell") << Design{0.5};
    QTest::newRow("December start, office light, amorphous cell")
        << Design{4, 150, 100, 40, 3.7, QDate(2021, 12, 1), "indoor-office", "amorphous-silicon"};
    QTest::newRow("outdoor, gallium arsenide, small battery")
        << Design{0.2, 15, 10, 60, 2.4, QDate(2019, 7, 1), "outdoor", "gallium-arsenide"};
    QTest::newRow("no battery") << Design{1.6, 0};
    QTest::newRow("no cell is large enough")
        << Design{1.6, 220, 120, 1000000, 99.99, QDate(2016, 4, 1), "indoor-home"};
}

void TestAgreement::windowAndCommandLineAgree()
{
    QFETCH(Design, design);
    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    type(window, design);
    child<QTabWidget>(window, "tabWidget")->setCurrentIndex(1);
    auto text = [&window](const char *name) { return child<QLabel>(window, name)->text(); };

    // The summary: the verdict line words the same verdict and year's net.
    const QStringList given = options(design);
    const QJsonObject summary = json(given).value(QStringLiteral("summary")).toObject();
    const QString verdict = text("verdictLabel");
    if (summary.value(QStringLiteral("runsForever")).toBool()) {
        QVERIFY2(verdict.startsWith(QStringLiteral("Runs for ever.")), qPrintable(verdict));
        QVERIFY(summary.value(QStringLiteral("runsEmptyIn")).isNull());
    } else {
        const QString empty = QStringLiteral("Runs empty in %1.")
                                  .arg(monthName(summary.value(QStringLiteral("runsEmptyIn"))));
        QVERIFY2(verdict.startsWith(empty), qPrintable(verdict + QStringLiteral(" / ") + empty));
    }
    // The verdict's lowest charge is that of the months continued past the 36; the summary's
    // is within them, so they are different figures (the model's tests check both).
    const QString net =
        QString::number(summary.value(QStringLiteral("yearlyNet")).toDouble(), 'f', 2);
    QVERIFY2(
        verdict.endsWith(QStringLiteral("Year's net: %1 mAh.")
                             .arg(net.startsWith(QLatin1Char('-')) ? net : QLatin1Char('+') + net)),
        qPrintable(verdict));
    QCOMPARE(text("energyNeutralAreaLabel"),
             figureText(summary.value(QStringLiteral("energyNeutralArea")), " cm²",
                        "none up to 100000.00 cm²"));
    QCOMPARE(text("noDeficitAreaLabel"), figureText(summary.value(QStringLiteral("noDeficitArea")),
                                                    " cm²", "none up to 100000.00 cm²"));

    // --solve, which exits 3 when no value in range suffices.
    const QJsonObject area =
        json(solving(given, QStringLiteral("area")),
             text("smallestAreaLabel").startsWith(QStringLiteral("none")) ? 3 : 0);
    QCOMPARE(text("smallestAreaLabel"), figureText(area.value(QStringLiteral("smallestCellArea")),
                                                   " cm²", "none up to 100000.00 cm²"));
    const QJsonObject capacity =
        json(solving(given, QStringLiteral("capacity")),
             text("smallestCapacityLabel").startsWith(QStringLiteral("none")) ? 3 : 0);
    QCOMPARE(text("smallestCapacityLabel"),
             figureText(capacity.value(QStringLiteral("smallestCapacity")), " mAh",
                        "none up to 10000.00 mAh"));

    // The map, point for point, at the window's own number of points.
    const Endurance::FeasibilityMap &shown =
        child<FeasibilityMapView>(window, "feasibilityMap")->map();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.csv"));
    QCOMPARE(
        sim(given +
            QStringList{
                QStringLiteral("--map"), path, QStringLiteral("--map-size"),
                QStringLiteral("%1x%2").arg(shown.cellAreas.size()).arg(shown.capacities.size())})
            .exitCode,
        0);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), Endurance::mapCsv(shown));
}

QTEST_MAIN(TestAgreement)
#include "tst_agreement.moc"
