#include "designdocument.h"

#include "scenario.h"

#include <QUndoCommand>

#include <algorithm>

namespace {

// The same hours, name and log: the profile computes the same, whatever made it.
bool sameProfile(const CustomProfile &a, const CustomProfile &b)
{
    return a.name == b.name && a.hours == b.hours && a.log == b.log;
}

} // namespace

// A step holds one design, the one on its other side: the document's is swapped with it on
// undo and on redo, so that a step costs one copy of the inputs instead of two.
class DesignChange : public QUndoCommand
{
public:
    DesignChange(DesignDocument *document, const SimulationInputs &after, const QString &what,
                 int field)
        : QUndoCommand(what), document(document), other(after), field(field)
    {}

    // An undo or redo ends the joining of keystrokes.
    void redo() override
    {
        if (!document->pushing)
            document->openField = -1;
        document->exchange(other);
    }
    void undo() override
    {
        document->openField = -1;
        document->exchange(other);
    }
    int id() const override { return field; }
    // The stack has done the joining step already: the document holds its design, and this
    // step keeps the one from before both.
    bool mergeWith(const QUndoCommand *) override
    {
        if (document->openField != field)
            return false;
        // Typed back to where it started: no step at all.
        setObsolete(DesignDocument::same(other, document->inputs()));
        return true;
    }

private:
    DesignDocument *document;
    SimulationInputs other; // before the change while it is done, after it while undone
    int field;
};

DesignDocument::DesignDocument(QObject *parent)
    : QObject(parent), current(Scenario::defaultInputs())
{
    // Only an empty stack takes a limit.
    stack.setUndoLimit(kUndoLimit);
    connect(&stack, &QUndoStack::cleanChanged, this, &DesignDocument::fileStateChanged);
}

void DesignDocument::change(const SimulationInputs &next, const QString &what, int field)
{
    if (same(next, current))
        return;
    if (field != openField)
        openField = -1;
    pushing = true;
    stack.push(new DesignChange(this, next, what, field));
    pushing = false;
    openField = field;
}

void DesignDocument::reset(const SimulationInputs &inputs, const QString &path,
                           const std::optional<LightLogProfile> &lightLog)
{
    openField = -1;
    log = lightLog;
    stack.clear();
    file = path;
    apply(inputs);
    emit fileStateChanged();
}

void DesignDocument::markSaved(const QString &path)
{
    file = path;
    openField = -1;
    stack.setClean();
    emit fileStateChanged();
}

void DesignDocument::importLightLog(const LightLogProfile &imported)
{
    log = imported;
    SimulationInputs next = current;
    next.customProfile = LightLog::customProfile(imported);
    next.schedule.clear();
    if (same(next, current))
        emit changed();
    else
        change(next, tr("Import a light log"));
}

const LightLogProfile *DesignDocument::lightLog() const
{
    if (!log || !current.customProfile)
        return nullptr;
    return sameProfile(LightLog::customProfile(*log), *current.customProfile) ? &*log : nullptr;
}

bool DesignDocument::same(const SimulationInputs &a, const SimulationInputs &b)
{
    // Field by field, cheap enough for every keystroke.
    const auto sameState = [](const LoadState &x, const LoadState &y) {
        return x.name == y.name && x.current == y.current && x.seconds == y.seconds;
    };
    const bool sameProfiles = a.customProfile.has_value() == b.customProfile.has_value() &&
                              (!a.customProfile || sameProfile(*a.customProfile, *b.customProfile));
    const bool sameCell =
        a.customTechnology.has_value() == b.customTechnology.has_value() &&
        (!a.customTechnology || (a.customTechnology->name == b.customTechnology->name &&
                                 a.customTechnology->yields == b.customTechnology->yields));
    const auto sameRule = [](const ScheduleRule &x, const ScheduleRule &y) {
        return x.days == y.days && x.from == y.from && x.to == y.to && x.lux == y.lux;
    };
    // Every number the vocabulary names, so that a new input is compared without code here.
    const auto sameNumbers = [&](const auto &inputs) {
        return std::all_of(inputs.begin(), inputs.end(), [&](const Scenario::NumberInput *input) {
            return a.*input->field == b.*input->field;
        });
    };
    return sameNumbers(Scenario::kNumberInputs) && sameNumbers(Scenario::kStorageInputs) &&
           sameNumbers(Scenario::kThresholdInputs) &&
           sameNumbers(Scenario::kSupercapacitorInputs) && a.storageKind == b.storageKind &&
           a.startDate == b.startDate && a.profileId == b.profileId &&
           a.technologyId == b.technologyId &&
           std::equal(a.load.begin(), a.load.end(), b.load.begin(), b.load.end(), sameState) &&
           std::equal(a.schedule.begin(), a.schedule.end(), b.schedule.begin(), b.schedule.end(),
                      sameRule) &&
           sameProfiles && sameCell;
}

void DesignDocument::apply(const SimulationInputs &inputs)
{
    current = inputs;
    emit changed();
}

void DesignDocument::exchange(SimulationInputs &other)
{
    std::swap(current, other);
    emit changed();
}
