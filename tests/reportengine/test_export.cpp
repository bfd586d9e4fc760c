/*
 * Runs the report engine end to end on a sample delivery note: it loads JSON data sets, fills each
 * default template, checks the filled pages, then exports them and inspects the output files,
 * mostly with command-line tools. noteData builds fresh ReportData for each fill, and fillDefault
 * loads a template from the program directory and fills it with that data. run starts a tool and
 * fails the test if the tool times out or exits nonzero. Further tests check that a failed or
 * cancelled export leaves no file behind, and that the command-line program rejects each bad
 * argument list with a single-line error.
 */
#include "reportengine/Export.h"
#include "reportengine/Fill.h"
#include "reports/PrintData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace rpt;

namespace {

// Texts the sample data is expected to make the standard template print; the export tests look for
// them in every output format.
const QString NoteNumber = QStringLiteral("SHD20240315-0007");
const QString Capitals = QStringLiteral("壹仟伍佰玖拾柒元整");

QString dataFile(const char *name)
{
    // SHD_REPORT_TEST_DATA is a directory the build defines; the name is taken as UTF-8.
    return QDir(QStringLiteral(SHD_REPORT_TEST_DATA)).filePath(QString::fromUtf8(name));
}

QString defaultTemplate(const char *name)
{
    // For example, a name resolves to defzt/grd/ShdMb/<name>.fr3 under the SHD_PROGRAM_DIR the
    // build defines.
    return QDir(QStringLiteral(SHD_PROGRAM_DIR)).filePath(QStringLiteral("defzt/grd/ShdMb/%1.fr3").arg(QString::fromUtf8(name)));
}

// The sample note, as the delivery-note print window would hand it to a template; `lineCount`
// keeps only the first lines of the file.
ReportData noteData(const char *linesFile = "shd_lines.json", int lineCount = -1)
{
    ReportData data;
    // Three data sets, each named as the templates refer to it; only the file for the lines set
    // can vary.
    const std::pair<const char *, const char *> sets[] = {
        {"主表", "shd_master.json"}, {"从表", linesFile}, {"系统设置", "settings.json"}};
    for (const auto &[name, file] : sets) {
        QFile f(dataFile(file));
        // EXPECT rather than ASSERT, so a missing file is recorded and the loop goes on; the empty
        // JSON then also fails dataSetFromJson below.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        QByteArray json = f.readAll();
        // Truncation applies only to the lines file and only when lineCount is zero or more, so
        // the default -1 keeps every row. For example, lineCount 20 on a 45-row file removes the
        // last 25 rows before parsing.
        if (lineCount >= 0 && QByteArray(file) == linesFile) {
            QJsonObject o = QJsonDocument::fromJson(json).object();
            QJsonArray rows = o.value(QStringLiteral("rows")).toArray();
            while (rows.size() > lineCount)
                rows.removeLast();
            o.insert(QStringLiteral("rows"), rows);
            json = QJsonDocument(o).toJson();
        }
        DataSet set;
        QString reason;
        EXPECT_TRUE(dataSetFromJson(QString::fromUtf8(name), json, set, &reason)) << reason.toStdString();
        data.setDataSet(set);
    }
    AddBaseFunctions(data.functions);
    AddDocumentFunctions(data.functions);
    // Counted after loading, so a truncated note reports its shortened row count, e.g. 20 rather
    // than 45.
    const int lines = data.find(QStringLiteral("从表"))->rowCount();
    // The callback receives the function name upper-cased. Base functions answer first, then the
    // line-count function. Every other name gets the integer 10.
    data.functions.setCallback([lines](const QString &upper, const QVector<Value> &args) {
        if (const auto r = BaseFunctionResult(upper, args))
            return *r;
        if (upper == QStringLiteral("f细项记录数").toUpper())
            return Value::integer(lines);
        return Value::integer(10);
    });
    return data;
}

Document fillDefault(const char *name, const char *linesFile = "shd_lines.json", int lineCount = -1)
{
    // A load or fill failure is only an EXPECT, so the returned Document may be empty; callers
    // assert on its pages before indexing them.
    Template t;
    QString reason;
    EXPECT_TRUE(loadTemplate(defaultTemplate(name), t, &reason)) << reason.toStdString();
    Document doc;
    EXPECT_TRUE(fillReport(t, noteData(linesFile, lineCount), doc));
    return doc;
}

QString run(const QString &program, const QStringList &args)
{
    // The wait is capped at 60 seconds. Standard error is shown only when the exit code is
    // nonzero. Standard output is decoded as UTF-8.
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList filesIn(const QString &dir)
{
    // Hidden files are listed too, so a leftover hidden temporary file would break the comparisons
    // that use this.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

TEST(DefaultTemplates, FillWithoutProblems)
{
    // Four templates times two line files make eight fills; each must give pages and report no
    // Problem at all.
    for (const char *name : {"标准送货单", "二等分送货单", "无价格送货单", "三联套打送货单"}) {
        for (const char *lines : {"shd_lines.json", "shd_lines45.json"}) {
            const Document doc = fillDefault(name, lines);
            ASSERT_FALSE(doc.pages.isEmpty()) << name;
            for (const Problem &p : doc.problems)
                ADD_FAILURE() << name << ": " << p.text().toStdString();
        }
    }
    // Ten printed lines for a three-line note fit one page, on A4 and on the continuous form.
    EXPECT_EQ(fillDefault("标准送货单").pages.size(), 1);
    EXPECT_EQ(fillDefault("二等分送货单").pages.size(), 1);
}

// The texts an element printed, page by page.
QVector<QStringList> textsByPage(const Document &doc, const QString &element)
{
    // Each page gets its own list, even an empty one, so list i belongs to page i; the tests below
    // rely on this when they check that a page printed nothing.
    QVector<QStringList> out;
    for (const Page &p : doc.pages) {
        out.append(QStringList());
        for (const PageItem &i : p.items)
            if (i.element == element)
                out.last().append(i.text);
    }
    return out;
}

TEST(DefaultTemplates, TheFormTemplateRunsOverFormsWithCarriedSubtotals)
{
    // Eight lines to a form: a 20-line note takes three forms of 241 x 140 mm.
    const Document doc = fillDefault("三联套打送货单", "shd_lines45.json", 20);
    ASSERT_EQ(doc.pages.size(), 3);
    EXPECT_EQ(doc.pageSize, QSizeF(241, 140));
    EXPECT_FALSE(doc.background.isNull());
    EXPECT_EQ(doc.backgroundRect, QRectF(0, 0, 241, 140));
    const QVector<QStringList> names = textsByPage(doc, QStringLiteral("ProductName"));
    EXPECT_EQ(names[0].size(), 8);
    EXPECT_EQ(names[1].size(), 8);
    EXPECT_EQ(names[2].size(), 4);
    // Eight lines to a form, so the second form starts with the ninth row's product name.
    EXPECT_EQ(names[1].first(), QStringLiteral("商品009"));
    // On every form the lines sit in the form's line boxes, 7 mm apart from 46 mm down.
    for (const Page &p : doc.pages) {
        // The count restarts on each form. For example, a form's third line must sit at 46 + 7 * 2
        // = 60 mm.
        int line = 0;
        for (const PageItem &i : p.items)
            if (i.element == QStringLiteral("ProductName")) {
                EXPECT_DOUBLE_EQ(i.rect.top(), 46 + 7 * line++);
            }
    }

    // What each form carries out is the sum of every line so far, and the next form takes it in.
    const ReportData data = noteData("shd_lines45.json", 20);
    const DataSet &lines = *data.find(QStringLiteral("从表"));
    Decimal running;
    QStringList carried;
    for (int row = 0; row < 20; ++row) {
        // An amount that does not convert to a decimal counts as zero.
        running += lines.value(row, lines.fieldIndex(QStringLiteral("金额"))).toDecimal().value_or(Decimal());
        // Rows 7 and 15 (zero-based) are the last lines on the first and second forms, so carried
        // gets one running total for each of those forms.
        if (row == 7 || row == 15)
            carried.append(running.toString(2));
    }
    // Thousands separators are removed so the printed text can be compared with Decimal::toString.
    const auto plain = [](const QString &s) { return QString(s).remove(u','); };
    const QVector<QStringList> out = textsByPage(doc, QStringLiteral("CarriedAmount"));
    const QVector<QStringList> in = textsByPage(doc, QStringLiteral("CarriedIn"));
    EXPECT_EQ(plain(out[0].value(0)), carried[0]);
    EXPECT_EQ(plain(out[1].value(0)), carried[1]);
    // The last form carries nothing out, and the first form takes nothing in.
    EXPECT_TRUE(out[2].isEmpty());
    EXPECT_TRUE(in[0].isEmpty());
    // Only the end of the carried-in text is checked: the yen sign followed by the previous form's
    // total.
    EXPECT_TRUE(plain(in[1].value(0)).endsWith(QStringLiteral("¥") + carried[0])) << in[1].value(0).toStdString();
    EXPECT_TRUE(plain(in[2].value(0)).endsWith(QStringLiteral("¥") + carried[1])) << in[2].value(0).toStdString();
    // The totals only on the last form; the earlier ones say they go on.
    for (const char *last : {"TotalInWords", "TotalAmount", "TotalQuantity"}) {
        const auto byPage = textsByPage(doc, QString::fromLatin1(last));
        EXPECT_TRUE(byPage[0].isEmpty() && byPage[1].isEmpty() && byPage[2].size() == 1) << last;
    }
    EXPECT_TRUE(textsByPage(doc, QStringLiteral("CarriedOut"))[0].value(0).startsWith(QStringLiteral("过次页")));
    // Nothing of the form itself is printed: no lines, no boxes.
    for (const Page &p : doc.pages)
        for (const PageItem &i : p.items)
            EXPECT_EQ(i.kind, PageItem::Kind::Text) << i.element.toStdString();
}

TEST(Export, PdfHoldsTheNoteNumberAndCapitalsInAnEmbeddedCjkFont)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("送货单.pdf"));
    QString reason;
    ASSERT_TRUE(exportPdf(fillDefault("标准送货单"), pdf, &reason)) << reason.toStdString();
    // With "-" as the output file, pdftotext writes the text to standard output.
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(NoteNumber)) << text.toStdString();
    EXPECT_TRUE(text.contains(Capitals)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1,597.00"))) << text.toStdString();
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    // Matches a pdffonts row: the font name, the type "CID TrueType", an encoding column, then
    // "yes" in the embedded column.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("WenQuanYi\\S*\\s+CID TrueType\\s+\\S+\\s+yes")).match(fonts).hasMatch())
        << fonts.toStdString();
    // A4 is 210 x 297 mm, which is 595 x 842 points at 72 points to the inch.
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("595 x 842 pts (A4)")));
    // The export must leave only the named file in the directory, with no temporary file next to
    // it.
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("送货单.pdf")});

    // The continuous form keeps its own paper size.
    ASSERT_TRUE(exportPdf(fillDefault("二等分送货单"), pdf, &reason));
    // 683 x 397 points is about 241 x 140 mm, since 241 / 25.4 * 72 ≈ 683.
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("683 x 397 pts"))) ;
}

