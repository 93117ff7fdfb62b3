/*
 * Reads a PDF's text by running pdftotext with output to standard output ("-"), in layout mode or
 * raw mode. A failure is added to the running test, and an empty text is returned. printedText
 * puts a scripted print dialog in place for the print call, then reads the file it wrote.
 */
#include "PdfText.h"

#include "platform/gui/ReportRender.h"

#include <QPrinter>
#include <QProcess>

#include <gtest/gtest.h>

namespace trtest {

namespace {

QString run(const QString &mode, const QString &path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {mode, path, QStringLiteral("-")});
    // Fails on a timeout of 120 s, a crash, or a non-zero exit.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << path.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString &path) { return run(QStringLiteral("-layout"), path); }

QString pdfTextAsDrawn(const QString &path) { return run(QStringLiteral("-raw"), path); }

QString printedText(const std::function<void()> &print, const QString &pdf) {
    {
        // The scripted answer lives only inside this block, so it covers just the print call.
        tr::report::ScriptedPrintDialog toPdf([&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        print();
    }
    return pdfText(pdf);
}

QStringList pdfPages(const QString &path) {
    // A last piece that is blank after the final form feed is dropped, so a two-page file gives
    // two entries.
    QStringList pages = pdfText(path).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace trtest
