/*
 * Exports a document as one spreadsheet, either as xlsx through a loaded libxlsxwriter function
 * table or as XML Spreadsheet 2003 text. buildSheet first stacks all pages vertically and turns
 * the left, right, top and bottom edges of each item with text into column and row boundaries.
 * Each such item becomes a cell, merged over the grid spans it covers. Both writers then walk the
 * same Sheet: column widths, row heights, cells ordered by row then column, and row page breaks at
 * each page's top. Formats and styles are deduplicated, so items styled alike share one.
 */
#include "reportengine/Export.h"
#include "reportengine/ExportFiles.h"

#include "common/SheetLibraries.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace rpt {

namespace {

// ------------------------------------------------------------------------------------------
// The grid: the texts of every page, stacked, on the distinct edges of the texts

struct Cell
{
    // Indexes of the cell's first row and column among the clustered edges, and how many grid rows
    // and columns it spans (at least 1 each).
    int row = 0, col = 0, rows = 1, cols = 1;
    // Points into the Document's pages, so a Cell is usable only while that Document lives
    // unchanged.
    const PageItem *item = nullptr;
};

struct Sheet
{
    // Holds one width per gap between neighbouring column edges, so one fewer than the edges.
    // rowHeights does the same for rows, in mm.
    QVector<double> colWidths; // mm
    QVector<double> rowHeights;
    QVector<Cell> cells;       // by row, then column
    QVector<int> pageBreaks;   // first row of every page after the first
};

// Sorted edges with those closer than `snap` merged into the first.
QVector<double> clusterEdges(QVector<double> edges, double snap)
{
    // Each edge is compared with the last edge kept, not with its predecessor, so close edges
    // cannot chain further than snap. Example with snap 1.0: {10, 10.4, 11.2, 30} gives {10, 11.2,
    // 30}.
    std::sort(edges.begin(), edges.end());
    QVector<double> out;
    for (double e : edges)
        if (out.isEmpty() || e - out.last() > snap)
            out.append(e);
    return out;
}

int nearestEdge(const QVector<double> &edges, double v)
{
    // Returns the index of the edge closest to v. Values past the last edge map to the last one,
    // and a tie goes to the upper edge. Example with {0, 10, 20}: v = 4 gives 0, v = 5 gives 1, v
    // = 25 gives 2. An empty edge list yields -1, which buildSheet avoids by returning early.
    const auto it = std::lower_bound(edges.begin(), edges.end(), v);
    int i = int(it - edges.begin());
    if (i >= edges.size())
        return int(edges.size()) - 1;
    if (i > 0 && v - edges[i - 1] < edges[i] - v)
        --i;
    return i;
}

bool inSheet(const PageItem &item)
{
    // Only texts and bar codes with text reach the sheet. Lines, rectangles, images and empty
    // texts are left out.
    return (item.kind == PageItem::Kind::Text || item.kind == PageItem::Kind::Bars) && !item.text.isEmpty();
}

Sheet buildSheet(const Document &doc)
{
    Sheet sheet;
    const double pageH = doc.pageSize.height();
    QVector<double> xs, ys;
    QVector<double> pageTops;
    for (int p = 0; p < doc.pages.size(); ++p) {
        // Page p is shifted down by p page heights, so all pages share one column of rows.
        const double offset = p * pageH;
        for (const PageItem &item : doc.pages[p].items) {
            if (!inSheet(item))
                continue;
            xs << item.rect.left() << item.rect.right();
            ys << item.rect.top() + offset << item.rect.bottom() + offset;
        }
    }
    // With no text at all, the sheet has no columns, rows or cells.
    if (xs.isEmpty())
        return sheet;
    const QVector<double> cx = clusterEdges(xs, 1.0);
    const QVector<double> cy = clusterEdges(ys, 0.5);
    for (int i = 0; i + 1 < cx.size(); ++i)
        sheet.colWidths.append(cx[i + 1] - cx[i]);
    for (int i = 0; i + 1 < cy.size(); ++i)
        sheet.rowHeights.append(cy[i + 1] - cy[i]);
    QSet<qint64> taken;
    // Packs a grid position into one number, which stays distinct for columns below 2^20.
    auto key = [](int r, int c) { return (qint64(r) << 20) | c; };
    // Ordered by (row, column), so the cells come out by row, then column, which the XML writer
    // relies on.
    std::map<std::pair<int, int>, Cell> ordered;
    for (int p = 0; p < doc.pages.size(); ++p) {
        const double offset = p * pageH;
        if (p > 0)
            sheet.pageBreaks.append(nearestEdge(cy, offset));
        for (const PageItem &item : doc.pages[p].items) {
            if (!inSheet(item))
                continue;
            Cell c;
            c.item = &item;
            c.col = nearestEdge(cx, item.rect.left());
            c.row = nearestEdge(cy, item.rect.top() + offset);
            // Each span is at least one grid step and is clamped to the last edge, so a cell
            // starting on the last edge is left with no span and skipped. Example: a text from x =
            // 20 to 45 mm with column edges {0, 20, 45, 60} starts at column 1 and ends at edge 2,
            // one column wide.
            const int lastCol = std::max(c.col + 1, nearestEdge(cx, item.rect.right()));
            const int lastRow = std::max(c.row + 1, nearestEdge(cy, item.rect.bottom() + offset));
            c.cols = std::min(lastCol, int(cx.size()) - 1) - c.col;
            c.rows = std::min(lastRow, int(cy.size()) - 1) - c.row;
            if (c.cols < 1 || c.rows < 1)
                continue;
            // A text that starts inside another one's cells moves right to the first free column of
            // its own span; one with no free column left is dropped rather than overlap.
            while (c.cols > 0 && taken.contains(key(c.row, c.col))) {
                ++c.col;
                --c.cols;
            }
            if (c.cols < 1)
                continue;
            // If any other grid cell of the span is already taken, the text keeps only its start
            // cell instead of overlapping.
            bool free = true;
            for (int r = c.row; r < c.row + c.rows && free; ++r)
                for (int k = c.col; k < c.col + c.cols && free; ++k)
                    free = !taken.contains(key(r, k));
            if (!free)
                c.rows = c.cols = 1;
            for (int r = c.row; r < c.row + c.rows; ++r)
                for (int k = c.col; k < c.col + c.cols; ++k)
                    taken.insert(key(r, k));
            ordered[{c.row, c.col}] = c;
        }
    }
    for (const auto &entry : ordered)
        sheet.cells.append(entry.second);
    return sheet;
}

QString excelNumberFormat(const PageItem &item)
{
    return item.numberFormat.isEmpty() ? QStringLiteral("General") : item.numberFormat;
}

// ------------------------------------------------------------------------------------------
// xlsx

class XlsxFormats
{
public:
    XlsxFormats(const XlsxWriterFunctions &lxw, lxw_workbook *wb) : fLxw(lxw), fWb(wb) {}