TEST(Export, SpreadsheetsHoldNumbersInNumberCells)
{
    QTemporaryDir dir;
    const Document doc = fillDefault("标准送货单");
    const QString xlsx = dir.filePath(QStringLiteral("送货单.xlsx"));
    QString reason;
    ASSERT_TRUE(exportXlsx(doc, xlsx, &reason)) << reason.toStdString();
    // An xlsx file is a zip archive; unzip -p writes one member to standard output.
    const QString sheet = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    const QString strings = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    // Line amounts 940, 432, 225 and the total: number cells (no t="s"), not text.
    for (const char *n : {"940", "432", "225", "1597"})
        EXPECT_TRUE(QRegularExpression(QStringLiteral("<c r=\"[A-Z]+\\d+\" s=\"\\d+\"><v>%1</v></c>").arg(QLatin1String(n)))
                        .match(sheet)
                        .hasMatch())
            << n;
    // Text cells are stored in the shared strings part, so the note number and column heading are
    // looked for there.
    EXPECT_TRUE(strings.contains(NoteNumber));
    EXPECT_TRUE(strings.contains(QStringLiteral("商品名称")));

    const QString xml = dir.filePath(QStringLiteral("送货单.xml"));
    // The XML spreadsheet format marks each cell's type in ss:Type, so numbers and texts can be
    // checked directly.
    ASSERT_TRUE(exportSpreadsheetXml(doc, xml, &reason)) << reason.toStdString();
    QFile f(xml);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString x = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(x.contains(QStringLiteral("<Data ss:Type=\"Number\">940</Data>")));
    EXPECT_TRUE(x.contains(QStringLiteral("<Data ss:Type=\"String\">") + NoteNumber));
    EXPECT_TRUE(x.contains(QStringLiteral("<NumberFormat ss:Format=\"#,##0.00\"/>")));
}

