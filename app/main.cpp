#include "widget.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Widget window;
    window.fitToScreen();
    window.restoreRememberedGeometry();
    window.show();
    // A scenario file given opens once the window is there to show a problem over.
    window.openArguments(QApplication::arguments());
    // 0 once the last window has been closed.
    return application.exec();
}
