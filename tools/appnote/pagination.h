#pragma once

// Page breaks that rich text does not make by itself. QTextDocument moves a line that does
// not fit to the next page, but it leaves a heading alone at the foot of a page, a caption
// apart from its table and a figure apart from its caption. Run on a document laid out for
// its pages (paint device and page size set).

#include <QStringList>

class QTextDocument;

namespace Pagination {

// A block marked NoteWriter::kKeepWithNext stays on the page where what follows it starts
// (the first two lines of a paragraph, the header and first row of a table, all of a table
// shorter than half a page), and a table shorter than half a page is not split: where they
// would part, a page break goes before them. Returns one line for each page, other than the
// last, that is then less than a third full; empty when there is none.
QStringList keepTogether(QTextDocument &document);

} // namespace Pagination