TEST(Export, HtmlRtfAndImagesHoldThePages)
{
    QTemporaryDir dir;
    const Document doc = fillDefault("标准送货单", "shd_lines45.json");
    // The 45-line note needs two pages on the standard template.
    ASSERT_EQ(doc.pages.size(), 2);
    QString reason;

    const QString html = dir.filePath(QStringLiteral("note.html"));
    ASSERT_TRUE(exportHtml(doc, html, &reason)) << reason.toStdString();
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(h.readAll());
    // One page div for each document page.
    EXPECT_EQ(page.count(QStringLiteral("<div class=\"page\"")), 2);
    // The note number must be the whole text of one element.
    EXPECT_TRUE(page.contains(QStringLiteral(">") + NoteNumber + u'<'));
    EXPECT_TRUE(page.contains(Capitals));

    const QString rtf = dir.filePath(QStringLiteral("note.rtf"));
    ASSERT_TRUE(exportRtf(doc, rtf, &reason)) << reason.toStdString();
    QFile r(rtf);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const QByteArray rt = r.readAll();
    // Every RTF file starts with this control word.
    EXPECT_TRUE(rt.startsWith("{\\rtf1"));
    EXPECT_TRUE(rt.contains(NoteNumber.toLatin1()));
    EXPECT_TRUE(rt.contains("\\u22777?")); // 壹
    // One section break separates the two pages.
    EXPECT_EQ(rt.count("\\sect\\sectd"), 1);

    QStringList written;
    // At 150 dpi. Files are numbered from 1, with _N added before the extension of the name given.
    ASSERT_TRUE(exportImages(doc, dir.filePath(QStringLiteral("note.jpg")), "JPG", 150, &written, &reason));
    EXPECT_EQ(written, (QStringList{dir.filePath(QStringLiteral("note_1.jpg")), dir.filePath(QStringLiteral("note_2.jpg"))}));
    const QImage img(written[1]);
    // A4 at 150 dpi: 210 / 25.4 * 150 ≈ 1240 and 297 / 25.4 * 150 ≈ 1754 pixels.
    EXPECT_EQ(img.width(), 1240);
    EXPECT_EQ(img.height(), 1754);
}

