// Times the report engine on big inputs: a 1,000-line delivery note on the shipped A4 template and
// a 10,000-row statistic table, filled into pages and written as PDF. Run by hand:
//   build/bench/bench_report [output folder]

#include "reportengine/Export.h"
#include "reportengine/Fill.h"
#include "reports/PrintData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

using namespace rpt;

namespace {

// Shared by measure() and main(): every report line goes to standard output through this one
// stream.
QTextStream out(stdout);

// The system-settings data set: the fixed company details are packed by XiTonSeZhiPacket and named
// by XiTonSeZhiAliases(). Only note() adds it to its data; statistic() has no such set.
DataSet settings()
{
    TDataPacket p = XiTonSeZhiPacket(TXtszInfo{2, 2, 2, QStringLiteral("杭州沐禾办公用品有限公司"),
                                               QStringLiteral("杭州市拱墅区莫干山路1008号"), QStringLiteral("陈经理"),
                                               QStringLiteral("0571-88886666"), {}, {}, {}, {}, true, false, true});
    return DataSet(QStringLiteral("系统设置"), p, XiTonSeZhiAliases());
}

// Builds the note's data from three data sets: a one-row master set, a detail set of `lines` rows,
// and the settings set. It also registers the base and document functions plus a callback.
ReportData note(int lines)
{
    QVector<TFieldDef_yq> mf;
    QVariantList mr;
    // Name and value pairs for the master row. The loop below appends field i and value i
    // together, so the row's values stay in field order.
    const std::pair<const char *, QVariant> master[] = {
        {"DJBH", QStringLiteral("SHD20240315-0007")}, {"KHMC", QStringLiteral("杭州明达文具贸易有限公司")},
        {"SHR", QStringLiteral("李晓梅")}, {"SHDH", QStringLiteral("0571-86881234")},
        {"SHDZ", QStringLiteral("杭州市西湖区文三路188号")}, {"YWRQ", QDate(2024, 3, 15)},
        {"DJJE", QVariant::fromValue(Decimal(123456))}, {"YISJE", QVariant::fromValue(Decimal(0))},
        {"YHJE", QVariant::fromValue(Decimal(0))}, {"YINSJE", QVariant::fromValue(Decimal(123456))},
        {"CZY", QStringLiteral("默认员工")}, {"DDH", QStringLiteral("PO-88231")}, {"JSR", QStringLiteral("王建国")},
        {"CYDW", QStringLiteral("顺丰速运")}, {"CYR", QStringLiteral("张师傅")}, {"CYDH", QStringLiteral("13805712345")},
        {"YDHM", QStringLiteral("SF1234567890")}, {"BZ", QString()}};
    for (const auto &[name, value] : master) {
        TFieldDef_yq f;
        f.Name = QString::fromLatin1(name);
        // The field type follows the value's type: Decimal gives ftDecimal, QDate gives ftDate.
        // Everything else, including the empty QString of BZ, gives ftString.
        f.Type = value.metaType() == QMetaType::fromType<Decimal>() ? TFieldType_yq::ftDecimal
                 : value.metaType().id() == QMetaType::QDate      ? TFieldType_yq::ftDate
                                                                  : TFieldType_yq::ftString;
        mf.append(f);
        mr.append(value);
    }
    // One "FIELD=alias" entry for each of the 18 master fields, in the same order as the table
    // above.
    const QStringList masterAliases = {QStringLiteral("DJBH=单据编号"), QStringLiteral("KHMC=客户名称"),
                                       QStringLiteral("SHR=收货人"), QStringLiteral("SHDH=收货电话"),
                                       QStringLiteral("SHDZ=收货地址"), QStringLiteral("YWRQ=业务日期"),
                                       QStringLiteral("DJJE=单据金额"), QStringLiteral("YISJE=已收金额"),
                                       QStringLiteral("YHJE=优惠金额"), QStringLiteral("YINSJE=应收金额"),
                                       QStringLiteral("CZY=操作员"), QStringLiteral("DDH=订单号"),
                                       QStringLiteral("JSR=经手人"), QStringLiteral("CYDW=承运单位"),
                                       QStringLiteral("CYR=承运人"), QStringLiteral("CYDH=承运电话"),
                                       QStringLiteral("YDHM=运单号码"), QStringLiteral("BZ=备注")};
    QVector<QVariantList> rows;
    for (int i = 0; i < lines; ++i) {
        const Decimal price = Decimal::fromRaw(10000 + 137 * (i % 50));
        const Decimal qty = Decimal(1 + i % 12);
        // The values must follow the field order of lp below: XH, SPMC, XHGG, DW, DJ, SL, JE, BZ.
        // XH is a qlonglong to match its ftInteger field.
        rows.append({qlonglong(i + 1), QStringLiteral("商品%1（规格说明较长的一种办公用品）").arg(i + 1),
                     QStringLiteral("型号-%1").arg(i % 17), QStringLiteral("件"), QVariant::fromValue(price),
                     QVariant::fromValue(qty), QVariant::fromValue(price * qty), QString()});
    }
    TDataPacket lp({{QStringLiteral("XH"), TFieldType_yq::ftInteger},
                    {QStringLiteral("SPMC"), TFieldType_yq::ftString},
                    {QStringLiteral("XHGG"), TFieldType_yq::ftString},
                    {QStringLiteral("DW"), TFieldType_yq::ftString},
                    {QStringLiteral("DJ"), TFieldType_yq::ftDecimal},
                    {QStringLiteral("SL"), TFieldType_yq::ftDecimal},
                    {QStringLiteral("JE"), TFieldType_yq::ftDecimal},
                    {QStringLiteral("BZ"), TFieldType_yq::ftString}},
                   rows);
    ReportData data;
    // The master packet holds the single row mr, described field by field by mf.
    data.setDataSet(DataSet(QStringLiteral("主表"), TDataPacket(mf, {mr}), masterAliases));
    data.setDataSet(DataSet(QStringLiteral("从表"), lp,
                            {QStringLiteral("XH=序号"), QStringLiteral("SPMC=商品名称"), QStringLiteral("XHGG=型号规格"),
                             QStringLiteral("DW=单位"), QStringLiteral("DJ=单价"), QStringLiteral("SL=数量"),
                             QStringLiteral("JE=金额"), QStringLiteral("BZ=备注")}));
    data.setDataSet(settings());
    AddBaseFunctions(data.functions);
    AddDocumentFunctions(data.functions);
    // BaseFunctionResult answers first. Any other name gets an integer: `lines` when the
    // upper-cased name equals the upper-cased literal, 10 for every other function. `lines` is
    // captured by value, so the callback keeps working after note() returns.
    data.functions.setCallback([lines](const QString &upper, const QVector<Value> &args) {
        if (const auto r = BaseFunctionResult(upper, args))
            return *r;
        return Value::integer(upper == QStringLiteral("f细项记录数").toUpper() ? lines : 10);
    });
    return data;
}

// A 6 mm high cell framed on all four sides with stretch on. Its y is left at the Element default,
// so each band places cells only by x and w.
Element cell(const QString &name, double x, double w, const QString &text, HAlign align, bool bold = false)
{
    Element e;
    e.name = name;
    e.x = x;
    e.w = w;
    e.h = 6;
    e.text = text;
    e.hAlign = align;
    e.font.bold = bold;
    e.frame.left = e.frame.top = e.frame.right = e.frame.bottom = true;
    e.stretch = true;
    return e;
}

// A plain statistic table: title, column header, one row per day, totals.
Template statisticTemplate()
{
    // Column header, data and summary cells sit at x 0, 40, 90 and 140, with widths 40, 50, 50 and
    // 50. Together they span 190, the same width as the title.
    Template t;
    t.title = QStringLiteral("销售明细情况（按日）");
    Band header;
    header.kind = BandKind::PageHeader;
    header.height = 14;
    Element title;
    title.name = QStringLiteral("Title");
    title.w = 190;
    title.h = 9;
    title.text = QStringLiteral("销售明细情况（按日）");
    title.font.size = 16;
    title.font.bold = true;
    title.hAlign = HAlign::Center;
    Element page;
    page.name = QStringLiteral("PageNo");
    page.x = 130;
    page.y = 9;
    page.w = 60;
    page.h = 5;
    page.text = QStringLiteral("第[PAGE]页 共[TOTALPAGES]页");
    page.hAlign = HAlign::Right;
    header.elements = {title, page};
    Band columns;
    columns.kind = BandKind::ColumnHeader;
    columns.height = 6;
    columns.elements = {cell(QStringLiteral("H1"), 0, 40, QStringLiteral("日期"), HAlign::Center, true),
                        cell(QStringLiteral("H2"), 40, 50, QStringLiteral("总数量"), HAlign::Center, true),
                        cell(QStringLiteral("H3"), 90, 50, QStringLiteral("均价"), HAlign::Center, true),
                        cell(QStringLiteral("H4"), 140, 50, QStringLiteral("总金额"), HAlign::Center, true)};
    // The data band repeats once per record of 主表. Its expressions reach the fields through the
    // aliases set in statistic().
    Band data;
    data.kind = BandKind::Data;
    data.dataSet = QStringLiteral("主表");
    data.height = 6;
    data.elements = {cell(QStringLiteral("D1"), 0, 40, QStringLiteral("[主表.\"日期\"]"), HAlign::Center),
                     cell(QStringLiteral("D2"), 40, 50, QStringLiteral("[主表.\"总数量\"]"), HAlign::Right),
                     cell(QStringLiteral("D3"), 90, 50, QStringLiteral("[主表.\"均价\"]"), HAlign::Right),
                     cell(QStringLiteral("D4"), 140, 50, QStringLiteral("[主表.\"总金额\"]"), HAlign::Right)};
    // Every data cell except the date D1 gets the #,##0.00 number format.
    for (Element &e : data.elements)
        if (e.name != u"D1")
            e.format = QStringLiteral("#,##0.00");
    Band summary;
    summary.kind = BandKind::Summary;
    summary.height = 6;
    // S1 spans the first three columns (0 to 140), so the S2 total lines up under the amount
    // column.
    summary.elements = {cell(QStringLiteral("S1"), 0, 140, QStringLiteral("合计"), HAlign::Center, true),
                        cell(QStringLiteral("S2"), 140, 50, QStringLiteral("[SUM(主表.\"总金额\")]"), HAlign::Right, true)};
    summary.elements[1].format = QStringLiteral("#,##0.00");
    // The page footer band is 5 high and has no elements.
    Band footer;
    footer.kind = BandKind::PageFooter;
    footer.height = 5;
    t.bands = {header, columns, data, summary, footer};
    return t;
}

ReportData statistic(int rows)
{
    // The rows cover consecutive days from 2000-01-01. For 10,000 rows the last day is
    // addDays(9999). Quantities cycle 10 to 99. Raw prices are 23456 + 11 * (i % 1000); for
    // example i = 999 gives 34445. The amount is quantity times price.
    QVector<QVariantList> data;
    QDate day(2000, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const Decimal qty = Decimal(10 + i % 90);
        const Decimal price = Decimal::fromRaw(23456 + 11 * (i % 1000));
        data.append({day.addDays(i), QVariant::fromValue(qty), QVariant::fromValue(price), QVariant::fromValue(qty * price)});
    }
    ReportData d;
    // The aliases give the four fields the names used by the template's [主表."…"] expressions and
    // its SUM.
    d.setDataSet(DataSet(QStringLiteral("主表"),
                         TDataPacket({{QStringLiteral("RQ"), TFieldType_yq::ftDate},
                                      {QStringLiteral("ZSL"), TFieldType_yq::ftDecimal},
                                      {QStringLiteral("PJJ"), TFieldType_yq::ftDecimal},
                                      {QStringLiteral("zje"), TFieldType_yq::ftDecimal}},
                                     data),
                         {QStringLiteral("RQ=日期"), QStringLiteral("ZSL=总数量"), QStringLiteral("PJJ=均价"),
                          QStringLiteral("zje=总金额")}));
    return d;
}

// Reports, for one template and its data, the page count, the fill time, when page 1 finished, and
// the PDF export time with its file size. The timer restarts between fill and export, so each
// figure covers only its own step.
void measure(const QString &what, const Template &t, const ReportData &data, const QString &pdf)
{
    QElapsedTimer timer;
    timer.start();
    Document doc;
    // Stays -1 if the fill never reports page 1.
    qint64 firstPage = -1;
    FillOptions options;
    // Page 1 of the last pass is the first page a preview could show.
    options.progress = [&](int, int page) {
        if (page == 1)
            firstPage = timer.elapsed();
        return true;
    };
    fillReport(t, data, doc, options);
    const qint64 fillMs = timer.elapsed();
    timer.restart();
    QString reason;
    // A failed export is printed, and the timing line is still written. QFileInfo::size() then
    // reports 0 if no file exists.
    if (!exportPdf(doc, pdf, &reason))
        out << "PDF failed: " << reason << Qt::endl;
    const qint64 renderMs = timer.elapsed();
    const int pages = int(doc.pages.size());
    out << what << ": " << pages << " pages; fill " << fillMs << " ms (" << QString::number(double(fillMs) / pages, 'f', 2)
        << " ms/page, first page finished after " << firstPage << " ms); PDF " << renderMs << " ms ("
        << QString::number(double(renderMs) / pages, 'f', 2) << " ms/page, " << QFileInfo(pdf).size() / 1024 << " KB)"
        << Qt::endl;
}

} // namespace

// Runs offscreen unless QT_QPA_PLATFORM is already set. PDFs go to the folder given as the first
// argument, or to the system temp folder.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();

    Template a4;
    QString reason;
    // The shipped template is found under the build-time SHD_PROGRAM_DIR. If it fails to load, the
    // reason is printed and the program exits with 1 before anything is timed.
    const QString file = QDir(QStringLiteral(SHD_PROGRAM_DIR)).filePath(QStringLiteral("defzt/grd/ShdMb/标准送货单.fr3"));
    if (!loadTemplate(file, a4, &reason)) {
        out << reason << Qt::endl;
        return 1;
    }
    // The two runs are independent: the note uses the loaded A4 template, and the statistic uses
    // the template built in code.
    measure(QStringLiteral("1,000-line note (A4)"), a4, note(1000), QDir(dir).filePath(QStringLiteral("bench_note.pdf")));
    measure(QStringLiteral("10,000-row statistic"), statisticTemplate(), statistic(10000),
            QDir(dir).filePath(QStringLiteral("bench_statistic.pdf")));
    return 0;
}
