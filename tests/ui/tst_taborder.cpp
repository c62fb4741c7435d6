// The keyboard's way through the window: on the first tab, Tab follows the form as it reads
// (the five fields of "User inputs" top to bottom, the profile group, the technology group,
// the cell area, Help, the logo button), then the tab bar, and comes round to the first
// field again; on the Sizing tab, the tab bar and then that page's controls. Shift+Tab goes
// the same way back. Nothing that cannot be seen takes the focus, the verdict line below the
// charts included. Within a group, the arrow keys move to the next choice and pick it, and
// Tab leaves the group from there.

#include "widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

const QString kTabBar = QStringLiteral("qt_tabwidget_tabbar");

// A group of choices is one stop, at its checked button: Indoor and Monocrystaline Silicon
// at start.
const QStringList kFirstTabOrder = {
    QStringLiteral("Idd"),
    QStringLiteral("BattVoltage"),
    QStringLiteral("BattCapacity"),
    QStringLiteral("StartDate"),
    QStringLiteral("ChargeInit"),
    QStringLiteral("pushButton_2"),
    QStringLiteral("pushButton_7"),
    QStringLiteral("CellSize"),
    QStringLiteral("btDoc"),
    QStringLiteral("QclinkTarrow"),
    kTabBar,
};

const QStringList kSizingTabOrder = {
    kTabBar,
    QStringLiteral("useSmallestArea"),
    QStringLiteral("useSmallestCapacity"),
    QStringLiteral("feasibilityMap"),
    QStringLiteral("saveReportButton"),
};

QStringList reversed(QStringList names)
{
    std::reverse(names.begin(), names.end());
    return names;
}

} // namespace

class TestTabOrder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithTheFirstField();
    void tabGoesRound_data();
    void tabGoesRound();
    void arrowsMoveWithinAGroup();

private:
    std::unique_ptr<Widget> window;
};

void TestTabOrder::init()
{
    window = std::make_unique<Widget>();
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestTabOrder::cleanup()
{
    window.reset();
}

void TestTabOrder::opensWithTheFirstField()
{
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Idd"));
}

void TestTabOrder::tabGoesRound_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QStringList>("order");
    // The date field takes its day, month and year in turn before the focus leaves it, so a
    // widget counts once however many presses it holds the focus for.
    QTest::newRow("first tab, Tab") << 0 << Qt::Key_Tab << kFirstTabOrder;
    QTest::newRow("first tab, Shift+Tab") << 0 << Qt::Key_Backtab << reversed(kFirstTabOrder);
    QTest::newRow("Sizing tab, Tab") << 1 << Qt::Key_Tab << kSizingTabOrder;
    QTest::newRow("Sizing tab, Shift+Tab") << 1 << Qt::Key_Backtab << reversed(kSizingTabOrder);
}

void TestTabOrder::tabGoesRound()
{
    QFETCH(int, page);
    QFETCH(Qt::Key, key);
    QFETCH(QStringList, order);
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    tabs->setCurrentIndex(page);
    QWidget *first = window->findChild<QWidget *>(order.first());
    QVERIFY(first);
    first->setFocus(key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), first);

    QStringList visited{order.first()};
    for (int press = 0; press < 3 * order.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(focus->isVisible(), qPrintable(focus->objectName()));
        if (focus == first)
            break;
        if (focus->objectName() != visited.last())
            visited << focus->objectName();
    }
    QCOMPARE(visited, order);
    QCOMPARE(QApplication::focusWidget(), first); // and round to the start again
}

void TestTabOrder::arrowsMoveWithinAGroup()
{
    auto *indoor = window->findChild<QAbstractButton *>(QStringLiteral("pushButton_2"));
    QVERIFY(indoor);
    indoor->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), indoor);
    QTest::keyClick(indoor, Qt::Key_Right);
    QWidget *office = QApplication::focusWidget();
    QCOMPARE(office->objectName(), QStringLiteral("pushButton_3"));
    QVERIFY(static_cast<QAbstractButton *>(office)->isChecked());
    QTest::keyClick(office, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("pushButton_7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), office); // the group's stop is now its new choice
}

QTEST_MAIN(TestTabOrder)
#include "tst_taborder.moc"
