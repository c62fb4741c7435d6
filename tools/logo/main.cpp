// Writes the logo PNG of the resource bundle and the Windows icon made from the same
// drawing into the folder given as the only argument.

#include "icon_writer.h"
#include "logo.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

namespace {

constexpr int kLogoSize = 256;

bool save(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        QTextStream(stderr) << "cannot write " << path << ": " << file.errorString() << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        QTextStream(stderr) << "usage: " << argv[0] << " <output folder>\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << folder.path() << '\n';
        return 1;
    }

    const QImage logo = Logo::draw(kLogoSize);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
    }

    QVector<IconWriter::Entry> icon;
    icon.append({logo, 8, false});
    icon.append({logo, 32, true});
    for (int size : {16, 32, 48}) {
        const QImage image = Logo::draw(size);
        for (int bits : {4, 8, 32})
            icon.append({image, bits, false});
    }

    bool ok = save(folder.filePath(QStringLiteral("TarrowLogo_tranparent.png")), png) &&
              save(folder.filePath(QStringLiteral("pellix.ico")), IconWriter::write(icon));
    // The window's button shows the logo at 100 x 100 logical pixels: the copies for scale 1,
    // 1.5 and 2 are scaled here as the toolkit scales an icon's pixmap (premultiplied,
    // smooth), so the button looks the same without decoding and scaling the full logo.
    const QImage premultiplied = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int side : {100, 150, 200}) {
        QByteArray scaled;
        QBuffer buffer(&scaled);
        buffer.open(QIODevice::WriteOnly);
        premultiplied.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(&buffer, "PNG");
        ok = ok && save(folder.filePath(QStringLiteral("logo_%1.png").arg(side)), scaled);
    }
    return ok ? 0 : 1;
}
