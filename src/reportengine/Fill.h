#pragma once

#include "reportengine/DataSet.h"
#include "reportengine/PageModel.h"
#include "reportengine/Template.h"

#include <functional>

namespace rpt {

struct FillOptions
{
    // Image files named in the template are looked for relative to this folder.
    QString baseDir;
    // Called after each finished page (pass 1 or 2: a template that prints the page count is filled
    // twice); returning false cancels.
    std::function<bool(int pass, int page)> progress;
};

// Lays the template out over the data: bands, rows, page breaks, totals, page numbers. Errors in
// expressions show as "#错误" in their element and are listed in Document::problems. Returns false
// only when the progress call-back cancelled.
bool fillReport(const Template &t, const ReportData &data, Document &out, const FillOptions &options = {});

// An element drawn as the designer shows it: at (0, 0), its text as written, a bar code with
// sample data.
PageItem designItem(const Element &e);

// The template's form background as a picture (a file relative to baseDir, or the data kept in
// the template); a null image, with the reason, when it cannot be read.
QImage backgroundImage(const Background &b, const QString &baseDir, QString *reason = nullptr);

// Whether an element comes out on a form template: a text or bar code with an expression in it,
// or anything marked to print.
bool printsOnForm(const Element &e);

// Parses every expression of a template (texts, conditions, keys, minimum rows) and lists what
// cannot be read, for the designer.
QVector<Problem> checkTemplate(const Template &t);

// The text shown in place of an element whose expression failed.
inline const QString ErrorText = QStringLiteral("#错误");

} // namespace rpt
