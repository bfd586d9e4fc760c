/*
 * Drives fillReport over small hand-built templates and checks the resulting Document: page
 * breaks, row padding, growing text, running and grouped totals, error containment, summary
 * placement, barcodes, form printing, background placement and calibration. The helpers build text
 * elements, bands, a 100 mm page and a three-column data set. fillReport then turns a Template and
 * ReportData into pages of PageItems. byPage and texts pick one element's items back out by name,
 * page by page, so each test can assert positions in millimetres and printed strings. Numbers the
 * engine printed are read back through dec.
 */
#include "reportengine/Calibration.h"
#include "reportengine/Export.h"
#include "reportengine/Fill.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace rpt;

namespace {

// Builds a plain text element at (x, y) in band coordinates, sized w by h; every other property
// keeps its default, so tests set kind, frame or growth flags afterwards.
Element text(const char *name, double x, double y, double w, double h, const char *content)
{
    Element e;
    e.name = QString::fromUtf8(name);
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    e.text = QString::fromUtf8(content);
    return e;
}

// The band is named after its kind; dataSet stays empty for bands bound to no data set.
Band band(BandKind kind, double height, QVector<Element> elements, const char *dataSet = "")
{
    Band b;
    b.kind = kind;
    b.name = bandKindName(kind);
    b.height = height;
    b.elements = std::move(elements);
    b.dataSet = QString::fromUtf8(dataSet);
    return b;
}

// A page 100 mm wide and high with 10 mm margins: the body runs from 10 to 90.
Template smallPage()
{
    Template t;
    t.page.paper = Paper::Custom;
    // Tests that need room for many rows raise the height to 297 afterwards; the width stays 100,
    // so the body is always 80 mm wide.
    t.page.width = t.page.height = 100;
    return t;
}

// "从表" with a name, a group key and an amount per row.
ReportData lines(int count, std::function<Decimal(int)> amount = [](int i) { return Decimal(i + 1); },
                 std::function<QString(int)> group = [](int) { return QStringLiteral("A"); })
{
    // Row i holds a name numbered from 1, the group key and the amount as a Decimal. With the
    // defaults, row i carries amount i + 1 in group A, so lines(3) sums to 6.
    QVector<QVariantList> rows;
    for (int i = 0; i < count; ++i)
        rows.append({QStringLiteral("商品%1").arg(i + 1), group(i), QVariant::fromValue(amount(i))});
    TDataPacket p({{QStringLiteral("SPMC"), TFieldType_yq::ftString},
                   {QStringLiteral("G"), TFieldType_yq::ftString},
                   {QStringLiteral("JE"), TFieldType_yq::ftDecimal}},
                  rows);
    ReportData data;
    // The mapping list gives display names to SPMC and JE, so a template may refer to a field by
    // its code or, quoted, by its display name.
    data.setDataSet(DataSet(QStringLiteral("从表"), p, {QStringLiteral("SPMC=商品名称"), QStringLiteral("JE=金额")}));
    return data;
}

// The items an element produced, page by page.
QVector<QVector<const PageItem *>> byPage(const Document &doc, const char *element)
{
    // Holds one entry per page even where the element is absent, so callers can index by page
    // number and test isEmpty; the pointers point into doc and stay valid only while doc is
    // unchanged.
    QVector<QVector<const PageItem *>> out;
    for (const Page &p : doc.pages) {
        out.append(QVector<const PageItem *>());
        for (const PageItem &i : p.items)
            if (i.element == QString::fromUtf8(element))
                out.last().append(&i);
    }
    return out;
}

QStringList texts(const Document &doc, const char *element)
{
    // Flattens byPage in page order, so the list runs through the whole document.
    QStringList out;
    for (const auto &page : byPage(doc, element))
        for (const PageItem *i : page)
            out.append(i->text);
    return out;
}

Decimal dec(const QString &s)
{
    // Commas are removed first so a formatted value like 1,234.56 parses; a failed parse records a
    // test failure and yields a default Decimal instead of aborting.
    const auto d = Decimal::parse(QString(s).remove(u','));
    EXPECT_TRUE(d.has_value()) << s.toStdString();
    return d.value_or(Decimal());
}

TEST(Fill, PadsRowsToTheMinimumCount)
{
    Template t = smallPage();
    t.page.height = 297;
    Band data = band(BandKind::Data, 6, {text("No", 0, 0, 10, 6, "[LINE]"), text("Name", 10, 0, 50, 6, "[从表.\"商品名称\"]")}, "从表");
    // minRows is an expression; here it calls a report function whose value comes from the
    // callback below.
    data.minRows = QStringLiteral("[f最少打印行]");
    t.bands = {data};
    ReportData d = lines(3);
    int minimum = 10;
    d.functions.add({QStringLiteral("f最少打印行"), {}, {}, {}});
    // The callback captures minimum by reference, so changing it later alters what the second fill
    // sees.
    d.functions.setCallback([&](const QString &, const QVector<Value> &) { return Value::integer(minimum); });

    Document doc;
    ASSERT_TRUE(fillReport(t, d, doc));
    EXPECT_EQ(texts(doc, "Name"), (QStringList{"商品1", "商品2", "商品3", "", "", "", "", "", "", ""}));
    // Padding rows carry no line number; every row sits right under the one before.
    EXPECT_EQ(texts(doc, "No"), (QStringList{"1", "2", "3", "", "", "", "", "", "", ""}));
    // All ten rows fit on the first page of the 297 mm page.
    const auto rows = byPage(doc, "Name")[0];
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_DOUBLE_EQ(rows[i]->rect.top(), rows[i - 1]->rect.bottom());

    minimum = 2; // never fewer rows than the data has
    // The same doc is reused; getting 3 names back means the second fill replaces the pages of the
    // first rather than appending to them.
    ASSERT_TRUE(fillReport(t, d, doc));
    EXPECT_EQ(texts(doc, "Name").size(), 3);
}

TEST(Fill, PageBreakKeepsThePageFooterFreeAndRepeatsColumnHeaders)
{
    Template t = smallPage();
    t.bands = {band(BandKind::ColumnHeader, 5, {text("Head", 0, 0, 80, 5, "名称")}),
               band(BandKind::Data, 10, {text("Row", 0, 0, 80, 10, "[从表.SPMC]")}, "从表"),
               band(BandKind::PageFooter, 10, {text("PageNo", 0, 0, 80, 10, "[PAGE]/[TOTALPAGES]")})};
    Document doc;
    ASSERT_TRUE(fillReport(t, lines(15), doc));
    // Body 10..90, footer 80..90, header 5: six rows of 10 fit between 15 and 75.
    ASSERT_EQ(doc.pages.size(), 3);
    const auto rows = byPage(doc, "Row");
    // Fifteen rows split six, six and three across the three pages.
    EXPECT_EQ(rows[0].size(), 6);
    EXPECT_EQ(rows[1].size(), 6);
    EXPECT_EQ(rows[2].size(), 3);
    // 80 is where the page footer begins; the tolerance absorbs floating-point error in summed row
    // heights.
    for (const auto &page : rows)
        for (const PageItem *r : page)
            EXPECT_LE(r->rect.bottom(), 80.0 + 1e-9);
    const auto heads = byPage(doc, "Head");
    for (const auto &page : heads) {
        ASSERT_EQ(page.size(), 1);
        // The column header is repeated at the top of the body on every page, not only the first.
        EXPECT_DOUBLE_EQ(page[0]->rect.top(), 10);
    }
    // [TOTALPAGES] shows the final page count on every page, including the first.
    EXPECT_EQ(texts(doc, "PageNo"), (QStringList{"1/3", "2/3", "3/3"}));
    for (const auto &page : byPage(doc, "PageNo"))
        EXPECT_DOUBLE_EQ(page[0]->rect.top(), 80);
}

TEST(Fill, ColumnHeadersMoveWithTheirFirstRow)
{
    Template t = smallPage();
    t.bands = {band(BandKind::ReportTitle, 62, {text("Title", 0, 0, 80, 62, "标题")}),
               band(BandKind::ColumnHeader, 8, {text("Head", 0, 0, 80, 8, "名称")}),
               band(BandKind::Data, 12, {text("Row", 0, 0, 80, 12, "[从表.SPMC]")}, "从表")};
    Document doc;
    ASSERT_TRUE(fillReport(t, lines(2), doc));
    // 10 + 62 + 8 = 80 leaves no room for a 12 mm row: header and rows start page 2 together.
    ASSERT_EQ(doc.pages.size(), 2);
    // The header is not left alone at the foot of page 1; the first page holds only the title.
    EXPECT_TRUE(byPage(doc, "Head")[0].isEmpty());
    EXPECT_EQ(byPage(doc, "Head")[1].size(), 1);
    EXPECT_EQ(byPage(doc, "Row")[1].size(), 2);
}

TEST(Fill, GrowingTextPushesTheRowsBelowAndStretchesItsNeighbours)
{
    Template t = smallPage();
    t.page.height = 297;
    Element name = text("Name", 0, 0, 20, 6, "[从表.SPMC]");
    // Name wraps and grows with its text, Amount only stretches to the row's final height, and
    // Fixed has neither flag and keeps its 6 mm.
    name.wordWrap = name.canGrow = true;
    Element amount = text("Amount", 20, 0, 20, 6, "[从表.JE]");
    amount.stretch = true;
    amount.frame.left = amount.frame.right = amount.frame.top = amount.frame.bottom = true;
    Element fixed = text("Fixed", 40, 0, 20, 6, "x");
    t.bands = {band(BandKind::Data, 6, {name, amount, fixed}, "从表")};
    ReportData d = lines(3);
    // The second row's name is replaced by rebuilding the packet from the original fields; the new
    // DataSet gets no display-name list, so the template uses the codes SPMC and JE.
    QVector<QVariantList> rows = d.sets[0].packet().Rows();
    rows[1][0] = QStringLiteral("一个很长很长的商品名称，要在二十毫米宽的格子里折成好几行才放得下");
    d.setDataSet(DataSet(QStringLiteral("从表"), TDataPacket(d.sets[0].packet().Fields(), rows)));

    Document doc;
    ASSERT_TRUE(fillReport(t, d, doc));
    const auto names = byPage(doc, "Name")[0];
    const auto amounts = byPage(doc, "Amount")[0];
    const auto fixeds = byPage(doc, "Fixed")[0];
    ASSERT_EQ(names.size(), 3);
    EXPECT_DOUBLE_EQ(names[0]->rect.height(), 6);
    // More than three wrapped lines give a row taller than three 6 mm heights.
    EXPECT_GT(names[1]->lines.size(), 3);
    EXPECT_GT(names[1]->rect.height(), 6 * 3);
    EXPECT_DOUBLE_EQ(amounts[1]->rect.height(), names[1]->rect.height());
    EXPECT_DOUBLE_EQ(fixeds[1]->rect.height(), 6);
    // The third row starts where the grown second row ends, so growth pushes the later rows down.
    EXPECT_DOUBLE_EQ(names[2]->rect.top(), names[1]->rect.bottom());
    // Every wrapped line stays inside the box.
    for (const TextLine &l : names[1]->lines)
        EXPECT_LE(l.x + l.width, names[1]->rect.width() + 1e-6);
}

TEST(Fill, CarriedTotalsEqualTheSumOfTheEarlierPages)
{
    Template t = smallPage();
    Element amount = text("Amount", 30, 0, 30, 8, "[从表.JE]");
    // Balance is a running sum through the data, so on the last row it equals the grand total.
    Element balance = text("Balance", 60, 0, 30, 8, "[SUM([从表.JE], running)]");
    // Carried sits in the page header and uses the running sum, quoted by display name; on each
    // page it must equal the amounts of all earlier pages, zero on the first.
    t.bands = {band(BandKind::PageHeader, 8, {text("Carried", 0, 0, 80, 8, "[SUM(从表.\"金额\", running)]")}),
               band(BandKind::Data, 8, {amount, balance}, "从表"),
               band(BandKind::Summary, 8, {text("Total", 0, 0, 80, 8, "[SUM(从表.JE)]")}),
               band(BandKind::PageFooter, 8, {text("PageSum", 0, 0, 80, 8, "[SUM(从表.JE, page)]")})};
    Document doc;
    // Amounts with cents, so a rounding slip would show.
    ASSERT_TRUE(fillReport(t, lines(40, [](int i) { return Decimal::fromRaw(10000 * i + 1234); }), doc));
    // With an 8 mm page header and footer, 64 mm remain for 8 mm rows, eight a page, so forty rows
    // need several pages.
    ASSERT_GE(doc.pages.size(), 3);
    Decimal earlier;
    const QStringList carried = texts(doc, "Carried");
    const QStringList pageSums = texts(doc, "PageSum");
    const auto amounts = byPage(doc, "Amount");
    // Each page's carried total is compared with the sum of earlier pages before this page's
    // amounts are added; each page footer is compared with its own page's amounts.
    for (int p = 0; p < doc.pages.size(); ++p) {
        EXPECT_EQ(dec(carried[p]), earlier) << "page " << p + 1;
        Decimal onPage;
        for (const PageItem *a : amounts[p])
            onPage += dec(a->text);
        EXPECT_EQ(dec(pageSums[p]), onPage) << "page " << p + 1;
        earlier += onPage;
    }
    // An unscoped SUM in the summary totals the whole data set.
    EXPECT_EQ(dec(texts(doc, "Total").value(0)), earlier);
    EXPECT_EQ(dec(texts(doc, "Balance").last()), earlier);
}

TEST(Fill, GroupsPrintTheirHeadersAndTotals)
{
    Template t = smallPage();
    t.page.height = 297;
    Band header = band(BandKind::GroupHeader, 6, {text("Group", 0, 0, 80, 6, "[从表.G]")});
    // groupBy is evaluated per row; a change of value closes the current group and opens a new
    // one.
    header.groupBy = QStringLiteral("[从表.G]");
    t.bands = {header, band(BandKind::Data, 6, {text("Row", 0, 0, 80, 6, "[从表.SPMC]")}, "从表"),
               band(BandKind::GroupFooter, 6, {text("GroupSum", 0, 0, 40, 6, "[SUM(从表.JE)]"),
                                               text("GroupCount", 40, 0, 40, 6, "[COUNT(从表.JE, group)]")}),
               band(BandKind::DataFooter, 6, {text("All", 0, 0, 80, 6, "[SUM(从表.JE, band)]")})};
    // Rows 1 and 2 form group 甲 (1 + 2 = 3), rows 3 to 6 form group 乙 (3 + 4 + 5 + 6 = 18), 21 in
    // all.
    const ReportData d = lines(6, [](int i) { return Decimal(i + 1); },
                               [](int i) { return i < 2 ? QStringLiteral("甲") : QStringLiteral("乙"); });
    Document doc;
    ASSERT_TRUE(fillReport(t, d, doc));
    EXPECT_EQ(texts(doc, "Group"), (QStringList{"甲", "乙"}));
    // In a group footer an unscoped SUM totals just the group, as the explicit group scope of
    // COUNT does.
    EXPECT_EQ(texts(doc, "GroupSum"), (QStringList{"3", "18"}));
    EXPECT_EQ(texts(doc, "GroupCount"), (QStringList{"2", "4"}));
    EXPECT_EQ(texts(doc, "All"), QStringList{"21"});
    // Header, its rows, footer: the second header comes after the first footer.
    const double firstFooter = byPage(doc, "GroupSum")[0][0]->rect.top();
    EXPECT_GT(byPage(doc, "Group")[0][1]->rect.top(), firstFooter);
}

TEST(Fill, AnErrorStaysInItsElement)
{
    Template t = smallPage();
    // Three elements in one title: a division by zero, a valid sum beside it, and an unclosed
    // bracket; only the two bad ones turn into ErrorText.
    t.bands = {band(BandKind::ReportTitle, 30,
                    {text("Bad", 0, 0, 40, 6, "[1/0]"), text("Good", 0, 6, 40, 6, "[1+1]"),
                     text("Unclosed", 0, 12, 40, 6, "合计[SUM(")}),
               band(BandKind::Data, 6, {text("Row", 0, 0, 40, 6, "[没有.SPMC]")}, "没有")};
    Document doc;
    // fillReport still succeeds: errors are collected in doc.problems instead of failing the fill.
    ASSERT_TRUE(fillReport(t, lines(2), doc));
    EXPECT_EQ(texts(doc, "Bad"), QStringList{ErrorText});
    EXPECT_EQ(texts(doc, "Good"), QStringList{"2"});
    EXPECT_EQ(texts(doc, "Unclosed"), QStringList{ErrorText});
    QStringList problems;
    for (const Problem &p : doc.problems)
        problems.append(p.text());
    // The problem names the element and a character position within its text.
    EXPECT_TRUE(problems.contains(QStringLiteral("“Bad”第3个字符：除数为零"))) << problems.join(u'\n').toStdString();
    // A missing data set is reported against the band's kind name.
    EXPECT_TRUE(problems.contains(QStringLiteral("“数据带”：数据集“没有”不存在"))) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(byPage(doc, "Row")[0].isEmpty());
}

TEST(Fill, SummaryAtThePageBottomAndOverlayOnEveryPage)
{
    Template t = smallPage();
    Band summary = band(BandKind::Summary, 10, {text("Sum", 0, 0, 80, 10, "[SUM(从表.JE)]")});
    // printAtBottom puts the summary against the page footer instead of right after the last row.
    summary.printAtBottom = true;
    // The stamp is 30 mm into the overlay band; on the page it lands at the 10 mm top margin plus
    // 30 = 40, on every page.
    Element stamp = text("Stamp", 20, 30, 40, 20, "作废");
    t.bands = {band(BandKind::Data, 10, {text("Row", 0, 0, 80, 10, "[从表.SPMC]")}, "从表"), summary,
               band(BandKind::PageFooter, 5, {text("Foot", 0, 0, 80, 5, "[PAGE]")}),
               band(BandKind::Overlay, 10, {stamp})};
    Document doc;
    ASSERT_TRUE(fillReport(t, lines(9), doc));
    ASSERT_EQ(doc.pages.size(), 2);
    const PageItem *sum = byPage(doc, "Sum")[1].value(0);
    ASSERT_TRUE(sum);
    EXPECT_DOUBLE_EQ(sum->rect.bottom(), 85); // right above the 5 mm page footer
    for (const auto &page : byPage(doc, "Stamp")) {
        ASSERT_EQ(page.size(), 1);
        EXPECT_DOUBLE_EQ(page[0]->rect.top(), 40);
    }
    // The overlay is drawn last, over everything else.
    EXPECT_EQ(doc.pages[0].items.last().element, QStringLiteral("Stamp"));
}

TEST(Fill, TotalsWithoutAFormatShowAsTheirField)
{
    // Quantities in three places: their totals too, unless the element says otherwise.
    Template t = smallPage();
    t.bands = {band(BandKind::Data, 5, {text("Row", 0, 0, 80, 5, "[从表.JE]")}, "从表"),
               band(BandKind::DataFooter, 5,
                    {text("Sum", 0, 0, 20, 5, "[SUM(从表.JE, band)]"), text("Max", 20, 0, 20, 5, "[MAX(从表.JE)]"),
                     text("Count", 40, 0, 20, 5, "[COUNT(从表.JE)]"), text("Own", 60, 0, 20, 5, "[SUM(从表.JE)]")})};
    // Only the fourth element gets its own format, and it overrides the field's display format.
    t.bands[1].elements[3].format = QStringLiteral("0.##");
    ReportData d = lines(3);
    // JE shows three decimals. SUM and MAX inherit that format, COUNT prints a plain integer, and
    // Own with 0.## prints 6 bare.
    d.sets[0].setDisplayFormat(QStringLiteral("JE"), QStringLiteral("0.000"));
    Document doc;
    ASSERT_TRUE(fillReport(t, d, doc));
    EXPECT_EQ(texts(doc, "Row"), (QStringList{"1.000", "2.000", "3.000"}));
    EXPECT_EQ(texts(doc, "Sum"), QStringList{"6.000"});
    EXPECT_EQ(texts(doc, "Max"), QStringList{"3.000"});
    EXPECT_EQ(texts(doc, "Count"), QStringList{"3"});
    EXPECT_EQ(texts(doc, "Own"), QStringList{"6"});
}

TEST(Fill, ANotesClosingNeverGoesAloneOntoAPage)
{
    // Body 10..90: a 5 mm column header, 10 mm rows, a 10 mm total and a summary (signatures).
    const struct
    {
        const char *what;
        // Height of the report title, which pushes the data down on the first page.
        double title;
        int rows;
        double summary;
        // Expected Row count for each page; a trailing 0 is a page that carries only the closing.
        QVector<int> rowsPerPage;
        // Index of the page expected to hold the summary.
        int closingPage;
    } cases[] = {
        {"everything fits on one page", 0, 3, 20, {3}, 0},
        {"the summary would be alone: the last row goes over", 0, 5, 20, {4, 1}, 1},
        {"the total would be alone too", 0, 7, 20, {6, 1}, 1},
        {"a closing too tall for any page is not helped by moving a row", 0, 5, 80, {5, 0}, 1},
        {"the only row of a page stays where it is", 55, 1, 20, {1, 0}, 1},
    };
    // In the second case five rows give 5 + 50 + 10 = 65 mm, leaving 15 mm, too little for the 20
    // mm summary. So one row moves over with it and the split is four and one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Template t = smallPage();
        t.bands = {band(BandKind::ReportTitle, c.title, {}),
                   band(BandKind::ColumnHeader, 5, {text("Head", 0, 0, 80, 5, "名称")}),
                   band(BandKind::Data, 10, {text("Row", 0, 0, 80, 10, "[从表.SPMC]")}, "从表"),
                   band(BandKind::DataFooter, 10, {text("Total", 0, 0, 80, 10, "[SUM(从表.JE)]")}),
                   band(BandKind::Summary, c.summary, {text("Sign", 0, 0, 80, 5, "签字")})};
        Document doc;
        ASSERT_TRUE(fillReport(t, lines(c.rows), doc));
        ASSERT_EQ(doc.pages.size(), c.rowsPerPage.size());
        for (int p = 0; p < doc.pages.size(); ++p) {
            EXPECT_EQ(byPage(doc, "Row")[p].size(), c.rowsPerPage[p]) << "page " << p + 1;
            EXPECT_EQ(byPage(doc, "Sign")[p].size(), p == c.closingPage ? 1 : 0) << "page " << p + 1;
        }
        // The total goes with the last row.
        int last = int(c.rowsPerPage.size()) - 1;
        while (last > 0 && c.rowsPerPage[last] == 0)
            --last;
        EXPECT_EQ(byPage(doc, "Total")[last].size(), 1);
    }
}

