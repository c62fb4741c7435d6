// The window's form and the model's vocabulary say the same, field by field: every numeric
// field's default, range, decimals and step; the start date's default and range; every
// button's text and id in both groups, and which one is checked at the start. The form's
// values are fixed; the command line, the sizing search and the tests read the vocabulary.

#include "chartprobe.h"
#include "scenario.h"

#include <QAbstractButton>

Q_DECLARE_METATYPE(const Scenario::NumberInput *)
Q_DECLARE_METATYPE(const Scenario::ChoiceInput *)

class TestVocabulary : public QObject
{
    Q_OBJECT

private slots:
    void numberFields_data();
    void numberFields();
    void everyFieldIsInTheVocabulary();
    void startDate();
    void choices_data();
    void choices();
    void windowOpensWithTheDefaultScenario();

private:
    const Widget window; // made after the application, as QTEST_MAIN makes the test
};

void TestVocabulary::numberFields_data()
{
    QTest::addColumn<const Scenario::NumberInput *>("input");
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
        if (input->formField)
            QTest::newRow(input->name) << input;
}

void TestVocabulary::numberFields()
{
    QFETCH(const Scenario::NumberInput *, input);
    const QDoubleSpinBox *field = ChartProbe::spinBox(window, input->formField);
    QVERIFY(field->value() == input->range.defaultValue);
    QVERIFY(field->minimum() == input->range.minimum);
    QVERIFY(field->maximum() == input->range.maximum);
    QCOMPARE(field->decimals(), input->range.decimals);
    QVERIFY(field->singleStep() == input->range.step);
}

// No numeric field of the form is missing from the vocabulary, and no two rows name the
// same field.
void TestVocabulary::everyFieldIsInTheVocabulary()
{
    QStringList named;
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
        if (input->formField)
            named << QString::fromLatin1(input->formField);
    QStringList fields;
    for (const QDoubleSpinBox *field : window.findChildren<QDoubleSpinBox *>())
        fields << field->objectName();
    named.sort();
    fields.sort();
    QCOMPARE(named, fields);
}

// The vocabulary's range is one the field takes whole on both toolkit versions (Qt 6's date
// field reaches further back than Qt 5's).
void TestVocabulary::startDate()
{
    const Scenario::DateInput &input = Scenario::kStartDate;
    auto *field = ChartProbe::child<QDateEdit>(window, input.formField);
    QCOMPARE(field->date(), input.defaultValue.date());
    QVERIFY(field->minimumDate() <= input.minimum.date());
    QCOMPARE(field->maximumDate(), input.maximum.date());
    QVERIFY(input.minimum.date().isValid() && input.maximum.date().isValid());
    QVERIFY(input.minimum.date() < input.defaultValue.date());
}

void TestVocabulary::choices_data()
{
    QTest::addColumn<const Scenario::ChoiceInput *>("input");
    for (const Scenario::ChoiceInput *input : Scenario::kChoiceInputs)
        QTest::newRow(input->name) << input;
}

// The buttons in the order of adding, each with the id of its choice and its text as the
// form spells it; the default checked.
void TestVocabulary::choices()
{
    QFETCH(const Scenario::ChoiceInput *, input);
    auto *group = ChartProbe::child<QButtonGroup>(window, input->formGroup);
    const QList<QAbstractButton *> buttons = group->buttons();
    QCOMPARE(std::size_t(buttons.size()), input->choices.size());
    for (int i = 0; i < buttons.size(); ++i) {
        const Scenario::Choice &choice = input->choices[std::size_t(i)];
        QCOMPARE(group->id(buttons[i]), choice.id);
        QCOMPARE(buttons[i]->text(), QString::fromUtf8(choice.label));
        QVERIFY(Scenario::choiceById(*input, choice.id) == &choice);
        QVERIFY(Scenario::choiceByKey(*input, QString::fromLatin1(choice.key)) == &choice);
    }
    QCOMPARE(group->checkedId(), input->defaultId);
}

// The scenario of the vocabulary is what the form shows when the window opens.
void TestVocabulary::windowOpensWithTheDefaultScenario()
{
    const SimulationInputs form = ChartProbe::formInputs(window);
    const SimulationInputs vocabulary = Scenario::defaultInputs();
    QVERIFY(form.consumption == vocabulary.consumption);
    QVERIFY(form.batteryCapacity == vocabulary.batteryCapacity);
    QVERIFY(form.batteryVoltage == vocabulary.batteryVoltage);
    QVERIFY(form.initialCharge == vocabulary.initialCharge);
    QCOMPARE(form.startDate, vocabulary.startDate);
    QCOMPARE(form.profileId, vocabulary.profileId);
    QCOMPARE(form.technologyId, vocabulary.technologyId);
    QVERIFY(form.cellArea == vocabulary.cellArea);
}

QTEST_MAIN(TestVocabulary)
#include "tst_vocabulary.moc"