TEST(Export, FailureOrCancelLeavesNothingBehind)
{
    const Document doc = fillDefault("标准送货单", "shd_lines45.json");
    using Exporter = std::function<bool(const QString &, QString *, const ExportProgress &)>;
    // Each exporter is wrapped to one signature so the same failure cases run on all six. The
    // images go out at 50 dpi with no list of written files.
    const std::pair<const char *, Exporter> exporters[] = {
        {"pdf", [&](const QString &f, QString *r, const ExportProgress &p) { return exportPdf(doc, f, r, p); }},
        {"jpg", [&](const QString &f, QString *r, const ExportProgress &p) { return exportImages(doc, f, "JPG", 50, nullptr, r, p); }},
        {"html", [&](const QString &f, QString *r, const ExportProgress &p) { return exportHtml(doc, f, r, p); }},
        {"rtf", [&](const QString &f, QString *r, const ExportProgress &p) { return exportRtf(doc, f, r, p); }},
        {"xlsx", [&](const QString &f, QString *r, const ExportProgress &p) { return exportXlsx(doc, f, r, p); }},
        {"xml", [&](const QString &f, QString *r, const ExportProgress &p) { return exportSpreadsheetXml(doc, f, r, p); }},
    };
    for (const auto &[ext, exporter] : exporters) {
        QTemporaryDir dir;
        // A plain file named "file", so "file/out.ext" names a path under something that is not a
        // directory.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString reason;
        // The output directory does not exist; the reason must name it.
        EXPECT_FALSE(exporter(dir.filePath(QStringLiteral("没有/out.") + QLatin1String(ext)), &reason, {})) << ext;
        EXPECT_TRUE(reason.contains(QStringLiteral("没有"))) << ext << ": " << reason.toStdString();
        EXPECT_FALSE(exporter(dir.filePath(QStringLiteral("file/out.") + QLatin1String(ext)), &reason, {})) << ext;
        // A cancel after the first page leaves neither the file nor a temporary one.
        reason.clear();
        EXPECT_FALSE(exporter(dir.filePath(QStringLiteral("out.") + QLatin1String(ext)), &reason,
                              [](int, int) { return false; }))
            << ext;
        // After the three failures, only the blocker may remain.
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("file")}) << ext;
    }
}

