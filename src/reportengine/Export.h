#pragma once

#include "reportengine/PageModel.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

namespace rpt {

// Called after each page written (pages done, pages in all); returning false cancels, and a
// cancelled export leaves nothing behind.
using ExportProgress = std::function<bool(int done, int total)>;

// Every export writes through temporary files in the target's folder and renames them at the end,
// so a failure (a folder that cannot be written, a full disk, a cancel) leaves no half-written
// file and no earlier file damaged. False with the reason on failure.

// PDF with the fonts' glyphs embedded.
bool exportPdf(const Document &doc, const QString &fileName, QString *reason, const ExportProgress &progress = {});
// One image per page ("JPG" or "PNG"): the name itself for a one-page report, else name_1.jpg,
// name_2.jpg ... beside it. `written` receives the files.
bool exportImages(const Document &doc, const QString &fileName, const char *format, int dpi, QStringList *written,
                  QString *reason, const ExportProgress &progress = {});
// One page after another, each element an absolutely placed block with selectable text.
bool exportHtml(const Document &doc, const QString &fileName, QString *reason, const ExportProgress &progress = {});
// Rich text with the page layout: texts in positioned frames, lines and boxes as drawings.
bool exportRtf(const Document &doc, const QString &fileName, QString *reason, const ExportProgress &progress = {});
// Spreadsheets: texts in cells laid on the distinct left and right edges of the texts, so columns
// line up; numbers as numbers with their format; a page break between pages.
bool exportXlsx(const Document &doc, const QString &fileName, QString *reason, const ExportProgress &progress = {});
bool exportSpreadsheetXml(const Document &doc, const QString &fileName, QString *reason,
                          const ExportProgress &progress = {});

// A page drawn on white at the given resolution.
QImage renderPageImage(const Document &doc, int page, double dpi);

// By the file's extension: .pdf .png .jpg/.jpeg .html/.htm .rtf .xlsx .xml.
bool exportDocument(const Document &doc, const QString &fileName, QString *reason,
                    const ExportProgress &progress = {});
// The extensions exportDocument understands.
QStringList exportExtensions();

} // namespace rpt