TEST(Fill, BarCodesEncodeTheirDataAndRefuseWhatTheyCannot)
{
    Template t = smallPage();
    Element code = text("Code", 0, 0, 60, 15, "NO-[从表.JE]");
    // Code keeps the default barcode type and encodes the filled text NO-1, which is also shown as
    // its text line.
    code.kind = ElementKind::Barcode;
    Element qr = code;
    qr.name = QStringLiteral("Qr");
    qr.text = QStringLiteral("[从表.SPMC]"); // a QR code takes Chinese
    qr.barcode = BarcodeType::QrCode;
    qr.y = 20;
    qr.h = 30;
    Element ean = code;
    ean.name = QStringLiteral("Ean");
    // EAN-13 takes only digits, so NO-1 is refused: no bars, and a problem naming the element.
    ean.barcode = BarcodeType::Ean13;
    ean.y = 55;
    t.bands = {band(BandKind::ReportTitle, 75, {code, qr, ean})};
    Document doc;
    ASSERT_TRUE(fillReport(t, lines(1), doc));
    const PageItem *c = byPage(doc, "Code")[0].value(0);
    const PageItem *q = byPage(doc, "Qr")[0].value(0);
    const PageItem *e = byPage(doc, "Ean")[0].value(0);
    ASSERT_TRUE(c && q && e);
    EXPECT_GT(c->bars.size(), 10);
    EXPECT_EQ(c->lines.value(0).text, QStringLiteral("NO-1"));
    for (const QRectF &bar : c->bars)
        EXPECT_TRUE(c->rect.contains(bar)) << bar.x() << ',' << bar.y();
    // A QR code stays square inside its box.
    QRectF all;
    // All module rectangles are united to measure the outer size of the drawn symbol.
    for (const QRectF &bar : q->bars)
        all = all.united(bar);
    EXPECT_NEAR(all.width(), all.height(), 0.01);
    EXPECT_TRUE(e->bars.isEmpty());
    // Only one problem is reported, so Code and Qr encode without complaint.
    ASSERT_EQ(doc.problems.size(), 1);
    EXPECT_EQ(doc.problems[0].element, QStringLiteral("Ean"));
}

} // namespace

