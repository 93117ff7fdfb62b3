#pragma once
// The text of a PDF file as pdftotext reads it, pages separated by form feeds.
#include <QString>
#include <QStringList>

#include <functional>

namespace trtest {

// Fails the calling test (and returns an empty text) when pdftotext can't read the file.
QString pdfText(const QString &path);
// The text of each page.
QStringList pdfPages(const QString &path);
// The text in the order it was drawn: the lines of one label follow each
// other, whatever stands beside them.
QString pdfTextAsDrawn(const QString &path);
// Runs `print` (a click that prints through the print dialog) with the
// dialog answered by printing to the PDF file `pdf`, and returns its text.
QString printedText(const std::function<void()> &print, const QString &pdf);

} // namespace trtest
