/*
 * Checks how a load, a list of states with a current in µA and a duration in seconds, is averaged
 * and how a bad one is refused. Data tables pair a list of states with an average or an error
 * text, and the test functions pass each row to both Load::averageCurrent and Load::check, so the
 * two have to agree on what is valid. The last test probes the checks of single values at the
 * edges of double.
 */
#include "load.h"

#include <QtTest>

#include <limits>

using States = std::vector<LoadState>;
Q_DECLARE_METATYPE(States)

namespace {

LoadState state(double current, double seconds, const QString &name = QString())
{
    LoadState s;
    s.name = name;
    s.current = current;
    s.seconds = seconds;
    return s;
}

} // namespace

class TestLoad : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs average() once for each row of average_data(), and finds the table by the _data
    // suffix, so the two names must change together.
    void average_data();
    void average();
    void invalid_data();
    void invalid();
    void singleValues();
};

void TestLoad::average_data()
{
    QTest::addColumn<States>("states");
    QTest::addColumn<double>("expected");
    // (2 × 59 + 5000 × 1) / 60 = 5118 / 60 = 85.3 µA.
    QTest::newRow("sleep 59 s at 2 µA, send 1 s at 5 mA")
        << States{state(2, 59, "sleep"), state(5000, 1, "measure and send")} << 5118.0 / 60;
    QTest::newRow("one state is its current") << States{state(130, 3600)} << 130.0;
    // (0 × 10 + 30 × 20 + 60 × 10) / 40 = 1200 / 40.
    QTest::newRow("three states, one off")
        << States{state(0, 10), state(30, 20), state(60, 10)} << 30.0;
    QTest::newRow("all off") << States{state(0, 1), state(0, 1e6)} << 0.0;
    // Durations need not be whole seconds: (1000 × 0.25 + 1 × 0.75) / 1.
    QTest::newRow("fractions of a second") << States{state(1000, 0.25), state(1, 0.75)} << 250.75;
}

void TestLoad::average()
{
    QFETCH(States, states);
    QFETCH(double, expected);
    QString error;
    const std::optional<double> average = Load::averageCurrent(states, &error);
    QVERIFY2(average, qPrintable(error));
    // QCOMPARE would let doubles pass that are merely close; == asks for the exact value, and 17
    // digits tell any two doubles apart in the message.
    QVERIFY2(*average == expected, qPrintable(QString::number(*average, 'g', 17)));
    QVERIFY(Load::check(states).isEmpty());
}

void TestLoad::invalid_data()
{
    QTest::addColumn<States>("states");
    QTest::addColumn<QString>("error");
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("no state") << States{} << "no state: a load needs at least one";
    QTest::newRow("negative current")
        << States{state(2, 59), state(-1, 1, "send")}
        << "state 2: the current must be a number from 0 to 1000000 µA, not -1";
    QTest::newRow("current not a number")
        << States{state(nan, 1)}
        << "state 1: the current must be a number from 0 to 1000000 µA, not nan";
    QTest::newRow("infinite current")
        << States{state(inf, 1)}
        << "state 1: the current must be a number from 0 to 1000000 µA, not inf";
    QTest::newRow("zero duration") << States{state(2, 59), state(5000, 0)}
                                   << "state 2: the duration must be a number above 0 s, not 0";
    QTest::newRow("negative duration")
        << States{state(2, -59)} << "state 1: the duration must be a number above 0 s, not -59";
    QTest::newRow("infinite duration")
        << States{state(2, inf)} << "state 1: the duration must be a number above 0 s, not inf";
    // State 2 is bad in both values and state 3 is bad as well: the message must name the earliest
    // state, counted from 1, and its current before its duration.
    QTest::newRow("first bad state named")
        << States{state(1, 1), state(-1, 0), state(-2, -2)}
        << "state 2: the current must be a number from 0 to 1000000 µA, not -1";
    const double huge = std::numeric_limits<double>::max();
    // Both values are valid alone, but 1000000 times the largest double is infinite.
    QTest::newRow("charge overflows")
        << States{state(1000000, huge)} << "the currents and durations are too large to average";
    // The message prints six significant digits, so 1000000.01 shows as 1e+06.
    QTest::newRow("current above the consumption's range")
        << States{state(1000000.01, 1)}
        << "state 1: the current must be a number from 0 to 1000000 µA, not 1e+06";
    // Each product is finite here; it is the sum over the two states that overflows.
    QTest::newRow("duration overflows") << States{state(1, huge), state(1, huge)}
                                        << "the currents and durations are too large to average";
}

void TestLoad::invalid()
{
    QFETCH(States, states);
    QFETCH(QString, error);
    QCOMPARE(Load::check(states), error);
    // Starts with a text so that the comparison below proves it was overwritten.
    QString reported = QStringLiteral("untouched");
    QVERIFY(!Load::averageCurrent(states, &reported));
    QCOMPARE(reported, error);
    QVERIFY(!Load::averageCurrent(states)); // no place for the reason is fine too
}

void TestLoad::singleValues()
{
    QVERIFY(Load::isValidCurrent(0));
    // denorm_min is the smallest double above 0, so the limits are tested with no gap: a current
    // may be 0, a duration may not.
    QVERIFY(!Load::isValidCurrent(-std::numeric_limits<double>::denorm_min()));
    QVERIFY(Load::isValidDuration(std::numeric_limits<double>::denorm_min()));
    QVERIFY(!Load::isValidDuration(0));
    QVERIFY(!Load::isValidDuration(std::numeric_limits<double>::quiet_NaN()));
}

QTEST_GUILESS_MAIN(TestLoad)
#include "tst_load.moc"