namespace {

// Encodes a solid image of the given pixel size as PNG bytes, for use as an in-memory background.
QByteArray pngOf(QSize size, QColor color)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return data;
}

// Lists item element names in drawing order, so a test can check which elements print and in what
// order.
QStringList elementNames(const Page &page)
{
    QStringList out;
    for (const PageItem &i : page.items)
        out.append(i.element);
    return out;
}

} // namespace

TEST(FormFill, PrintsOnlyDataAndMarkedElementsWithTheBackgroundForTheScreen)
{
    Template t = smallPage();
    Element caption = text("Caption", 0, 0, 20, 5, "客户：");
    Element value = text("Value", 20, 0, 40, 5, "[从表.SPMC]");
    Element mixed = text("Mixed", 0, 5, 40, 5, "第 [PAGE] 页");
    Element broken = text("Broken", 0, 10, 40, 5, "[SUM(]");
    Element rule = text("Rule", 0, 15, 80, 0, "");
    rule.kind = ElementKind::Line;
    Element marked = rule;
    marked.name = QStringLiteral("Marked");
    marked.printOnForm = true;
    Element box = text("Box", 0, 20, 10, 10, "");
    box.kind = ElementKind::Rect;
    box.frame = Frame{true, true, true, true};
    Element code = text("Code", 0, 30, 40, 10, "NO-[从表.JE]");
    code.kind = ElementKind::Barcode;
    t.bands = {band(BandKind::ReportTitle, 45, {caption, value, mixed, broken, rule, marked, box, code})};
    t.background.data = pngOf({40, 20}, QColor(0xc0, 0x39, 0x2b));

    Document plain;
    ASSERT_TRUE(fillReport(t, lines(1), plain));
    EXPECT_EQ(elementNames(plain.pages[0]),
              QStringList({"Caption", "Value", "Mixed", "Broken", "Rule", "Marked", "Box", "Code"}));

    // In form mode this template drops the fixed caption, the unmarked line and the rectangle. It
    // keeps elements with a field or [PAGE], the broken expression, the barcode and the line
    // marked printOnForm.
    t.form = true;
    Document form;
    ASSERT_TRUE(fillReport(t, lines(1), form));
    EXPECT_EQ(elementNames(form.pages[0]), QStringList({"Value", "Mixed", "Broken", "Marked", "Code"}));
    // The background lies over the whole paper when it has no place of its own, else where it was put.
    EXPECT_EQ(form.background.size(), QSize(40, 20));
    // With no placement given it covers the whole 100 by 100 paper.
    EXPECT_EQ(form.backgroundRect, QRectF(0, 0, 100, 100));
    t.background.x = 5;
    // A negative y is kept as given: the background may start above the paper edge.
    t.background.y = -2;
    t.background.w = 90;
    t.background.h = 45;
    ASSERT_TRUE(fillReport(t, lines(1), form));
    EXPECT_EQ(form.backgroundRect, QRectF(5, -2, 90, 45));

    // A picture that cannot be read is told, and the pages still come.
    t.background = Background();
    t.background.file = QStringLiteral("没有这个背景.png");
    ASSERT_TRUE(fillReport(t, lines(1), form));
    EXPECT_TRUE(form.background.isNull());
    ASSERT_EQ(form.pages.size(), 1);
    QStringList problems;
    for (const Problem &p : form.problems)
        problems.append(p.text());
    EXPECT_TRUE(problems.join(u'\n').contains(QStringLiteral("没有这个背景.png"))) << problems.join(u'\n').toStdString();
}

