/*
 * Picks a printer, puts the report's own paper on it and prints a filled report's pages under a
 * progress dialog whose cancel button can stop the run. PrintDocument falls back from a printer
 * that is no longer installed to the system default, else to the PDF printer. The PDF printer asks
 * the host for a file name and hands the document to rpt::exportPdf. Any other printer gets a
 * QPrinter set up by SetPrinterPaper, an optional print dialog, then PrintPages. The chosen
 * printer name lives in one function-local static that SetCurrentPrinterName writes and
 * CurrentPrinterName reads.
 */
#include "platform/report/ReportPrinting.h"

#include "common/UiHost.h"
#include "reportengine/Painter.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

namespace {

// The application-wide chosen printer; a function-local static, so it exists from first use and is
// empty until SetCurrentPrinterName sets it.
QString &currentPrinter()
{
    static QString name;
    return name;
}

// An empty name counts as not installed without asking QPrinterInfo.
bool installed(const QString &name)
{
    return !name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull();
}

} // namespace

QStringList PrinterNames()
{
    // A host without a printers call-back gives a list of just the PDF printer; removing its name
    // before appending keeps it once and last, even if the host listed it.
    QStringList names = CurrentUiHost().printers ? CurrentUiHost().printers() : QStringList();
    names.removeAll(PdfPrinterName);
    names.append(PdfPrinterName);
    return names;
}

QString CurrentPrinterName()
{
    // A stored choice wins even when that printer has gone; PrintDocument does the fallback at
    // print time.
    if (!currentPrinter().isEmpty())
        return currentPrinter();
    const QString system = QPrinterInfo::defaultPrinterName();
    return system.isEmpty() ? PdfPrinterName : system;
}

void SetCurrentPrinterName(const QString &name)
{
    currentPrinter() = name;
}

void SetPrinterPaper(QPrinter &printer, const rpt::Document &doc)
{
    // Full page puts the painter's origin at the paper's corner rather than the printable area's,
    // so page coordinates are paper coordinates.
    printer.setFullPage(true);
    // The report's own paper, continuous forms included; its margins are part of the pages. A
    // standard paper turned sideways prints as that paper in landscape; any other size goes to the
    // printer as it is (a 241 x 140 mm continuous form is named just so, and ends where the form
    // ends: no feed beyond it).
    const QSizeF size = doc.pageSize;
    // Only a wider-than-tall size is tried against the standard sizes, sides swapped: 297 x 210 mm
    // becomes 210 x 297, which fuzzy-matches A4, so it prints as A4 landscape.
    const QPageSize::PageSizeId turned =
        size.width() > size.height() ? QPageSize::id(size.transposed(), QPageSize::Millimeter, QPageSize::FuzzyMatch)
                                     : QPageSize::Custom;
    if (turned != QPageSize::Custom)
        printer.setPageLayout(QPageLayout(QPageSize(turned), QPageLayout::Landscape, QMarginsF()));
    else
        printer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                          QPageLayout::Portrait, QMarginsF()));
}

PrintResult PrintPages(QPrinter &printer, const rpt::Document &doc, QPointF offset, QWidget *parent, QString *reason)
{
    const QString name = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
    if (doc.pages.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("报表没有内容可以打印");
        return PrintResult::Failed;
    }
    // Qt's page numbers are 1-based; with no explicit range, every page is printed.
    int from = 1, to = int(doc.pages.size());
    // From is kept at least 1, and to is clipped to the page count and never below from: on a
    // 5-page report, 3..9 prints pages 3 to 5 and 4..2 prints page 4 alone.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, std::max(from, printer.toPage()));
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (reason)
            *reason = QStringLiteral("打印机“%1”无法打印").arg(name);
        return PrintResult::Failed;
    }
    TProgress progress(parent, QStringLiteral("正在打印……"));
    const double dpi = printer.resolution();
    for (int i = from; i <= to; ++i) {
        // A new page only goes between pages; one before the first would feed a blank sheet.
        if (i > from)
            printer.newPage();
        // The mm scale is set before the translate, so the offset is in millimetres; restore keeps
        // each page's transform from piling onto the next.
        painter.save();
        rpt::setMillimetres(painter, dpi);
        painter.translate(offset);
        rpt::paintPage(painter, doc.pages[i - 1]);
        painter.restore();
        // Step also pumps events, which is when a click on cancel is seen.
        if (!progress.step(i - from + 1, to - from + 1)) {
            printer.abort();
            painter.end();
            return PrintResult::Cancelled;
        }
    }
    // End finishes the job; false here means the printer did not complete it.
    if (!painter.end()) {
        if (reason)
            *reason = QStringLiteral("打印机“%1”没有完成打印").arg(name);
        return PrintResult::Failed;
    }
    return PrintResult::Printed;
}

