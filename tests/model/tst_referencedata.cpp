/*
 * Pins the built-in tables of cell yields, converter efficiencies and monthly hours of light to
 * literal values and to relations between them. A lookup by id gives a view of a table, empty for
 * an id it does not know; a profile has one row for each month, January first, and one column for
 * each light category. The profile tests back each other: yearly totals cover all rows, single
 * months pin values in place, and ratios between columns hold month by month.
 */
#include "reference_data.h"

#include <QtTest>

#include <algorithm>
#include <vector>

Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// Copies the viewed values, so that they can be compared with the literal vectors of the data
// tables.
std::vector<double> toVector(TableView<double> view)
{
    return {view.begin(), view.end()};
}

} // namespace

class TestReferenceData : public QObject
{
    Q_OBJECT

private slots:
    void technologyYields_data();
    void technologyYields();
    void converterEfficiencyIsFixed();
    void profileColumnTotals_data();
    void profileColumnTotals();
    void profileRows_data();
    void profileRows();
    void profileShapes();
    void unknownIdsGiveEmptyTables_data();
    void unknownIdsGiveEmptyTables();
    void technologiesRankTheSameInEveryCategory();
};

void TestReferenceData::technologyYields_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<std::vector<double>>("expected");
    QTest::newRow("Gallium Arsenide") << -2 << std::vector<double>{12.76, 83.62, 794.72, 12069.5};
    QTest::newRow("Amorphous Silicon") << -3 << std::vector<double>{2.11, 21.57, 226.59, 1523.46};
    QTest::newRow("Monocrystaline Silicon")
        << -4 << std::vector<double>{3.25, 39.91, 472.97, 6340.74};
}

void TestReferenceData::technologyYields()
{
    QFETCH(int, id);
    QFETCH(std::vector<double>, expected);
    const std::vector<double> yields = toVector(ReferenceData::technologyYields(id));
    QCOMPARE(yields, expected);
    // is_sorted lets equal neighbours pass, such as 2, 2; the search for an equal pair on the next
    // line rules them out.
    QVERIFY(std::is_sorted(yields.begin(), yields.end()));
    QVERIFY(std::adjacent_find(yields.begin(), yields.end()) == yields.end()); // strictly rising
}

void TestReferenceData::converterEfficiencyIsFixed()
{
    QCOMPARE(toVector(ReferenceData::converterEfficiency()),
             (std::vector<double>{0.68, 0.88, 0.88, 0.7}));
}

// The yearly totals of each column catch a wrong value anywhere in a profile.
void TestReferenceData::profileColumnTotals_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<std::vector<double>>("totals");
    QTest::newRow("Outdoor") << -2 << std::vector<double>{437, 874, 2185, 874};
    QTest::newRow("Indoor") << -3 << std::vector<double>{874, 3047, 874, 437};
    QTest::newRow("Indoor Office") << -4 << std::vector<double>{449, 4490, 63, 0};
    QTest::newRow("Indoor Home") << -5 << std::vector<double>{523.2, 5232, 63, 0};
}

void TestReferenceData::profileColumnTotals()
{
    QFETCH(int, id);
    QFETCH(std::vector<double>, totals);
    const TableView<CategoryValues> hours = ReferenceData::profileHours(id);
    // Must come before the rows are used: a failed QCOMPARE leaves the function, so hours[11] is
    // not reached on an empty table.
    QCOMPARE(hours.size(), kMonthCount);
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        double sum = 0;
        for (const CategoryValues &row : hours)
            sum += row[c];
        // Monthly hours such as 24.8 have no exact binary form, so twelve of them add up with a
        // small error. The tolerance is absolute, which also suits the totals of 0.
        QVERIFY2(qAbs(sum - totals[c]) < 1e-9,
                 qPrintable(QStringLiteral("column %1: %2").arg(c).arg(sum, 0, 'g', 17)));
    }
    QCOMPARE(hours[11], hours[0]); // December repeats January
}

