// Writes the desktop's application icons: the logo drawn afresh at each size (so small
// icons stay sharp, which scaling one large image down does not give), as
// <output folder>/<size>x<size>/apps/<icon name>.png, the hicolor theme's layout.
// Usage: icon_sizes <output folder> <icon name> <size>...

#include "logo.h"

#include <QDir>
#include <QString>
#include <QTextStream>

int main(int argc, char *argv[])
{
    if (argc < 4) {
        QTextStream(stderr) << "usage: " << argv[0] << " <output folder> <icon name> <size>...\n";
        return 2;
    }
    const QString outputFolder = QString::fromLocal8Bit(argv[1]);
    const QString iconName = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size <= 0) {
            QTextStream(stderr) << "not a size: " << argv[i] << '\n';
            return 2;
        }
        const QString folder = outputFolder + QStringLiteral("/%1x%1/apps").arg(size);
        const QString path = folder + QLatin1Char('/') + iconName + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !Logo::draw(size).save(path, "PNG")) {
            QTextStream(stderr) << "cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