TEST(FormBackground, TwoReferencePointsScaleAndPlaceIt)
{
    Background b;
    b.data = "x";
    // Marks 800 x 400 pixels apart lie 160 x 80 mm apart: 0.2 mm a pixel.
    ASSERT_TRUE(placeBackground(b, QSizeF(1000, 600), {100, 100}, {900, 500}, {20, 30}, {180, 110}));
    // Pixel (100, 100) maps to (20, 30) mm, and 100 px is 20 mm, so the origin lands at (0, 10);
    // 1000 by 600 px become 200 by 120 mm.
    EXPECT_EQ(QRectF(b.x, b.y, b.w, b.h), QRectF(0, 10, 200, 120));
    // Points on one line work as well; the first point keeps its place.
    ASSERT_TRUE(placeBackground(b, QSizeF(1000, 600), {500, 300}, {500, 100}, {120, 70}, {120, 30}));
    EXPECT_EQ(QRectF(b.x, b.y, b.w, b.h), QRectF(20, 10, 200, 120));

    struct Case
    {
        const char *what;
        QPointF aPixel, bPixel, aMm, bMm;
    } tooClose[] = {
        {"same pixel", {100, 100}, {100, 100}, {20, 30}, {180, 110}},
        {"same place on paper", {100, 100}, {900, 500}, {20, 30}, {20.5, 30}},
    };
    for (const Case &c : tooClose) {
        // A refused placement must leave the Background exactly as it was.
        const Background before = b;
        EXPECT_FALSE(placeBackground(b, QSizeF(1000, 600), c.aPixel, c.bPixel, c.aMm, c.bMm)) << c.what;
        EXPECT_TRUE(b == before) << c.what;
    }
}