    // The key lists every attribute the format sets, including the number format only for numbers,
    // so items that look alike reuse one lxw_format. Each format is built once per key.
    lxw_format *format(const PageItem &item, bool number)
    {
        const QString k = QStringLiteral("%1|%2|%3%4%5|%6|%7|%8|%9|%10|%11|%12")
                              .arg(item.font.family)
                              .arg(item.font.size)
                              .arg(item.font.bold)
                              .arg(item.font.italic)
                              .arg(item.font.underline)
                              .arg(item.color.rgb())
                              .arg(int(item.hAlign))
                              .arg(int(item.vAlign))
                              .arg(QString::number(item.frame.left) + QString::number(item.frame.top)
                                   + QString::number(item.frame.right) + QString::number(item.frame.bottom))
                              .arg(item.fill.isValid() ? item.fill.rgb() : 0)
                              .arg(number ? excelNumberFormat(item) : QString())
                              .arg(item.lines.size() > 1);
        auto it = fFormats.constFind(k);
        if (it != fFormats.constEnd())
            return it.value();
        lxw_format *f = fLxw.workbook_add_format(fWb);
        const QByteArray family = item.font.family.toUtf8();
        fLxw.format_set_font_name(f, keep(family));
        fLxw.format_set_font_size(f, item.font.size);
        if (item.font.bold) fLxw.format_set_bold(f);
        if (item.font.italic) fLxw.format_set_italic(f);
        if (item.font.underline) fLxw.format_set_underline(f, LXW_UNDERLINE_SINGLE);
        // The colour values drop the alpha byte, leaving 0xRRGGBB.
        fLxw.format_set_font_color(f, item.color.rgb() & 0xFFFFFF);
        fLxw.format_set_align(f, item.hAlign == HAlign::Right ? LXW_ALIGN_RIGHT
                            : item.hAlign == HAlign::Center ? LXW_ALIGN_CENTER
                                                            : LXW_ALIGN_LEFT);
        // A second call sets the vertical alignment; the horizontal one set above stays in place.
        fLxw.format_set_align(f, item.vAlign == VAlign::Top ? LXW_ALIGN_VERTICAL_TOP
                            : item.vAlign == VAlign::Bottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                            : LXW_ALIGN_VERTICAL_CENTER);
        if (item.lines.size() > 1)
            fLxw.format_set_text_wrap(f);
        // Each side is written as a thin border, whatever the frame's width or style.
        if (item.frame.left) fLxw.format_set_left(f, LXW_BORDER_THIN);
        if (item.frame.top) fLxw.format_set_top(f, LXW_BORDER_THIN);
        if (item.frame.right) fLxw.format_set_right(f, LXW_BORDER_THIN);
        if (item.frame.bottom) fLxw.format_set_bottom(f, LXW_BORDER_THIN);
        if (item.fill.isValid()) {
            fLxw.format_set_pattern(f, LXW_PATTERN_SOLID);
            fLxw.format_set_bg_color(f, item.fill.rgb() & 0xFFFFFF);
        }
        if (number)
            fLxw.format_set_num_format(f, keep(excelNumberFormat(item).toUtf8()));
        fFormats.insert(k, f);
        return f;
    }

private:
    // libxlsxwriter copies most strings but not all; keep ours alive until the workbook closes.
    const char *keep(const QByteArray &s)
    {
        fStrings.append(s);
        return fStrings.last().constData();
    }

