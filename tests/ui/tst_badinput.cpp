// Bad input typed or pasted as a user would: letters, signs, exponents, more decimals than
// the field keeps, values above the maximum, text that is no number at all, impossible
// dates. The field ends with a valid value, no other input changes, the charts show the
// model's result for what the form now holds, and the window keeps working.

#include "chartprobe.h"

#include <QAbstractButton>
#include <QPushButton>

#include <cmath>
#include <memory>

using namespace ChartProbe;
using namespace FormDriver;

namespace {

// Everything a user can set, so a test sees whether anything but the edited field changed.
struct FormState
{
    QMap<QString, QString> shown;
    QDate date;
    int profile = 0;
    int technology = 0;

    static FormState of(const Widget &w)
    {
        FormState s;
        for (const NumberField &field : kNumberFields)
            s.shown.insert(QLatin1String(field.name), spinBox(w, field.name)->text());
        s.date = child<QDateEdit>(w, "StartDate")->date();
        s.profile = child<QButtonGroup>(w, "btGrroupIlluminationProfile")->checkedId();
        s.technology = child<QButtonGroup>(w, "btGroupTechno")->checkedId();
        return s;
    }
};

enum class Entry
{
    Typed,  // select the field's text and type over it, then Enter
    Pasted, // select the field's text and paste over it, then Enter
};

void enter(QAbstractSpinBox *field, const QString &text, Entry how)
{
    if (how == Entry::Typed)
        typeInto(field, text);
    else
        pasteInto(field, text);
}

} // namespace

Q_DECLARE_METATYPE(Entry)

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void numberField_data();
    void numberField();
    void emptiedFieldKeepsItsValue_data();
    void emptiedFieldKeepsItsValue();
    void steppedFieldComputesWhatItShows_data();
    void steppedFieldComputesWhatItShows();
    void dateField_data();
    void dateField();

private:
    // The checks every case ends with; `edited` is the one input allowed to change.
    void checkWindow(const FormState &before, const QString &edited);

    std::unique_ptr<Widget> window;
};

void TestBadInput::init()
{
    window = std::make_unique<Widget>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestBadInput::cleanup()
{
    window.reset();
}

void TestBadInput::checkWindow(const FormState &before, const QString &edited)
{
    const FormState after = FormState::of(*window);
    for (const NumberField &number : kNumberFields) {
        const char *name = number.name;
        const QString key = QLatin1String(name);
        if (key != edited)
            QCOMPARE(after.shown.value(key), before.shown.value(key));
        // What a field shows is a number in its range with two decimals.
        QDoubleSpinBox *field = spinBox(*window, name);
        const double shown = shownNumber(*window, name);
        QVERIFY2(shown >= field->minimum() && shown <= field->maximum(), name);
        QCOMPARE(field->text(), QString::number(shown, 'f', 2));
    }
    if (edited != QLatin1String("StartDate"))
        QCOMPARE(after.date, before.date);
    QVERIFY(after.date.isValid());
    QCOMPARE(after.profile, before.profile);
    QCOMPARE(after.technology, before.technology);
    compareWithResult(window->resultCharts(), EnergyBalance::compute(formInputs(*window)));
    if (QTest::currentTestFailed())
        return;

    // The window keeps working: a click and a key still recompute.
    child<QPushButton>(*window, "pushButton_5")->click();
    QDoubleSpinBox *idd = spinBox(*window, "Idd");
    idd->setFocus();
    QTest::keyClick(idd, Qt::Key_Up);
    compareWithResult(window->resultCharts(), EnergyBalance::compute(formInputs(*window)));
}

void TestBadInput::numberField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Entry>("how");
    QTest::addColumn<double>("value");

    const Entry typed = Entry::Typed;
    const Entry pasted = Entry::Pasted;
    // A key the field cannot take is dropped; the keys before and after it still count.
    QTest::newRow("letters only") << "Idd"
                                  << "abc" << typed << 130.0;
    QTest::newRow("letters after digits") << "Idd"
                                          << "12abc" << typed << 12.0;
    QTest::newRow("NaN spelt out") << "BattVoltage"
                                   << "nan" << typed << 3.0;
    QTest::newRow("infinity spelt out") << "BattCapacity"
                                        << "inf" << typed << 220.0;
    // The field keeps the "-" (a number may still follow), refuses "-5", and reads "-0" as 0.
    QTest::newRow("minus sign") << "ChargeInit"
                                << "-50" << typed << 0.0;
    QTest::newRow("minus sign alone") << "ChargeInit"
                                      << "-5" << typed << 120.0;
    QTest::newRow("plus sign") << "CellSize"
                               << "+2.5" << typed << 2.5;
    QTest::newRow("exponent") << "Idd"
                              << "1e3" << typed << 13.0;
    QTest::newRow("capital exponent") << "BattCapacity"
                                      << "5E2" << typed << 52.0;
    QTest::newRow("more decimals than two") << "CellSize"
                                            << "1.23456" << typed << 1.23;
    QTest::newRow("two decimal points") << "BattVoltage"
                                        << "3.3.3" << typed << 3.33;
    QTest::newRow("above the maximum") << "BattVoltage"
                                       << "123.45" << typed << 12.45;
    QTest::newRow("far above the maximum") << "Idd"
                                           << "99999999999" << typed << 999999.0;
    QTest::newRow("spaces") << "ChargeInit"
                            << " 4 5 " << typed << 45.0;
    QTest::newRow("Arabic-Indic digits")
        << "Idd" << QString::fromUtf8("\u0661\u0662") << typed << 130.0;
    QTest::newRow("full-width digits")
        << "BattVoltage" << QString::fromUtf8("\uff11\uff12") << typed << 3.0;
    QTest::newRow("fraction and infinity signs")
        << "CellSize" << QString::fromUtf8("\u00bd\u221e") << typed << 1.6;
    QTest::newRow("zero-width space and digit")
        << "BattCapacity" << QString::fromUtf8("\u200b7") << typed << 7.0;

    // Pasted text either is a number the field takes as a whole or changes nothing.
    QTest::newRow("pasted number") << "BattCapacity"
                                   << "1500.25" << pasted << 1500.25;
    QTest::newRow("pasted with more decimals") << "CellSize"
                                               << "12.345678" << pasted << 1.6;
    QTest::newRow("pasted words") << "Idd"
                                  << "hello world" << pasted << 130.0;
    QTest::newRow("pasted exponent") << "ChargeInit"
                                     << "1e308" << pasted << 120.0;
    QTest::newRow("pasted negative") << "BattVoltage"
                                     << "-3.3" << pasted << 3.0;
    QTest::newRow("pasted above the maximum") << "BattCapacity"
                                              << "20000" << pasted << 220.0;
    QTest::newRow("pasted two lines") << "Idd"
                                      << "12\n34" << pasted << 130.0;
    QTest::newRow("pasted NaN") << "CellSize"
                                << "NaN" << pasted << 1.6;
}