PrintResult PrintDocument(const rpt::Document &doc, const QString &printerName, bool showDialog, QWidget *parent,
                          QString *reason, QPointF offset)
{
    QString name = printerName;
    // The PDF printer is only a name and is never installed, so it is exempt from the check.
    if (name != PdfPrinterName && !installed(name))
        name = installed(QPrinterInfo::defaultPrinterName()) ? QPrinterInfo::defaultPrinterName() : PdfPrinterName;
    if (doc.pages.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("报表没有内容可以打印");
        return PrintResult::Failed;
    }

    if (name == PdfPrinterName) {
        const QString base = doc.title.isEmpty() ? QStringLiteral("报表") : doc.title;
        const QString file = CurrentUiHost().saveFileName(QStringLiteral("打印到PDF文件"), QStringLiteral("PDF文件|*.pdf"),
                                                          base + QStringLiteral(".pdf"));
        // An empty file name means the save dialog was cancelled.
        if (file.isEmpty())
            return PrintResult::Cancelled;
        TProgress progress(parent, QStringLiteral("正在生成PDF文件……"));
        // The call-back holds a pointer to progress, which lives until exportPdf returns.
        return rpt::exportPdf(doc, file, reason, progress.callback()) ? PrintResult::Printed : PrintResult::Failed;
    }

    // HighResolution makes resolution() the device's own dpi, which PrintPages uses for the mm
    // scale.
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    printer.setDocName(doc.title.isEmpty() ? QStringLiteral("报表") : doc.title);
    SetPrinterPaper(printer, doc);
    // The full range is preselected; setMinMax bounds what the user can enter in the dialog.
    printer.setFromTo(1, int(doc.pages.size()));
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("打印"));
        dialog.setMinMax(1, int(doc.pages.size()));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialog.exec() != QDialog::Accepted)
            return PrintResult::Cancelled;
    }
    return PrintPages(printer, doc, offset, parent, reason);
}

struct TProgress::Private
{
    // QPointer turns null if the dialog is deleted elsewhere, for example with its parent; step
    // and the destructor then do nothing to it.
    QPointer<QProgressDialog> dialog;
};

TProgress::TProgress(QWidget *parent, const QString &label) : d(new Private)
{
    // The range 0..100 only holds until the first step sets the real maximum. Auto close and reset
    // are off, so reaching the maximum neither hides nor rewinds the bar.
    d->dialog = new QProgressDialog(label, QStringLiteral("取消"), 0, 100, parent);
    d->dialog->setWindowTitle(QStringLiteral("请稍候"));
    d->dialog->setWindowModality(Qt::ApplicationModal);
    d->dialog->setMinimumDuration(500);
    d->dialog->setAutoClose(false);
    d->dialog->setAutoReset(false);
    d->dialog->setValue(0);
}

TProgress::~TProgress()
{
    delete d->dialog;
    delete d;
}

bool TProgress::step(int done, int total)
{
    if (!d->dialog)
        return true;
    // Done is clamped, so 7 of 5 shows a full bar.
    if (total > 0) {
        d->dialog->setMaximum(total);
        d->dialog->setValue(std::min(done, total));
    } else {
        d->dialog->setMaximum(0); // how much is left is not known: a busy bar
        d->dialog->setValue(0);
    }
    QCoreApplication::processEvents();
    return !d->dialog->wasCanceled();
}
