#include "pagination.h"

#include "writer.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>
#include <map>
#include <vector>

namespace {

// A block or a table of the document's top level, in reading order.
struct Item
{
    QTextBlock block;
    QTextTable *table = nullptr;

    bool keepsWithNext() const { return !table && block.userState() == NoteWriter::kKeepWithNext; }
};

std::vector<Item> topLevel(QTextDocument &document)
{
    std::vector<Item> items;
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                items.push_back({QTextBlock(), table});
        } else if (it.currentBlock().isValid()) {
            items.push_back({it.currentBlock(), nullptr});
        }
    }
    return items;
}

// Where a line of the block is in the document. The block's own layout is placed within
// its frame (a table cell's blocks within the cell), the block's bounding rectangle in the
// document.
qreal lineTop(const QTextBlock &block, int line)
{
    const QTextLayout *layout = block.layout();
    const qreal frameOffset =
        block.document()->documentLayout()->blockBoundingRect(block).top() - layout->position().y();
    return frameOffset + layout->position().y() + layout->lineAt(line).y();
}

qreal lineBottom(const QTextBlock &block, int line)
{
    return lineTop(block, line) + block.layout()->lineAt(line).height();
}

qreal blockBottom(const QTextBlock &block)
{
    const int lines = block.layout()->lineCount();
    return lines > 0 ? lineBottom(block, lines - 1)
                     : block.document()->documentLayout()->blockBoundingRect(block).top();
}

qreal cellBottom(const QTextTableCell &cell)
{
    qreal bottom = 0;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
        if (it.currentBlock().isValid())
            bottom = std::max(bottom, blockBottom(it.currentBlock()));
    return bottom;
}

qreal rowBottom(const QTextTable *table, int row)
{
    qreal bottom = 0;
    for (int column = 0; column < table->columns(); ++column)
        bottom = std::max(bottom, cellBottom(table->cellAt(row, column)));
    return bottom;
}

class Pages
{
public:
    explicit Pages(QTextDocument &document)
        : layout(document.documentLayout()), height(document.pageSize().height()),
          margin(document.documentMargin())
    {}

    int of(qreal y) const { return int(std::floor(y / height)); }
    // Whether y is where a page's content begins, so that a break cannot move it higher.
    bool atTop(qreal y) const { return y - of(y) * height <= 2 * margin + 1; }

    qreal top(const Item &item) const
    {
        if (item.table)
            return lineTop(item.table->cellAt(0, 0).firstCursorPosition().block(), 0);
        return item.block.layout()->lineCount() > 0 ? lineTop(item.block, 0)
                                                    : layout->blockBoundingRect(item.block).top();
    }

    qreal bottom(const QTextTable *table) const
    {
        return layout->frameBoundingRect(const_cast<QTextTable *>(table)).bottom();
    }

    bool isShort(const QTextTable *table) const
    {
        return bottom(table) - top(Item{QTextBlock(), const_cast<QTextTable *>(table)}) <
               height / 2;
    }

    // How far down what follows a kept block must be on the same page.
    qreal keptBottom(const Item &item) const
    {
        if (item.table) {
            if (isShort(item.table))
                return bottom(item.table);
            const int row =
                std::min(item.table->format().headerRowCount() + 1, item.table->rows() - 1);
            return rowBottom(item.table, row);
        }
        const int lines = item.block.layout()->lineCount();
        return lines > 0 ? lineBottom(item.block, std::min(lines, 2) - 1) : top(item);
    }

    bool split(qreal top, qreal bottom) const
    {
        return of(top) != of(bottom - 0.5) && bottom - top < height && !atTop(top);
    }

    qreal pageHeight() const { return height; }

private:
    QAbstractTextDocumentLayout *layout;
    qreal height;
    qreal margin;
};

void breakBefore(const Item &item)
{
    if (item.table) {
        QTextTableFormat format = item.table->format();
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        item.table->setFormat(format);
        return;
    }
    QTextBlockFormat format = item.block.blockFormat();
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(item.block).setBlockFormat(format);
}

// The first item that must share a page with a later one, and does not: a page break goes
// before it. -1 when everything is together.
int firstParted(const std::vector<Item> &items, const Pages &pages)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::size_t next = i;
        while (next < items.size() && items[next].keepsWithNext())
            ++next;
        if (next == items.size())
            return -1;
        const bool shortTable = items[next].table && pages.isShort(items[next].table);
        if (next == i && !shortTable)
            continue;
        const qreal bottom =
            next > i ? pages.keptBottom(items[next]) : pages.bottom(items[next].table);
        if (pages.split(pages.top(items[i]), bottom))
            return int(i);
        i = next;
    }
    return -1;
}

} // namespace

namespace Pagination {

QStringList keepTogether(QTextDocument &document)
{
    // Each break moves everything after it, so the document is measured again after each.
    // A break goes before an item at most once, unless one fails to keep its group together.
    const std::size_t itemCount = topLevel(document).size();
    for (std::size_t breaks = 0;; ++breaks) {
        const std::vector<Item> items = topLevel(document);
        const int parted = firstParted(items, Pages(document));
        if (parted < 0)
            break;
        if (breaks == itemCount)
            return {QStringLiteral("the page breaks do not settle")};
        breakBefore(items[std::size_t(parted)]);
    }

    // How far down each page its content reaches.
    const Pages pages(document);
    std::map<int, qreal> filled;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (int line = 0; line < block.layout()->lineCount(); ++line) {
            const int page = pages.of(lineTop(block, line));
            filled[page] =
                std::max(filled[page], lineBottom(block, line) - page * pages.pageHeight());
        }
    }
    QStringList sparse;
    const int last = document.pageCount() - 1;
    for (int page = 0; page < last; ++page) {
        const qreal share = filled[page] / pages.pageHeight();
        if (share < 1.0 / 3)
            sparse << QStringLiteral("page %1 is only %2 % full")
                          .arg(page + 1)
                          .arg(int(std::lround(100 * share)));
    }
    return sparse;
}

} // namespace Pagination