void TestBadInput::numberField()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(Entry, how);
    QFETCH(double, value);
    const FormState before = FormState::of(*window);
    QDoubleSpinBox *box = spinBox(*window, qPrintable(field));

    enter(box, text, how);

    QCOMPARE(shownNumber(*window, qPrintable(field)), value);
    checkWindow(before, field);
}

void TestBadInput::emptiedFieldKeepsItsValue_data()
{
    QTest::addColumn<QString>("field");
    for (const NumberField &number : kNumberFields)
        QTest::newRow(number.name) << QString::fromLatin1(number.name);
}

void TestBadInput::emptiedFieldKeepsItsValue()
{
    // Deleting the whole text and pressing Enter, or leaving the field, brings back the
    // last value instead of an empty or zero field.
    QFETCH(QString, field);
    const FormState before = FormState::of(*window);
    QDoubleSpinBox *box = spinBox(*window, qPrintable(field));
    const QString shown = box->text();
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Enter);
    QCOMPARE(box->text(), shown);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    spinBox(*window, field == QLatin1String("Idd") ? "CellSize" : "Idd")->setFocus();
    QCOMPARE(box->text(), shown);
    checkWindow(before, field);
}

void TestBadInput::steppedFieldComputesWhatItShows_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<double>("shown");
    // Binary steps drift off the two decimals: 40.01 - 10 is 30.009999999999998.
    QTest::newRow("voltage 40.01, Page Down") << "BattVoltage"
                                              << "40.01" << int(Qt::Key_PageDown) << 1 << 30.01;
    QTest::newRow("area 0.07, Up x3") << "CellSize"
                                      << "0.07" << int(Qt::Key_Up) << 3 << 3.07;
    QTest::newRow("capacity 19.99, Up x20") << "BattCapacity"
                                            << "19.99" << int(Qt::Key_Up) << 20 << 39.99;
    QTest::newRow("consumption 0.1, Up x2") << "Idd"
                                            << "0.1" << int(Qt::Key_Up) << 2 << 2.1;
}

void TestBadInput::steppedFieldComputesWhatItShows()
{
    // Whichever way the user reaches a number, the window computes with that number.
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(double, shown);
    const FormState before = FormState::of(*window);
    QDoubleSpinBox *box = spinBox(*window, qPrintable(field));
    enter(box, typed, Entry::Typed);
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(box, Qt::Key(key));
    QCOMPARE(box->text(), QString::number(shown, 'f', 2));

    // Bit for bit the result of the number shown (the same double that typing it gives):
    // the drift is far below what a tolerant comparison notices.
    const SimulationInputs inputs = formInputs(*window);
    QVERIFY(shownNumber(*window, qPrintable(field)) == shown);
    compareWithResult(window->resultCharts(), EnergyBalance::compute(inputs));
    if (QTest::currentTestFailed())
        return;
    checkWindow(before, field);
}

void TestBadInput::dateField_data()
{
    QTest::addColumn<int>("section"); // 0 day, 1 month, 2 year: Right presses from the start
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << 0 << "ab";
    QTest::newRow("day 32") << 0 << "32";
    QTest::newRow("day 00") << 0 << "00";
    QTest::newRow("day 31 in April") << 0 << "31";
    QTest::newRow("month 13") << 1 << "13";
    QTest::newRow("month 0") << 1 << "0";
    QTest::newRow("year 0000") << 2 << "0000";
    QTest::newRow("year 99999") << 2 << "99999";
    QTest::newRow("minus sign") << 2 << "-2016";
    QTest::newRow("separators only") << 0 << "//..--";
}

void TestBadInput::dateField()
{
    QFETCH(int, section);
    QFETCH(QString, text);
    const FormState before = FormState::of(*window);
    auto *date = child<QDateEdit>(*window, "StartDate");
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Home);
    date->setCurrentSectionIndex(0);
    for (int i = 0; i < section; ++i)
        QTest::keyClick(date, Qt::Key_Right);
    QTest::keyClicks(date, text);
    QTest::keyClick(date, Qt::Key_Enter);
    // Leaving the field settles whatever was typed.
    spinBox(*window, "Idd")->setFocus();

    QVERIFY(date->date().isValid());
    QVERIFY(date->date() >= date->minimumDate());
    QVERIFY(date->date() <= date->maximumDate());
    QCOMPARE(date->text(), date->date().toString(date->displayFormat()));
    checkWindow(before, QStringLiteral("StartDate"));
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
