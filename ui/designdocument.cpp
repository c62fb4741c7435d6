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

class DesignChange : public QUndoCommand
{
public:
    DesignChange(DesignDocument *document, const SimulationInputs &before,
                 const SimulationInputs &after, const QString &what, int field)
        : QUndoCommand(what), document(document), before(before), after(after), field(field)
    {}

    // An undo or redo ends the joining of keystrokes.
    void redo() override
    {
        if (!document->pushing)
            document->openField = -1;
        document->apply(after);
    }
    void undo() override
    {
        document->openField = -1;
        document->apply(before);
    }
    int id() const override { return field; }
    bool mergeWith(const QUndoCommand *other) override
    {
        if (document->openField != field)
            return false;
        after = static_cast<const DesignChange *>(other)->after;
        // Typed back to where it started: no step at all.
        setObsolete(DesignDocument::same(before, after));
        return true;
    }

private:
    DesignDocument *document;
    SimulationInputs before;
    SimulationInputs after;
    int field;
};

DesignDocument::DesignDocument(QObject *parent)
    : QObject(parent), current(Scenario::defaultInputs())
{
    connect(&stack, &QUndoStack::cleanChanged, this, &DesignDocument::fileStateChanged);
}

void DesignDocument::change(const SimulationInputs &next, const QString &what, int field)
{
    if (same(next, current))
        return;
    if (field != openField)
        openField = -1;
    pushing = true;
    stack.push(new DesignChange(this, current, next, what, field));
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
