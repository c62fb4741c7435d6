#pragma once

// The window's one document: the design (every input, the form's and the device's own), the
// file it was opened from or saved to, and whether it holds changes that are not saved.
// Every edit is one step on the undo stack; the stack's clean state is the saved one. The
// stack keeps the last kUndoLimit steps, so that a long session's memory stays bounded.

#include "energy_balance.h"
#include "light_log.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <optional>

class DesignDocument : public QObject
{
    Q_OBJECT

public:
    // Steps a user can undo; older ones are dropped, and with them a saved state among them.
    static constexpr int kUndoLimit = 1000;

    explicit DesignDocument(QObject *parent = nullptr);

    const SimulationInputs &inputs() const { return current; }
    // Makes `next` the design in one undoable step named `what`; nothing when it is the same.
    // Changes with the same `field` (from 0) join one step until closeStep(): the keystrokes
    // of one number typed, the arrow presses of one field.
    void change(const SimulationInputs &next, const QString &what, int field = -1);
    // The field's edit is finished (Enter, the focus gone): its next change is a new step.
    void closeStep() { openField = -1; }
    // A design of its own: opened from `path`, or new when it is empty; no history, saved.
    // `lightLog` is what the design's custom profile was binned from, when it names a log.
    void reset(const SimulationInputs &inputs, const QString &path,
               const std::optional<LightLogProfile> &lightLog = std::nullopt);
    // The design is now in `path`.
    void markSaved(const QString &path);

    QString path() const { return file; }
    bool isModified() const { return !stack.isClean(); }
    QUndoStack *undoStack() { return &stack; }

    // Makes the profile of an imported light log the design's light, in one step; the log
    // is kept to say its span while the design uses it.
    void importLightLog(const LightLogProfile &log);
    // The log the design's custom profile came from, if it still does.
    const LightLogProfile *lightLog() const;

    // Whether two designs have every input equal.
    static bool same(const SimulationInputs &a, const SimulationInputs &b);

signals:
    // The design changed: by an edit, an undo or redo, New or Open.
    void changed();
    // The file or the modified state changed.
    void fileStateChanged();

private:
    friend class DesignChange;
    void apply(const SimulationInputs &inputs);
    // Makes `other` the design and leaves the one it replaces in `other`.
    void exchange(SimulationInputs &other);

    SimulationInputs current;
    QString file;
    int openField = -1;   // the field whose changes join the last step
    bool pushing = false; // a new step is being pushed
    std::optional<LightLogProfile> log;
    QUndoStack stack;
};
