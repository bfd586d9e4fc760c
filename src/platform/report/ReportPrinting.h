#pragma once
#include "platform/PlatformLayer.h"

#include "reportengine/Export.h"
#include "reportengine/PageModel.h"

#include <QPointF>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// The printer that is always there: printing to it asks for a file name and writes a PDF, so a
// shop without a printer still gets every note on paper later.
inline const QString PdfPrinterName = QStringLiteral("PDF 文件");

// The printers of the system (through the UI host) and, last, the PDF printer.
QStringList PrinterNames();

// The application's current printer: the one chosen last in a template selection, else the
// system's default printer, else the PDF printer.
QString CurrentPrinterName();
void SetCurrentPrinterName(const QString &name);

enum class PrintResult { Printed, Cancelled, Failed };

// Prints on the named printer (a printer no longer installed: the system's default, else the PDF
// printer), on the report's own paper size, optionally after the print dialog. Everything printed
// moves by `offset` (mm, right and down), which a PDF file never takes. Failed comes with the
// reason; a cancelled dialog or file name prints nothing.
PrintResult PrintDocument(const rpt::Document &doc, const QString &printerName, bool showDialog, QWidget *parent,
                          QString *reason, QPointF offset = {});

// The two steps of a print, for a printer the caller made: the report's paper, margins none (they
// are part of the pages); then the pages (the printer's page range, if it has one), each moved by
// `offset` mm. The form background is never printed.
void SetPrinterPaper(QPrinter &printer, const rpt::Document &doc);
PrintResult PrintPages(QPrinter &printer, const rpt::Document &doc, QPointF offset, QWidget *parent, QString *reason);

// Runs long work under a progress dialog with a cancel button that appears after half a second.
// step(done, total) returns false once the user cancelled; a total of 0 shows a busy bar.
class TProgress
{
public:
    TProgress(QWidget *parent, const QString &label);
    ~TProgress();
    TProgress(const TProgress &) = delete;
    TProgress &operator=(const TProgress &) = delete;
    bool step(int done, int total);
    rpt::ExportProgress callback()
    {
        return [this](int done, int total) { return step(done, total); };
    }

private:
    struct Private;
    Private *d;
};