    const XlsxWriterFunctions &fLxw;
    lxw_workbook *fWb;
    QHash<QString, lxw_format *> fFormats;
    QList<QByteArray> fStrings;
};

double columnWidthChars(double mmWidth)
{
    // Converts mm to pixels at 96 dpi, then to character units: 25.4 mm is 96 px and gives (96 -
    // 5) / 7 = 13. The result is never below 0.5.
    const double px = mmWidth * 96.0 / 25.4;
    return std::max(0.5, (px - 5.0) / 7.0);
}

// ------------------------------------------------------------------------------------------
// Spreadsheet XML 2003

QString xmlEscape(const QString &s)
{
    QString out = s.toHtmlEscaped();
    // Newlines become character references, so a multi-line text keeps its breaks in the XML.
    out.replace(u'\n', QStringLiteral("&#10;"));
    return out;
}

QString xmlStyle(const PageItem &item, bool number, const QString &id)
{
    // The id is inserted as given. exportSpreadsheetXml passes a placeholder and swaps in the real
    // id afterwards.
    QString s = QStringLiteral("  <Style ss:ID=\"%1\">\n").arg(id);
    s += QStringLiteral("   <Alignment ss:Horizontal=\"%1\" ss:Vertical=\"%2\"%3/>\n")
             .arg(item.hAlign == HAlign::Right ? QStringLiteral("Right")
                  : item.hAlign == HAlign::Center ? QStringLiteral("Center")
                                                  : QStringLiteral("Left"),
                  item.vAlign == VAlign::Top ? QStringLiteral("Top")
                  : item.vAlign == VAlign::Bottom ? QStringLiteral("Bottom")
                                                  : QStringLiteral("Center"),
                  item.lines.size() > 1 ? QStringLiteral(" ss:WrapText=\"1\"") : QString());
    if (item.frame.any()) {
        s += QStringLiteral("   <Borders>\n");
        const std::pair<bool, const char *> sides[] = {
            {item.frame.left, "Left"}, {item.frame.top, "Top"}, {item.frame.right, "Right"}, {item.frame.bottom, "Bottom"}};
        for (const auto &side : sides)
            if (side.first)
                s += QStringLiteral("    <Border ss:Position=\"%1\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\n")
                         .arg(QLatin1String(side.second));
        s += QStringLiteral("   </Borders>\n");
    }
    s += QStringLiteral("   <Font ss:FontName=\"%1\" ss:Size=\"%2\" ss:Color=\"%3\"%4%5%6/>\n")
             .arg(xmlEscape(item.font.family))
             .arg(item.font.size)
             .arg(item.color.name())
             .arg(item.font.bold ? QStringLiteral(" ss:Bold=\"1\"") : QString())
             .arg(item.font.italic ? QStringLiteral(" ss:Italic=\"1\"") : QString())
             .arg(item.font.underline ? QStringLiteral(" ss:Underline=\"Single\"") : QString());
    if (item.fill.isValid())
        s += QStringLiteral("   <Interior ss:Color=\"%1\" ss:Pattern=\"Solid\"/>\n").arg(item.fill.name());
    // A NumberFormat element is written only for number cells that have a format of their own.
    if (number && !item.numberFormat.isEmpty())
        s += QStringLiteral("   <NumberFormat ss:Format=\"%1\"/>\n").arg(xmlEscape(item.numberFormat));
    s += QStringLiteral("  </Style>\n");
    return s;
}

} // namespace

