#include "scenario.h"

namespace Scenario {

SimulationInputs defaultInputs()
{
    SimulationInputs inputs;
    for (const NumberInput *input : kNumberInputs)
        inputs.*input->field = input->range.defaultValue;
    inputs.*kStartDate.field = kStartDate.defaultValue.date();
    for (const ChoiceInput *input : kChoiceInputs)
        inputs.*input->field = input->defaultId;
    return inputs;
}

const Choice *choiceById(const ChoiceInput &input, int id)
{
    for (const Choice &choice : input.choices)
        if (choice.id == id)
            return &choice;
    return nullptr;
}

const Choice *choiceByKey(const ChoiceInput &input, const QString &key)
{
    for (const Choice &choice : input.choices)
        if (key == QLatin1String(choice.key))
            return &choice;
    return nullptr;
}

QString keyOf(const ChoiceInput &input, int id)
{
    const Choice *choice = choiceById(input, id);
    return choice ? QString::fromLatin1(choice->key) : QString();
}

} // namespace Scenario
