// Printing onto pre-printed forms: the offset every printed page takes, the form background that
// shows on screen and never on paper, and the offsets kept per printer and template kind.

#include "common/Common.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinting.h"
#include "reportengine/Calibration.h"
#include "reportengine/Fill.h"
#include "reports/PrintData.h"
#include "reports/PrintOffset.h"
#include "reports/ui/PrintOffsetDialog.h"
#include "ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString dataFile(const char *name)
{
    // The same test data folder as the other report tests.
    return QDir(QStringLiteral(SHD_REPORT_TEST_DATA)).filePath(QString::fromUtf8(name));
}

// The sample note on the default form template.
rpt::Document formNote()
{
    rpt::ReportData data;
    for (const auto &[name, file] : {std::pair{"主表", "shd_master.json"}, std::pair{"从表", "shd_lines.json"},
                                     std::pair{"系统设置", "settings.json"}}) {
        QFile f(dataFile(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        rpt::DataSet set;
        EXPECT_TRUE(rpt::dataSetFromJson(QString::fromUtf8(name), f.readAll(), set, nullptr));
        data.setDataSet(set);
    }
    AddBaseFunctions(data.functions);
    AddDocumentFunctions(data.functions);
    data.functions.setCallback([](const QString &upper, const QVector<rpt::Value> &args) {
        // Every function the base set cannot answer gives 3, so the form fills without a database.
        return BaseFunctionResult(upper, args).value_or(rpt::Value::integer(3));
    });
    rpt::Template t;
    QString reason;
    // The reason from loadTemplate is shown with the failure, so a missing or unreadable template
    // explains itself.
    EXPECT_TRUE(rpt::loadTemplate(
        QDir(QStringLiteral(SHD_PROGRAM_DIR)).filePath(QStringLiteral("defzt/grd/ShdMb/三联套打送货单.fr3")), t, &reason))
        << reason.toStdString();
    rpt::Document doc;
    EXPECT_TRUE(rpt::fillReport(t, data, doc));
    return doc;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Prints through the printer path (a printer writing PDF, so its output can be read back).
QString printToPdf(const rpt::Document &doc, QPointF offset, const QString &file)
{
    // The PDF output format lets the printer path write a file whose text positions pdftotext can
    // read back.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // The paper is set from the document before the pages are drawn, so the output keeps the
    // form's own size.
    SetPrinterPaper(printer, doc);
    QString reason;
    // PrintPages takes the offset in millimetres, as the checks in the first test assume.
    EXPECT_EQ(PrintPages(printer, doc, offset, nullptr, &reason), PrintResult::Printed) << reason.toStdString();
    return file;
}

struct Word
{
    QString text;
    double x, y; // top-left corner, points
};

// pdftotext -bbox writes one word element per word, and the expression takes its text and top-left
// corner, leaving out the other two coordinates.
QVector<Word> wordsOf(const QString &pdf)
{
    QVector<Word> out;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return out;
}

// Pixels in the red of the default form's ink.
int redPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel counts as red when its red is above 150 and at least 61 above both green and
            // blue, which leaves out black, grey and white.
            if (c.red() > 150 && c.red() - c.green() > 60 && c.red() - c.blue() > 60)
                ++n;
        }
    return n;
}

TEST(FormPrinting, AnOffsetMovesEveryPrintedTextByExactlyThatMuch)
{
    QTemporaryDir dir;
    const rpt::Document doc = formNote();
    ASSERT_EQ(doc.pages.size(), 1);
    const QVector<Word> still = wordsOf(printToPdf(doc, {}, dir.filePath(QStringLiteral("still.pdf"))));
    const QString movedPdf = printToPdf(doc, {3.5, -2.0}, dir.filePath(QStringLiteral("moved.pdf")));
    const QVector<Word> moved = wordsOf(movedPdf);
    ASSERT_GT(still.size(), 10);
    // Words are paired by index, so both prints must produce the same words in the same order.
    ASSERT_EQ(moved.size(), still.size());
    bool sawNumber = false;
    for (int i = 0; i < still.size(); ++i) {
        EXPECT_EQ(moved[i].text, still[i].text);
        // 3.5 mm is 3.5 × 72 / 25.4 ≈ 9.92 points to the right, and −2.0 mm ≈ −5.67 points, that
        // is up; 0.02 points is the tolerance.
        EXPECT_NEAR(moved[i].x - still[i].x, 3.5 * 72 / 25.4, 0.02) << still[i].text.toStdString();
        EXPECT_NEAR(moved[i].y - still[i].y, -2.0 * 72 / 25.4, 0.02) << still[i].text.toStdString();
        sawNumber = sawNumber || still[i].text == QStringLiteral("SHD20240315-0007");
    }
    EXPECT_TRUE(sawNumber);
    // A PDF file is never moved: the PDF printer writes the texts where they belong.
    ScriptedUi ui;
    const QString file = dir.filePath(QStringLiteral("file.pdf"));
    // The scripted interface answers the save dialog that printing to the PDF printer opens, with
    // this file name.
    ui.answerSaveFile(file);
    QString reason;
    // The offset is passed and must be ignored for the PDF printer.
    ASSERT_EQ(PrintDocument(doc, PdfPrinterName, false, nullptr, &reason, {3.5, -2.0}), PrintResult::Printed)
        << reason.toStdString();
    const QVector<Word> filed = wordsOf(file);
    ASSERT_EQ(filed.size(), still.size());
    for (int i = 0; i < still.size(); ++i) {
        EXPECT_NEAR(filed[i].x, still[i].x, 0.02) << still[i].text.toStdString();
        EXPECT_NEAR(filed[i].y, still[i].y, 0.02) << still[i].text.toStdString();
    }
    // The paper stays the form's: 241 x 140 mm.
    const QString info = run(QStringLiteral("pdfinfo"), {movedPdf});
    // The moved print's paper is checked, so the offset does not stretch the page: 683 × 396 or
    // 397 points.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Page size:\\s+683(\\.\\d+)? x 39[67](\\.\\d+)? pts")).match(info).hasMatch())
        << info.toStdString();
}

TEST(FormPrinting, TheBackgroundShowsInThePreviewAndNeverOnPaper)
{
    QTemporaryDir dir;
    auto doc = std::make_shared<rpt::Document>(formNote());
    // The form template carries a background picture, which the rest of the test looks for.
    ASSERT_FALSE(doc->background.isNull());
    const QString pdf = printToPdf(*doc, {}, dir.filePath(QStringLiteral("printed.pdf")));
    // No picture in the printed file, and nothing of the form's red on its page.
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2) << images.join(u'\n').toStdString(); // the heading lines alone
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("printed"))});
    const QImage printed(dir.filePath(QStringLiteral("printed.png")));
    ASSERT_FALSE(printed.isNull());
    EXPECT_EQ(redPixels(printed), 0);

    // At zoom 0.5 in a 1000 × 700 window, the 241 × 140 mm page is fully in view with its red
    // form.
    TReportPreview preview;
    preview.resize(1000, 700);
    preview.setZoom(0.5);
    preview.setDocument(doc);
    preview.show();
    const QImage shown = preview.viewport()->grab().toImage();
    EXPECT_GT(redPixels(shown), 2000);
    // Asked to, the preview moves the print by an offset; the form under it stays.
    preview.setOffset({10, 0});
    const QImage moved = preview.viewport()->grab().toImage();
    EXPECT_NE(moved, shown);
    // The print moves and the form does not, so the red count may change by no more than a
    // fiftieth.
    EXPECT_NEAR(redPixels(moved), redPixels(shown), redPixels(shown) / 50);
}