bool exportXlsx(const Document &doc, const QString &fileName, QString *reason, const ExportProgress &progress)
{
    // Without the library table, the export stops at once.
    const XlsxWriterFunctions *lxw = XlsxWriterLibrary(reason);
    if (!lxw)
        return false;
    StagedFiles files;
    QString temp;
    // libxlsxwriter writes to the temporary path obtained here. files.commit is the last step,
    // reached only when writing and every progress check succeed.
    if (!files.add(fileName, &temp, reason))
        return false;
    const Sheet sheet = buildSheet(doc);
    const QByteArray path = QFile::encodeName(temp);
    lxw_workbook *wb = lxw->workbook_new(path.constData());
    if (!wb) {
        if (reason)
            *reason = QStringLiteral("无法创建表格文件：%1").arg(fileName);
        return false;
    }
    const QByteArray sheetName = QStringLiteral("报表").toUtf8();
    lxw_worksheet *ws = lxw->workbook_add_worksheet(wb, sheetName.constData());
    XlsxFormats formats(*lxw, wb);
    // Column widths are set in character units. Row heights are converted from mm to points at 72
    // per inch.
    for (int c = 0; c < sheet.colWidths.size(); ++c)
        lxw->worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), columnWidthChars(sheet.colWidths[c]), nullptr);
    for (int r = 0; r < sheet.rowHeights.size(); ++r)
        lxw->worksheet_set_row(ws, lxw_row_t(r), sheet.rowHeights[r] * 72.0 / 25.4, nullptr);
    const int total = int(sheet.cells.size());
    for (int i = 0; i < total; ++i) {
        const Cell &c = sheet.cells[i];
        const bool number = c.item->number.has_value();
        lxw_format *f = formats.format(*c.item, number);
        const QByteArray text = c.item->text.toUtf8();
        // A merged text carries its text in the merge. A merged number gets an empty string, and
        // the number is then written over its top-left cell. A single cell gets the number or the
        // string directly.
        if (c.rows > 1 || c.cols > 1)
            lxw->worksheet_merge_range(ws, lxw_row_t(c.row), lxw_col_t(c.col), lxw_row_t(c.row + c.rows - 1),
                                       lxw_col_t(c.col + c.cols - 1), number ? "" : text.constData(), f);
        if (number)
            lxw->worksheet_write_number(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.item->number->toDouble(), f);
        else if (c.rows == 1 && c.cols == 1)
            lxw->worksheet_write_string(ws, lxw_row_t(c.row), lxw_col_t(c.col), text.constData(), f);
        // Progress is reported after every 500 cells (i = 499, 999, ...). On cancel the workbook
        // is closed, and the staged file is never committed.
        if (progress && i % 500 == 499 && !progress(i + 1, total)) {
            lxw->workbook_close(wb);
            if (reason)
                *reason = QStringLiteral("已取消");
            return false;
        }
    }
    QVector<lxw_row_t> breaks;
    for (int b : sheet.pageBreaks)
        if (b > 0 && breaks.size() < 1000)
            breaks.append(lxw_row_t(b));
    // The library takes a zero-terminated list, so breaks at row 0 are left out and at most 1000
    // are passed. A size above 1 means there is at least one real break.
    breaks.append(0);
    if (breaks.size() > 1)
        lxw->worksheet_set_h_pagebreaks(ws, breaks.data());
    const lxw_error err = lxw->workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        if (reason)
            *reason = QStringLiteral("表格文件写入失败：%1（%2）")
                          .arg(fileName, QString::fromUtf8(lxw->lxw_strerror(err)));
        return false;
    }
    // A final report marks all cells done. Refusing here still cancels, after the workbook is
    // closed but before commit.
    if (progress && !progress(total, total)) {
        if (reason)
            *reason = QStringLiteral("已取消");
        return false;
    }
    return files.commit(reason);
}

