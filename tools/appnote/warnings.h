#pragma once

// A note built while the toolkit warned is no note: a text that lost an argument
// ("QString::arg: Argument missing") prints its "%1" on paper. The typesetter counts every
// warning, and worse, and fails; each message still goes to the handler before.

#include <QtGlobal>

#include <atomic>

class NoteWarnings
{
public:
    // Counts from here until destroyed; one at a time, as the toolkit has one handler.
    NoteWarnings();
    ~NoteWarnings();
    NoteWarnings(const NoteWarnings &) = delete;
    NoteWarnings &operator=(const NoteWarnings &) = delete;

    int count() const { return warnings; }
    // What the typesetter exits with: `code`, or 1 after any warning.
    int exitCode(int code) const { return code == 0 && warnings > 0 ? 1 : code; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QtMessageHandler previous;
    std::atomic<int> warnings{0}; // the toolkit may warn from any thread
};