TEST(CommandLine, RendersAndExplainsBadInput)
{
    // The command-line program built next to the templates.
    const QString program = QDir(QStringLiteral(SHD_PROGRAM_DIR)).filePath(QStringLiteral("songhuodan-report"));
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("note.pdf"));
    // Each --data argument is a data set name, '=', and a JSON file path.
    const QStringList data = {QStringLiteral("--data"), QStringLiteral("主表=") + dataFile("shd_master.json"),
                              QStringLiteral("--data"), QStringLiteral("从表=") + dataFile("shd_lines.json"),
                              QStringLiteral("--data"), QStringLiteral("系统设置=") + dataFile("settings.json")};
    // The good run must exit 0 and give a PDF that contains the note number.
    QProcess ok;
    ok.start(program, QStringList{QStringLiteral("render"), QStringLiteral("--template"), defaultTemplate("标准送货单"),
                                  QStringLiteral("--out"), out} + data);
    ASSERT_TRUE(ok.waitForFinished(60000));
    EXPECT_EQ(ok.exitCode(), 0) << ok.readAllStandardError().toStdString();
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {out, QStringLiteral("-")}).contains(NoteNumber));

    QFile broken(dir.filePath(QStringLiteral("broken.json")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // JSON cut off mid-array, so it cannot parse.
    broken.write("{\"fields\": [");
    broken.close();
    const QString tpl = defaultTemplate("标准送货单");
    const QString bad = dir.filePath(QStringLiteral("bad.pdf"));
    // Each case must fail: no arguments, an unknown command, no --out, --out with no value, a .doc
    // output, a missing template, --data with no '=', the broken JSON, an output directory that
    // does not exist, and a non-numeric --min-rows.
    const QVector<QStringList> cases = {
        {},
        {QStringLiteral("print")},
        {QStringLiteral("render"), QStringLiteral("--template"), tpl},
        {QStringLiteral("render"), QStringLiteral("--template"), tpl, QStringLiteral("--out")},
        {QStringLiteral("render"), QStringLiteral("--template"), tpl, QStringLiteral("--out"), dir.filePath(QStringLiteral("x.doc"))},
        {QStringLiteral("render"), QStringLiteral("--template"), dir.filePath(QStringLiteral("none.fr3")), QStringLiteral("--out"), bad},
        {QStringLiteral("render"), QStringLiteral("--template"), tpl, QStringLiteral("--data"), QStringLiteral("主表"), QStringLiteral("--out"), bad},
        {QStringLiteral("render"), QStringLiteral("--template"), tpl, QStringLiteral("--data"), QStringLiteral("主表=") + broken.fileName(), QStringLiteral("--out"), bad},
        QStringList{QStringLiteral("render"), QStringLiteral("--template"), tpl, QStringLiteral("--out"), dir.filePath(QStringLiteral("没有/x.pdf"))} + data,
        {QStringLiteral("render"), QStringLiteral("--template"), tpl, QStringLiteral("--min-rows"), QStringLiteral("many"), QStringLiteral("--out"), bad},
    };
    for (const QStringList &args : cases) {
        QProcess p;
        p.start(program, args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_NE(p.exitCode(), 0) << args.join(u' ').toStdString();
        const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        EXPECT_FALSE(err.isEmpty()) << args.join(u' ').toStdString();
        // The error must be a single non-empty line.
        EXPECT_FALSE(err.contains(u'\n')) << err.toStdString();
        // No failing case may create the output file.
        EXPECT_FALSE(QFile::exists(bad));
    }
}

} // namespace
