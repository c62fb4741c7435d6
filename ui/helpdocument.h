#pragma once

// The help document is the application note that the resource bundle carries. To show
// it, the bundled bytes are written to a private folder of this run and the desktop is
// asked to open that local file, so Help works from any working directory and always
// shows the note that belongs to this build.

#include <QString>
#include <QUrl>

#include <functional>

namespace HelpDocument {

// Resource path of the bundled note, and the file name it gets on disk.
QString bundledPath();
QString fileName();

// Writes the bundled note into the run's private folder, replacing an earlier copy in one
// step. The folder is made on first use, readable by the user only, and removed when the
// process ends. Returns the file's path, or an empty string with *error set.
QString writeLocalCopy(QString *error);

// Asks the desktop to open url; false when it cannot. Tests replace it to make the desktop
// fail; an empty function restores QDesktopServices::openUrl.
using Opener = std::function<bool(const QUrl &)>;
void setOpener(Opener opener);
bool open(const QUrl &url);

} // namespace HelpDocument