TEST(PrintOffsets, AreKeptPerPrinterAndTemplateKindWithinRange)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Set.Ini"));
    // A printer name with spaces, brackets, an equals sign and non-ASCII characters is stored and
    // found again.
    const QString odd = QStringLiteral("针式打印机 [二楼]=LQ-730K");
    // The stored offsets come back rounded to a tenth of a millimetre, 3.46, −2.04 as 3.5, −2.0,
    // and clamped to ±30, 45, −31 as 30, −30.
    ASSERT_TRUE(WritePrintOffset(ini, odd, QStringLiteral("ShdMb"), {3.46, -2.04}));
    ASSERT_TRUE(WritePrintOffset(ini, QStringLiteral("Office"), QStringLiteral("ShdMb"), {45, -31}));
    const struct
    {
        QString printer, kind;
        QPointF wanted;
    } cases[] = {
        {odd, QStringLiteral("ShdMb"), {3.5, -2.0}},
        {odd, QStringLiteral("XstjAnRMb"), {0, 0}},       // another kind
        {odd.left(5), QStringLiteral("ShdMb"), {0, 0}},   // another printer
        {QStringLiteral("Office"), QStringLiteral("ShdMb"), {30, -30}}, // brought into range
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadPrintOffset(ini, c.printer, c.kind), c.wanted) << c.printer.toStdString() << ' ' << c.kind.toStdString();
    // A file edited by hand into nonsense reads as no offset.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Replacing the stored "30.0,-30.0" shows that the clamped value is what was written to the
    // file.
    const QByteArray text = f.readAll().replace("30.0,-30.0", "abc");
    // Truncated before the edited text is written back, so no old bytes remain after it.
    f.resize(0);
    f.write(text);
    f.close();
    EXPECT_EQ(ReadPrintOffset(ini, QStringLiteral("Office"), QStringLiteral("ShdMb")), QPointF());
}

TEST(PrintOffsets, TheDialogComputesTheOffsetFromTheMeasuredCross)
{
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Set.Ini"));
    ASSERT_TRUE(WritePrintOffset(ini, QStringLiteral("LQ"), QStringLiteral("ShdMb"), {1, -0.5}));
    // The dialog reads the current offset for this printer and kind from the ini; the size is the
    // form's, 241 × 140 mm.
    TPrintOffsetDialog dialog(QStringLiteral("LQ"), QStringLiteral("ShdMb"), {241, 140}, ini);
    EXPECT_EQ(dialog.offset(), QPointF(1, -0.5));
    auto *measuredX = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("edtMeasuredX"));
    auto *measuredY = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("edtMeasuredY"));
    ASSERT_TRUE(measuredX && measuredY);
    // The cross of a page printed with (1, -0.5) landed 2 mm too far right and 1 mm too high.
    measuredX->setValue(22);
    measuredY->setValue(19);
    dialog.findChild<QPushButton *>(QStringLiteral("btnCompute"))->click();
    EXPECT_EQ(dialog.offset(), QPointF(-1, 0.5));
    // A measure that asks for more than the range is refused with a reason.
    measuredX->setValue(60);
    dialog.findChild<QPushButton *>(QStringLiteral("btnCompute"))->click();
    // The refused measure leaves the earlier result, and exactly one prompt appears.
    EXPECT_EQ(dialog.offset(), QPointF(-1, 0.5));
    ASSERT_EQ(ui.tiShi.size(), 1);
    EXPECT_TRUE(ui.tiShi[0].contains(QStringLiteral("超出了"))) << ui.tiShi[0].toStdString();
    // Accepting the dialog writes its offset back to the ini, as the last check reads.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ReadPrintOffset(ini, QStringLiteral("LQ"), QStringLiteral("ShdMb")), QPointF(-1, 0.5));
}

} // namespace
