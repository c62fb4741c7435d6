#include "widget.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Widget window;
    window.fitToScreen();
    window.show();
    // 0 once the last window has been closed.
    return application.exec();
}
