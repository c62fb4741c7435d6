#pragma once

// Documents and links opened with the desktop's programs, with their failures seen. On
// Linux QDesktopServices starts the desktop's opener (xdg-open) detached and reports
// success as soon as it has started, so a missing viewer or mail program goes unnoticed.
// While a DesktopOpener exists, it takes the files, web and mail links that reach
// QDesktopServices::openUrl, runs xdg-open as a child without waiting for it, and reports
// an opener that cannot start or that exits with an error. Elsewhere, and where there is
// no xdg-open, the toolkit opens the URL and its answer counts.

#include <QObject>
#include <QUrl>

class QWidget;

class DesktopOpener : public QObject
{
    Q_OBJECT

public:
    explicit DesktopOpener(QObject *parent = nullptr);
    ~DesktopOpener() override;

    // The URL schemes it takes over.
    static QStringList schemes();

signals:
    // url could not be opened; problem says why in a sentence that names the file or the
    // address. asker is the window that was active when the request came, or null when
    // that window has gone since.
    void failed(const QUrl &url, const QString &problem, QWidget *asker);

public slots:
    // Called by QDesktopServices::openUrl for the schemes above. Returns at once.
    void open(const QUrl &url);
};