TEST(Calibration, TheCrossIsAtTwentyMillimetresAndTheOffsetFollowsTheMeasure)
{
    for (const QSizeF paper : {QSizeF(241, 93.1), QSizeF(210, 297)}) {
        const Document doc = calibrationDocument(paper);
        ASSERT_EQ(doc.pages.size(), 1);
        EXPECT_EQ(doc.pageSize, paper);
        EXPECT_TRUE(doc.problems.isEmpty());
        // 10 pixels a millimetre: the cross's arms run through (200, 200).
        const QImage img = renderPageImage(doc, 0, 254);
        const auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
        // Points 2 and 5 mm along each arm must be dark, while the same points 1 mm beside the arm
        // must be light, so the arms are thin and straight.
        for (int d : {-50, -20, 20, 50}) {
            EXPECT_TRUE(dark(200 + d, 200)) << d;
            EXPECT_TRUE(dark(200, 200 + d)) << d;
            EXPECT_FALSE(dark(200 + d, 190)) << d;
            EXPECT_FALSE(dark(190, 200 + d)) << d;
        }
        // Rulers: a tick every millimetre along both edges, longer at every tenth.
        EXPECT_TRUE(dark(500, 10) && dark(510, 10) && dark(500, 40) && !dark(510, 40));
        EXPECT_TRUE(dark(10, 500) && dark(10, 510) && dark(40, 500) && !dark(40, 510));
    }
    const struct
    {
        QPointF printedWith, measured, wanted;
    } cases[] = {
        {{0, 0}, {20, 20}, {0, 0}},
        {{0, 0}, {22.5, 18}, {-2.5, 2}},
        {{1.5, -1}, {19, 21.5}, {2.5, -2.5}},
    };
    for (const auto &c : cases) {
        // The cross belongs at 20 mm, so the measured deviation is subtracted from the offset used
        // to print: in the last case 1.5 − (19 − 20) = 2.5 and −1 − (21.5 − 20) = −2.5.
        const QPointF got = correctedOffset(c.printedWith, c.measured);
        EXPECT_NEAR(got.x(), c.wanted.x(), 1e-9);
        EXPECT_NEAR(got.y(), c.wanted.y(), 1e-9);
    }
}
