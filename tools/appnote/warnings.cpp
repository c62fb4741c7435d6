/*
 * Counts warnings and worse by standing in as Qt's message handler, and passes each message on to
 * the handler it displaced, which the destructor puts back.
 */
#include "warnings.h"

namespace {

NoteWarnings *counting = nullptr;

} // namespace

NoteWarnings::NoteWarnings() : previous(qInstallMessageHandler(&NoteWarnings::handle))
{
    counting = this;
}

NoteWarnings::~NoteWarnings()
{
    qInstallMessageHandler(previous);
    counting = nullptr;
}

void NoteWarnings::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        ++counting->warnings;
    counting->previous(type, context, message);
}