bool exportSpreadsheetXml(const Document &doc, const QString &fileName, QString *reason, const ExportProgress &progress)
{
    const Sheet sheet = buildSheet(doc);
    QString styles;
    QHash<QString, QString> styleIds;
    // Each style is rendered with a placeholder id, so identical styles give identical text, which
    // serves as the lookup key. New styles are numbered s1, s2, ... in order of first use and
    // appended with the placeholder replaced.
    auto styleOf = [&](const PageItem &item, bool number) {
        const QString body = xmlStyle(item, number, QStringLiteral("\x01"));
        auto it = styleIds.constFind(body);
        if (it != styleIds.constEnd())
            return it.value();
        const QString id = QStringLiteral("s%1").arg(styleIds.size() + 1);
        styleIds.insert(body, id);
        styles += QString(body).replace(u'\x01', id);
        return id;
    };
    QString table;
    // The counts are at least 1, so an empty document still gives a one-cell table.
    table += QStringLiteral("  <Table ss:ExpandedColumnCount=\"%1\" ss:ExpandedRowCount=\"%2\" x:FullColumns=\"1\" x:FullRows=\"1\">\n")
                 .arg(std::max<qsizetype>(1, sheet.colWidths.size()))
                 .arg(std::max<qsizetype>(1, sheet.rowHeights.size()));
    // Widths, like the row heights below, are converted from mm to points, so 25.4 mm becomes
    // 72.00.
    for (double w : sheet.colWidths)
        table += QStringLiteral("   <Column ss:Width=\"%1\"/>\n").arg(QString::number(w * 72.0 / 25.4, 'f', 2));
    // Cells covered by a merge from a row above are skipped with ss:Index.
    int ci = 0;
    const int total = int(sheet.cells.size());
    for (int r = 0; r < sheet.rowHeights.size(); ++r) {
        table += QStringLiteral("   <Row ss:Index=\"%1\" ss:AutoFitHeight=\"0\" ss:Height=\"%2\">\n")
                     .arg(r + 1)
                     .arg(QString::number(sheet.rowHeights[r] * 72.0 / 25.4, 'f', 2));
        // Consumes the cells in order, which works because buildSheet sorts them by row, then
        // column. ss:Index is one-based.
        while (ci < total && sheet.cells[ci].row == r) {
            const Cell &c = sheet.cells[ci++];
            const bool number = c.item->number.has_value();
            table += QStringLiteral("    <Cell ss:Index=\"%1\"%2%3 ss:StyleID=\"%4\"><Data ss:Type=\"%5\">%6</Data></Cell>\n")
                         .arg(c.col + 1)
                         .arg(c.cols > 1 ? QStringLiteral(" ss:MergeAcross=\"%1\"").arg(c.cols - 1) : QString())
                         .arg(c.rows > 1 ? QStringLiteral(" ss:MergeDown=\"%1\"").arg(c.rows - 1) : QString())
                         .arg(styleOf(*c.item, number))
                         .arg(number ? QStringLiteral("Number") : QStringLiteral("String"))
                         .arg(number ? c.item->number->toString() : xmlEscape(c.item->text));
            // ci has already been advanced, so progress is reported after every 500th cell.
            if (progress && ci % 500 == 0 && !progress(ci, total)) {
                if (reason)
                    *reason = QStringLiteral("已取消");
                return false;
            }
        }
        table += QStringLiteral("   </Row>\n");
    }
    table += QStringLiteral("  </Table>\n");
    QString options = QStringLiteral("  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n");
    if (!sheet.pageBreaks.isEmpty()) {
        options += QStringLiteral("   <PageBreaks>\n    <RowBreaks>\n");
        for (int b : sheet.pageBreaks)
            options += QStringLiteral("     <RowBreak><Row>%1</Row></RowBreak>\n").arg(b);
        options += QStringLiteral("    </RowBreaks>\n   </PageBreaks>\n");
    }
    options += QStringLiteral("  </WorksheetOptions>\n");
    QString out = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
        " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n");
    out += QStringLiteral(" <Styles>\n  <Style ss:ID=\"Default\" ss:Name=\"Normal\"><Alignment ss:Vertical=\"Center\"/></Style>\n");
    out += styles;
    // The title is cut to 31 characters, the longest sheet name Excel allows. With no title, a
    // fixed default name is used.
    out += QStringLiteral(" </Styles>\n <Worksheet ss:Name=\"%1\">\n").arg(xmlEscape(doc.title.isEmpty() ? QStringLiteral("报表") : doc.title.left(31)));
    out += table + options;
    out += QStringLiteral(" </Worksheet>\n</Workbook>\n");
    // The last progress call comes after the whole text is built and before the file is written.
    if (progress && !progress(total, total)) {
        if (reason)
            *reason = QStringLiteral("已取消");
        return false;
    }
    return writeFileSafely(fileName, out.toUtf8(), reason);
}

} // namespace rpt
