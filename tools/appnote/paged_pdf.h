#pragma once

#include <QString>

class QTextDocument;

// Prints a rich-text document on A4 pages with a running header (from the second page
// on) and a "Page N of M" footer. Returns false and sets error when the file cannot
// be written.
struct PagedPdf
{
    QString title;        // the PDF's document title
    QString runningTitle; // the header line of the pages after the first

    bool write(QTextDocument &document, const QString &path, QString *error) const;
};
