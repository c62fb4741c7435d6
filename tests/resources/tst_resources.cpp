// The resource bundle as the executables carry it: registered during static
// initialisation (this test never calls an init function), holding the generated logo
// and application note byte for byte, uncompressed. Also checks the Windows icon that
// the logo generator makes, image by image.

#include "builtpath.h"

#include <QtTest>

#include <QImage>
#include <QImageReader>
#include <QResource>

namespace {

// The folder of the generated resources.
QString generatedDir()
{
    return builtPath(PELLIX_RESOURCE_DIR);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QRgb pixelAt(const QImage &image, qreal x, qreal y)
{
    return image.pixel(qMin(image.width() - 1, int(x * image.width())),
                       qMin(image.height() - 1, int(y * image.height())));
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void bundleHoldsGeneratedFiles_data();
    void bundleHoldsGeneratedFiles();
    void bundleHoldsNothingElse();
    void logoIsPngWithAlpha();
    void noteIsPdf();
    void iconImages_data();
    void iconImages();
};

void TestResources::bundleHoldsGeneratedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("logo") << QStringLiteral("TarrowLogo_tranparent.png");
    for (int side : {100, 150, 200})
        QTest::newRow(qPrintable(QStringLiteral("logo at %1").arg(side)))
            << QStringLiteral("logo_%1.png").arg(side);
    QTest::newRow("application note") << QStringLiteral("pellix_app_solar_cell_selection.pdf");
}

void TestResources::bundleHoldsGeneratedFiles()
{
    QFETCH(QString, name);
    const QResource resource(QStringLiteral(":/") + name);
    QVERIFY2(resource.isValid(), qPrintable(name));
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);

    const QByteArray generated = fileBytes(generatedDir() + QLatin1Char('/') + name);
    QVERIFY(!generated.isEmpty());
    QCOMPARE(resource.size(), qint64(generated.size()));
    QFile bundled(resource.fileName());
    QVERIFY(bundled.open(QIODevice::ReadOnly));
    QVERIFY(bundled.readAll() == generated);
}

void TestResources::bundleHoldsNothingElse()
{
    // The root also lists the toolkit's own entries (":/qt-project.org"); ours are files.
    QStringList files;
    const QDir root(QStringLiteral(":/"));
    for (const QFileInfo &entry : root.entryInfoList(QDir::Files))
        files << entry.fileName();
    files.sort();
    QCOMPARE(files, (QStringList{QStringLiteral("TarrowLogo_tranparent.png"),
                                 QStringLiteral("logo_100.png"), QStringLiteral("logo_150.png"),
                                 QStringLiteral("logo_200.png"),
                                 QStringLiteral("pellix_app_solar_cell_selection.pdf")}));
}

void TestResources::logoIsPngWithAlpha()
{
    QImageReader reader(QStringLiteral(":/TarrowLogo_tranparent.png"));
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage logo = reader.read();
    QVERIFY2(!logo.isNull(), qPrintable(reader.errorString()));
    QVERIFY(logo.hasAlphaChannel());
    QVERIFY2(logo.width() >= 200 && logo.width() == logo.height(),
             "large enough to stay sharp when scaled to 100 x 100");
    // Transparent around the drawing, opaque where the "T" is.
    QCOMPARE(qAlpha(pixelAt(logo, 0.01, 0.01)), 0);
    QCOMPARE(qAlpha(pixelAt(logo, 0.99, 0.99)), 0);
    QCOMPARE(qAlpha(pixelAt(logo, 0.01, 0.99)), 0);
    QCOMPARE(qAlpha(pixelAt(logo, 0.445, 0.62)), 255);
    QVERIFY2(fileBytes(QStringLiteral(":/TarrowLogo_tranparent.png")).size() < 64 * 1024,
             "the logo stays small");
}

void TestResources::noteIsPdf()
{
    const QByteArray note = fileBytes(QStringLiteral(":/pellix_app_solar_cell_selection.pdf"));
    QVERIFY(note.startsWith("%PDF-1."));
    QVERIFY(note.trimmed().endsWith("%%EOF"));
}

void TestResources::iconImages_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("depth");
    const int sizes[] = {256, 256, 16, 16, 16, 32, 32, 32, 48, 48, 48};
    const int depths[] = {8, 32, 4, 8, 32, 4, 8, 32, 4, 8, 32};
    for (int i = 0; i < 11; ++i)
        QTest::addRow("%d x %d at %d bits", sizes[i], sizes[i], depths[i])
            << i << sizes[i] << depths[i];
}

void TestResources::iconImages()
{
    QFETCH(int, index);
    QFETCH(int, size);
    QFETCH(int, depth);

    const QString path = generatedDir() + QStringLiteral("/pellix.ico");
    QImageReader reader(path, "ico");
    QCOMPARE(reader.imageCount(), 11);
    QVERIFY(reader.jumpToImage(index));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(size, size));

    // The directory entry states the depth; the image itself must agree with it.
    const QByteArray bytes = fileBytes(path);
    const int entry = 6 + 16 * index;
    const int bits = quint8(bytes[entry + 6]) | quint8(bytes[entry + 7]) << 8;
    QCOMPARE(bits, depth);

    // The mask keeps the corners transparent, and the stem of the "T" comes out in the
    // logo's dark blue at every depth.
    QCOMPARE(qAlpha(pixelAt(image, 0.01, 0.01)), 0);
    QCOMPARE(qAlpha(pixelAt(image, 0.99, 0.99)), 0);
    const QRgb stem = pixelAt(image, 0.445, 0.62);
    QCOMPARE(qAlpha(stem), 255);
    QVERIFY2(qBlue(stem) > qRed(stem) && qRed(stem) < 0x60, qPrintable(QColor(stem).name()));
}

QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