// Totals stay the same when two months are swapped or two errors cancel out, so some months are
// pinned one by one. The month counts from 0: 5 is June.
void TestReferenceData::profileRows_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("month");
    QTest::addColumn<std::vector<double>>("row");
    QTest::newRow("Outdoor January") << -2 << 0 << std::vector<double>{24.8, 49.6, 124, 49.6};
    QTest::newRow("Outdoor June") << -2 << 5 << std::vector<double>{48, 96, 240, 96};
    QTest::newRow("Indoor September") << -3 << 8 << std::vector<double>{75, 232.5, 75, 37.5};
    QTest::newRow("Indoor Office February") << -4 << 1 << std::vector<double>{27.2, 272, 0, 0};
    QTest::newRow("Indoor Office November") << -4 << 10 << std::vector<double>{29, 290, 0, 0};
    QTest::newRow("Indoor Home February") << -5 << 1 << std::vector<double>{39.2, 392, 0, 0};
    QTest::newRow("Indoor Home October") << -5 << 9 << std::vector<double>{43.4, 434, 1, 0};
}

void TestReferenceData::profileRows()
{
    QFETCH(int, id);
    QFETCH(int, month);
    QFETCH(std::vector<double>, row);
    const CategoryValues &actual = ReferenceData::profileHours(id)[std::size_t(month)];
    QCOMPARE(std::vector<double>(actual.begin(), actual.end()), row);
}

// Relations between the columns that hold month by month.
void TestReferenceData::profileShapes()
{
    const auto outdoor = ReferenceData::profileHours(ReferenceData::kOutdoorId);
    const auto office = ReferenceData::profileHours(ReferenceData::kIndoorOfficeId);
    const auto home = ReferenceData::profileHours(ReferenceData::kIndoorHomeId);
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        // Outdoor hours stand as 1 : 2 : 5 : 2 in each month; January has 24.8, 49.6, 124 and
        // 49.6. The products are compared fuzzily, as they may miss the table's value by a last
        // bit.
        const CategoryValues &o = outdoor[m];
        QVERIFY(qFuzzyCompare(o[1], 2 * o[0]));
        QVERIFY(qFuzzyCompare(o[2], 5 * o[0]));
        QVERIFY(qFuzzyCompare(o[3], 2 * o[0]));
        // Both indoor profiles have ten times as many hours in the second column as in the first,
        // such as 27.2 and 272 for the office in February, and none in the last.
        for (const CategoryValues &row : {office[m], home[m]}) {
            QVERIFY(qFuzzyCompare(row[0] * 10, row[1]));
            QCOMPARE(row[3], 0.0);
        }
        QCOMPARE(office[m][2], home[m][2]);
    }
}

// The ids -2 to -4 name a profile in one table and a cell technology in the other, so an id has a
// meaning only together with the function it is passed to. -5 is where the two tables differ.
void TestReferenceData::unknownIdsGiveEmptyTables_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("isProfile");
    QTest::addColumn<bool>("isTechnology");
    QTest::newRow("-1, nothing checked") << -1 << false << false;
    QTest::newRow("0") << 0 << false << false;
    QTest::newRow("1") << 1 << false << false;
    QTest::newRow("-5, a profile only") << -5 << true << false;
    QTest::newRow("-6") << -6 << false << false;
    // The extremes would expose a lookup that computes an index from the id: negating INT_MIN, for
    // one, overflows an int.
    QTest::newRow("INT_MIN") << std::numeric_limits<int>::min() << false << false;
    QTest::newRow("INT_MAX") << std::numeric_limits<int>::max() << false << false;
}

void TestReferenceData::unknownIdsGiveEmptyTables()
{
    QFETCH(int, id);
    QFETCH(bool, isProfile);
    QFETCH(bool, isTechnology);
    QCOMPARE(ReferenceData::profileHours(id).empty(), !isProfile);
    QCOMPARE(ReferenceData::technologyYields(id).empty(), !isTechnology);
    QCOMPARE(ReferenceData::technologyYields(id).size(), isTechnology ? kCategoryCount : 0);
}

// Amorphous silicon yields least and gallium arsenide most, from 2.11 < 3.25 < 12.76 in the first
// category to 1523.46 < 6340.74 < 12069.5 in the last. Two swapped rows or columns of different
// cells would break the order.
void TestReferenceData::technologiesRankTheSameInEveryCategory()
{
    const auto gaas = ReferenceData::technologyYields(ReferenceData::kGalliumArsenideId);
    const auto asi = ReferenceData::technologyYields(ReferenceData::kAmorphousSiliconId);
    const auto mono = ReferenceData::technologyYields(ReferenceData::kMonocrystallineSiliconId);
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        QVERIFY(asi[c] < mono[c]);
        QVERIFY(mono[c] < gaas[c]);
    }
}

QTEST_GUILESS_MAIN(TestReferenceData)
#include "tst_referencedata.moc"
