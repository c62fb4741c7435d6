/*
 * Lays a rich-text document out for A4, paints it page by page with header and footer into a PDF
 * held in memory, sets the PDF's creation date and only then writes the file. The order matters:
 * the layout needs the writer's resolution and the page size before Pagination can place breaks,
 * and the page count holds only after those breaks. Each failure sets the error text and returns
 * false; the target has been opened by then, so the caller removes what is left of it, as main
 * does.
 */
#include "paged_pdf.h"

#include "pagination.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace {

constexpr int kResolution = 300; // dots per inch of the layout; text stays vector
// Leaves 170 mm of A4's 210 mm width; the widest figure takes 168 mm.
constexpr qreal kMarginMm = 20;
const QColor kRuleColour(0x16, 0x32, 0x4f);

// Binding the font to the device makes its metrics count in the device's dots: 8 pt at 300 dpi is
// about 33 dots. Metrics at the screen's resolution would make the header and footer bands the
// wrong height.
QFont furnitureFont(QPaintDevice *device)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    return QFont(font, device);
}

// The date the note says it was made, so that builds of the same sources give the same file:
// SOURCE_DATE_EPOCH where the build sets it (the reproducible-builds convention), otherwise
// the release date of this version.
QDateTime creationDate()
{
    bool ok = false;
    const qint64 seconds = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    // An unset or malformed variable leaves ok false, and a negative number is refused too; both
    // fall back to the release date. Zero is accepted.
    if (ok && seconds >= 0)
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return QDateTime(QDate::fromString(QStringLiteral(PELLIX_RELEASE_DATE), Qt::ISODate),
                     QTime(0, 0), Qt::UTC);
}

// QPdfWriter stamps the time of writing. The stamp gives way to `date` in place, padded
// with blanks after its closing parenthesis, so that every offset in the file stays right.
bool restamp(QByteArray &pdf, const QDateTime &date)
{
    // The new stamp takes 17 bytes for this key, 14 for the digits and 2 for the ending, 33 in
    // all; replacing one of 39 bytes adds 6 blanks. The ending says UTC whatever the date holds,
    // so the date must be in UTC.
    const QByteArray key("/CreationDate (D:");
    const int at = pdf.indexOf(key);
    const int end = at < 0 ? -1 : pdf.indexOf(')', at);
    if (end < 0)
        return false;
    const int length = end + 1 - at;
    QByteArray stamp = key + date.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
    // A longer stamp would shift the bytes after it, and the PDF's cross-reference table locates
    // objects by byte offset.
    if (stamp.size() > length)
        return false;
    stamp.append(length - stamp.size(), ' ');
    pdf.replace(at, length, stamp);
    return true;
}

} // namespace

// Changes the document as well: its page size is set and page breaks may be added. The error
// pointer must not be null.
bool PagedPdf::write(QTextDocument &document, const QString &path, QString *error) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // The PDF is built in memory because restamp has to edit its finished bytes.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Pellix Solar Simulator"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));

    const QFont furniture = furnitureFont(&writer);
    const qreal lineHeight = QFontMetricsF(furniture).height();
    // Header text takes one line and its rule lies at 1.4 lines, which leaves 1.1 lines clear
    // above the body; the footer mirrors this.
    const qreal band = 2.5 * lineHeight; // room for the header and for the footer
    const QRectF area(0, 0, writer.width(), writer.height());

    document.documentLayout()->setPaintDevice(&writer);
    document.setPageSize(QSizeF(area.width(), area.height() - 2 * band));
    const QStringList sparse = Pagination::keepTogether(document);
    if (!sparse.isEmpty()) {
        *error = sparse.join(QStringLiteral("; "));
        return false;
    }
    const int pages = document.pageCount();
    const qreal bodyHeight = document.pageSize().height();

    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // The writer starts with a page already open, so only later pages ask for one.
        if (page > 0)
            writer.newPage();

        painter.setFont(furniture);
        painter.setPen(QPen(kRuleColour, kResolution / 144.0));
        // The first page has no header but keeps the empty band, so that every page's body has the
        // same height and place.
        if (page > 0) {
            painter.drawText(QRectF(0, 0, area.width(), lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, runningTitle);
            painter.drawLine(QPointF(0, 1.4 * lineHeight), QPointF(area.width(), 1.4 * lineHeight));
        }
        const qreal footerTop = area.height() - lineHeight;
        painter.drawLine(QPointF(0, footerTop - 0.4 * lineHeight),
                         QPointF(area.width(), footerTop - 0.4 * lineHeight));
        painter.drawText(QRectF(0, footerTop, area.width(), lineHeight), Qt::AlignCenter,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));

        painter.save();
        // The layout is one tall strip, of which each page shows a slice. With a band of 100 and a
        // body of 2000, page index 2 shifts by -3900, so that y = 4000 lands at 100. The clip, set
        // after the shift and so in the document's coordinates, keeps neighbouring slices out of
        // the header and footer.
        painter.translate(0, band - page * bodyHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * bodyHeight, area.width(), bodyHeight);
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    // Ending the painter completes the PDF, so the buffer is read only afterwards.
    if (!painter.end()) {
        *error = QStringLiteral("the PDF could not be finished");
        return false;
    }
    QByteArray pdf = buffer.data();
    const QDateTime created = creationDate();
    if (!created.isValid() || !restamp(pdf, created)) {
        *error = QStringLiteral("the PDF's creation date could not be set");
        return false;
    }
    if (file.write(pdf) != pdf.size()) {
        *error = file.errorString();
        return false;
    }
    // QFile buffers its output, so a full disk may show only when closing flushes it; hence the
    // second check.
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}
