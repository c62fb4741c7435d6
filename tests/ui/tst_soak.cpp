// Soak test: thousands of random changes through the real widgets of one window, the way a
// user makes them (typing into the fields, arrow and page keys, clicks on the buttons of
// both groups, the extreme corners of the form), with everything the user sees checked
// after every single change. The random sequence comes from a fixed seed, printed at the
// start; PELLIX_SOAK_SEED and PELLIX_SOAK_STEPS replay or vary it.

#include "chartprobe.h"

#include <QAbstractButton>
#include <QPushButton>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

using namespace ChartProbe;
using namespace FormDriver;

namespace {

constexpr std::uint64_t kDefaultSeed = 20160401;
constexpr int kDefaultSteps = 10000;
// Every so many steps the window is painted, so the charts draw what they hold.
constexpr int kPaintEvery = 250;

std::uint64_t fromEnvironment(const char *name, std::uint64_t fallback)
{
    bool ok = false;
    const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// A small, fully specified generator (splitmix64): the same seed gives the same sequence
// with every compiler and library.
class Random
{
public:
    explicit Random(std::uint64_t seed) : state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t state;
};

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

class Soak
{
public:
    Soak(Widget &window, std::uint64_t seed) : window(window), random(seed) {}

    // One random change; returns what it did, for the failure message.
    QString step()
    {
        const int kind = random.below(100);
        if (kind < 35)
            return typeNumber();
        if (kind < 55)
            return stepNumber();
        if (kind < 70)
            return changeDate();
        if (kind < 92)
            return clickButton();
        return corner();
    }

private:
    QDoubleSpinBox *anyField()
    {
        return spinBox(window, kNumberFields[random.below(kNumberFieldCount)].name);
    }

    QString typeNumber()
    {
        QDoubleSpinBox *field = anyField();
        const double max = field->maximum();
        QString text;
        switch (random.below(6)) {
        case 0:
            text = QStringLiteral("0");
            break;
        case 1:
            text = twoDecimals(max);
            break;
        case 2: // above the maximum
            text = twoDecimals(max + 0.01 + random.below(1000000));
            break;
        case 3: // small values, where the voltage and the area matter most
            text = twoDecimals(random.below(1000) / 100.0);
            break;
        default: // anywhere in the range, sometimes with more decimals than the field keeps
            text = twoDecimals(max * random.below(1000001) / 1000000.0);
            if (random.chance(20))
                text += QString::number(random.below(1000));
            break;
        }
        typeInto(field, text);
        return QStringLiteral("type \"%1\" into %2").arg(text, field->objectName());
    }

    QString stepNumber()
    {
        QDoubleSpinBox *field = anyField();
        static const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
        const Qt::Key key = keys[random.below(4)];
        const int times = 1 + random.below(3);
        field->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(field, key);
        return QStringLiteral("key %1 x%2 in %3")
            .arg(int(key), 0, 16)
            .arg(times)
            .arg(field->objectName());
    }

    QString changeDate()
    {
        auto *date = child<QDateEdit>(window, "StartDate");
        date->setFocus();
        // Move to a random section (day, month or year), then step it or type digits into it.
        const int moves = random.below(4);
        for (int i = 0; i < moves; ++i)
            QTest::keyClick(date, random.chance(50) ? Qt::Key_Right : Qt::Key_Left);
        if (random.chance(60)) {
            const Qt::Key key = random.chance(50) ? Qt::Key_Up : Qt::Key_Down;
            const int times = 1 + random.below(13);
            for (int i = 0; i < times; ++i)
                QTest::keyClick(date, key);
            return QStringLiteral("date: %1 moves, key %2 x%3")
                .arg(moves)
                .arg(int(key), 0, 16)
                .arg(times);
        }
        const QString digits = QString::number(random.below(10000));
        QTest::keyClicks(date, digits);
        QTest::keyClick(date, Qt::Key_Enter);
        return QStringLiteral("date: %1 moves, type \"%2\"").arg(moves).arg(digits);
    }

    QString clickButton()
    {
        const char *name = kSelectionButtons[random.below(kSelectionButtonCount)];
        auto *button = child<QPushButton>(window, name);
        if (random.chance(50))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            button->click();
        return QStringLiteral("click %1").arg(QLatin1String(name));
    }

    // The form's extreme corners: each typed into its field like any other value.
    QString corner()
    {
        struct Setting
        {
            const char *field;
            const char *text;
        };
        static const Setting corners[][3] = {
            {{"CellSize", "100000"}, {"BattVoltage", "0.01"}, {"Idd", "0"}},
            {{"CellSize", "100000"}, {"BattVoltage", "0"}, {"BattCapacity", "10000"}},
            {{"Idd", "1000000"}, {"CellSize", "0"}, {"BattCapacity", "0"}},
            {{"ChargeInit", "100000"}, {"BattCapacity", "0.01"}, {"BattVoltage", "99.99"}},
            {{"Idd", "0"}, {"CellSize", "0"}, {"ChargeInit", "0"}},
            {{"Idd", "1000000"}, {"ChargeInit", "100000"}, {"BattCapacity", "10000"}},
        };
        const int which = random.below(int(sizeof corners / sizeof corners[0]));
        for (const Setting &s : corners[which])
            typeInto(spinBox(window, s.field), QString::fromLatin1(s.text));
        return QStringLiteral("corner %1").arg(which);
    }

    Widget &window;
    Random random;
};

// Everything the user sees after a change; an empty string when it all holds.
QString checkWindow(const Widget &window)
{
    for (const NumberField &number : kNumberFields) {
        const char *name = number.name;
        const QDoubleSpinBox *field = spinBox(window, name);
        // After the arrow keys the field may hold a hair off its two decimals (the window
        // computes with the number shown); what it shows stays in range.
        const double v = shownNumber(window, name);
        if (!(v >= field->minimum() && v <= field->maximum()) ||
            std::fabs(field->value() - v) > 1e-9 * qMax(1.0, v))
            return QStringLiteral("%1 shows %2, holds %3")
                .arg(QLatin1String(name), field->text())
                .arg(field->value(), 0, 'g', 17);
    }
    for (const char *group : {"btGrroupIlluminationProfile", "btGroupTechno"}) {
        int checked = 0;
        const auto buttons = child<QButtonGroup>(window, group)->buttons();
        for (const QAbstractButton *b : buttons)
            checked += b->isChecked() ? 1 : 0;
        if (checked != 1)
            return QStringLiteral("%1 has %2 buttons checked")
                .arg(QLatin1String(group))
                .arg(checked);
    }
    const SimulationInputs inputs = formInputs(window);
    if (!inputs.startDate.isValid())
        return QStringLiteral("the start date is invalid");

    // The values drawn are exactly the model's for the inputs now in the form, and numbers.
    const ResultCharts &charts = window.resultCharts();
    const QString difference = firstDifference(charts, EnergyBalance::compute(inputs));
    if (!difference.isEmpty())
        return difference;
    for (int i = 0; i < 12; ++i)
        if (!std::isfinite(charts.harvestSet->at(i)) || !std::isfinite(charts.netSet->at(i)))
            return QStringLiteral("month %1 draws a bar that is not finite").arg(i);
    for (int i = 0; i < 36; ++i)
        if (!std::isfinite(charts.trajectorySeries->at(i).y()))
            return QStringLiteral("trajectory %1 is not finite").arg(i);

    // Every axis range is finite, its minimum below its maximum; the full battery and the
    // tallest bar fit inside where the int range allows.
    struct Range
    {
        const char *name;
        QValueAxis *axis;
    };
    const Range ranges[] = {{"harvest", verticalAxis(charts.harvestSeries)},
                            {"net", verticalAxis(charts.netSeries)},
                            {"trajectory", verticalAxis(charts.trajectorySeries)}};
    for (const Range &r : ranges) {
        if (!r.axis)
            return QStringLiteral("the %1 chart has no value axis").arg(QLatin1String(r.name));
        const double lo = r.axis->min();
        const double hi = r.axis->max();
        if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi))
            return QStringLiteral("the %1 axis runs from %2 to %3")
                .arg(QLatin1String(r.name))
                .arg(lo, 0, 'g', 17)
                .arg(hi, 0, 'g', 17);
    }
    const double trajectoryMax = verticalAxis(charts.trajectorySeries)->max();
    for (int i = 0; i < 36; ++i)
        if (charts.trajectorySeries->at(i).y() > trajectoryMax)
            return QStringLiteral("trajectory %1 lies above its axis").arg(i);
    const double harvestMax = verticalAxis(charts.harvestSeries)->max();
    for (int i = 0; i < 12; ++i)
        if (charts.harvestSet->at(i) >= harvestMax && harvestMax < INT_MAX)
            return QStringLiteral("harvest %1 reaches the top of its axis").arg(i);
    const QDateTimeAxis *time = timeAxis(charts);
    if (!time || !time->min().isValid() || !(time->min() < time->max()))
        return QStringLiteral("the time axis is not a valid range");
    if (time->min().date() != QDate(inputs.startDate.year(), 1, 1))
        return QStringLiteral("the time axis starts on %1").arg(time->min().toString(Qt::ISODate));
    return QString();
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void randomChangesThroughTheWidgets();
};

void TestSoak::randomChangesThroughTheWidgets()
{
    const std::uint64_t seed = fromEnvironment("PELLIX_SOAK_SEED", kDefaultSeed);
    const int steps = int(fromEnvironment("PELLIX_SOAK_STEPS", kDefaultSteps));
    qInfo("soak: %d random changes, seed %llu (replay with PELLIX_SOAK_SEED=%llu)", steps,
          static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));

    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString atStart = checkWindow(window);
    QVERIFY2(atStart.isEmpty(), qPrintable(atStart));

    Soak soak(window, seed);
    QStringList recent;
    for (int i = 1; i <= steps; ++i) {
        const QString action = soak.step();
        recent.append(action);
        if (recent.size() > 5)
            recent.removeFirst();
        if (i % kPaintEvery == 0)
            QVERIFY(!window.grab().isNull());
        const QString fault = checkWindow(window);
        if (!fault.isEmpty()) {
            const QString message = QStringLiteral("step %1 of seed %2: %3; last actions: %4")
                                        .arg(i)
                                        .arg(seed)
                                        .arg(fault, recent.join(QStringLiteral(" | ")));
            QFAIL(qPrintable(message));
        }
    }
    qInfo("soak: %d changes checked", steps);
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
