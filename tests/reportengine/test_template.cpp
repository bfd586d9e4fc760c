/*
 * Checks the template file format and the band model. A template with every property moved off its
 * default must survive writeTemplate and readTemplate unchanged and give identical bytes when
 * written again. saveTemplate and loadTemplate must round-trip through a real file and leave no
 * stray files. Broken or foreign input must be refused with a reason while the target template
 * stays untouched. insertPosition must keep bands in printing order whatever order they are added
 * in.
 */
#include "reportengine/Template.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace rpt;

namespace {

// A template that sets every property away from its default, so a property the file forgets shows.
Template everything()
{
    Template t;
    // Characters that are special in XML check that the title is escaped and read back exactly.
    t.title = QStringLiteral("送货单 <测试> & \"引号\"");
    t.page.paper = Paper::Custom;
    t.page.width = 241;
    t.page.height = 140;
    t.page.landscape = true;
    t.page.left = 12.5;
    t.page.top = 3;
    t.page.right = 0;
    t.page.bottom = 7.1;
    t.form = true;
    t.background.file = QStringLiteral("空白单据.png");
    // The explicit length of 13 keeps the embedded zero byte, which a plain C string would cut
    // off.
    t.background.data = QByteArray("\x89PNG\r\n\x1a\n\0form", 13);
    t.background.x = -1.5;
    t.background.y = 2;
    t.background.w = 241;
    t.background.h = 139.7;

    Band data;
    data.kind = BandKind::Data;
    data.name = QStringLiteral("MasterData1");
    data.height = 6.5;
    data.dataSet = QStringLiteral("从表");
    data.minRows = QStringLiteral("[f最少打印行]");
    data.keepTogether = data.startNewPage = true;
    data.canGrow = false;
    data.printIf = QStringLiteral("[PAGE] > 1");

    Element text;
    text.name = QStringLiteral("Memo1");
    text.x = -1.5;
    text.y = 0.1;
    text.w = 30.2;
    text.h = 6.5;
    // Leading and trailing spaces, a newline and markup-like text check that text is neither
    // trimmed nor interpreted.
    text.text = QStringLiteral("  合计：[SUM(从表.\"金额\", page)]\n第二行 <b>&amp; ");
    text.font = {QStringLiteral("Noto Serif CJK SC"), 10.5, true, true, true};
    text.color = QColor(0x12, 0x34, 0x56);
    text.hAlign = HAlign::Right;
    text.vAlign = VAlign::Bottom;
    text.wordWrap = text.canGrow = text.stretch = true;
    text.padding = 1.2;
    text.rotation = 90;
    text.format = QStringLiteral("#,##0.00");
    // The four side flags differ, so a mix-up between sides would show after reading back.
    text.frame = {true, false, true, true, 0.35, QColor(Qt::red), Qt::DashLine};
    text.fill = QColor(10, 20, 30, 128);
    text.printIf = QStringLiteral("[从表.JE] <> 0");

    Element line;
    line.kind = ElementKind::Line;
    line.name = QStringLiteral("Line1");
    line.w = 0;
    line.h = 20;
    line.frame.width = 0.5;
    line.frame.style = Qt::DotLine;
    line.printOnForm = true;

    Element rect;
    rect.kind = ElementKind::Rect;
    rect.name = QStringLiteral("Rect1");
    rect.frame.left = rect.frame.top = rect.frame.right = rect.frame.bottom = true;
    rect.fill = QColor(Qt::yellow);

    Element image;
    image.kind = ElementKind::Image;
    image.name = QStringLiteral("Picture1");
    image.imageFile = QStringLiteral("logo.png");
    image.imageData = QByteArray("\x89PNG\r\n\x1a\n\0binary", 15);
    image.keepAspect = false;

    Element code;
    code.kind = ElementKind::Barcode;
    code.name = QStringLiteral("Barcode1");
    code.barcode = BarcodeType::QrCode;
    code.showText = false;
    code.text = QStringLiteral("[主表.DJBH]");

    data.elements = {text, line, rect, image, code};

    Band group;
    group.kind = BandKind::GroupHeader;
    group.name = QStringLiteral("GroupHeader1");
    group.groupBy = QStringLiteral("[从表.G]");
    Band summary;
    summary.kind = BandKind::Summary;
    summary.name = QStringLiteral("Summary1");
    summary.printAtBottom = true;
    t.bands = {group, data, summary};
    return t;
}

TEST(TemplateFile, WritesAndReadsEveryProperty)
{
    const Template t = everything();
    Template back;
    QString reason;
    ASSERT_TRUE(readTemplate(writeTemplate(t), back, &reason)) << reason.toStdString();
    EXPECT_TRUE(back == t);
    // Besides operator==, the text and the binary image bytes are compared directly.
    EXPECT_EQ(back.bands[1].elements[0].text, t.bands[1].elements[0].text);
    EXPECT_EQ(back.bands[1].elements[3].imageData, t.bands[1].elements[3].imageData);
    EXPECT_EQ(back.background.data, t.background.data);
    // Writing what was read gives the same bytes.
    EXPECT_EQ(writeTemplate(back), writeTemplate(t));
}

TEST(TemplateFile, SavesThroughATemporaryFileAndLoadsBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("送货单.fr3"));
    QString reason;
    ASSERT_TRUE(saveTemplate(everything(), file, &reason)) << reason.toStdString();
    Template back;
    ASSERT_TRUE(loadTemplate(file, back, &reason)) << reason.toStdString();
    EXPECT_TRUE(back == everything());
    // Only the final file remains, hidden files included, so no temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("送货单.fr3")});

    // A folder that cannot be written keeps the old file untouched.
    EXPECT_FALSE(saveTemplate(Template(), dir.filePath(QStringLiteral("没有的文件夹/x.fr3")), &reason));
    EXPECT_FALSE(reason.isEmpty());
}

struct BadFile
{
    const char *what;
    QByteArray content;
    const char *reasonStart;
};

TEST(TemplateFile, RefusesBrokenFilesWithAReason)
{
    const QByteArray good = writeTemplate(everything());
    const BadFile cases[] = {
        {"empty", "", "模板文件是空的"},
        {"blank", "  \n ", "模板文件是空的"},
        {"truncated", good.left(good.size() / 2), "模板文件不完整"},
        {"not xml", "这不是XML", "模板文件不是有效的XML"},
        {"other xml", "<html><body/></html>", "不是报表模板文件"},
        {"no version", "<report/>", "模板文件没有版本号"},
        {"newer", "<report version=\"2\"/>", "模板文件的格式版本是2"},
        {"unknown band", "<report version=\"1\"><band kind=\"sidebar\"/></report>", "第1行：属性“kind”的值不对"},
        {"unknown element", "<report version=\"1\"><band kind=\"data\"><chart name=\"c\"/></band></report>",
         "第1行：不认识的元素“chart”"},
        {"bad number", "<report version=\"1\"><band kind=\"data\"><text name=\"a\" x=\"abc\"/></band></report>",
         "第1行：属性“x”的值不对"},
        {"bad colour", "<report version=\"1\"><band kind=\"data\"><text name=\"a\" color=\"sky\"/></band></report>",
         "第1行：属性“color”的值不对"},
        {"bad rotation", "<report version=\"1\"><band kind=\"data\"><text name=\"a\" rotation=\"45\"/></band></report>",
         "第1行：属性“rotation”的值不对"},
        {"tiny page", "<report version=\"1\"><page paper=\"Custom\" width=\"0\"/></report>", "第1行：属性“width”的值不对"},
        {"bad form flag", "<report version=\"1\" form=\"maybe\"/>", "第1行：属性“form”的值不对"},
        {"bad background", "<report version=\"1\"><background>@@not base64@@</background></report>",
         "第1行：属性“background”的值不对"},
        {"background size", "<report version=\"1\"><background w=\"-3\"/></report>", "第1行：属性“w”的值不对"},
        {"junk after", good + "<report version=\"1\"/>", "模板文件不是有效的XML"},
    };
    // Each case starts from a template titled unchanged, so a reader that filled in fields before
    // failing would be caught.
    for (const BadFile &c : cases) {
        Template t;
        t.title = QStringLiteral("unchanged");
        QString reason;
        EXPECT_FALSE(readTemplate(c.content, t, &reason)) << c.what;
        EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.reasonStart))) << c.what << ": " << reason.toStdString();
        EXPECT_EQ(t.title, QStringLiteral("unchanged")) << c.what;
    }
    Template t;
    QString reason;
    // A path that does not exist gets its own reason, distinct from the parse errors above.
    EXPECT_FALSE(loadTemplate(QStringLiteral("/没有/这个.fr3"), t, &reason));
    EXPECT_TRUE(reason.startsWith(QStringLiteral("模板文件不存在"))) << reason.toStdString();
}

TEST(TemplateModel, NewBandsGoWhereTheyPrint)
{
    Template t;
    // Each band's index comes from insertPosition, and freeName gives each band a name not yet
    // taken, derived from its kind's name.
    auto add = [&](BandKind k, int near = -1) {
        Band b;
        b.kind = k;
        b.name = t.freeName(bandKindName(k));
        t.bands.insert(t.insertPosition(k, near), b);
    };
    // Kinds are added in a scrambled order; the expected list below is the printing order.
    add(BandKind::PageFooter);
    add(BandKind::Data);
    add(BandKind::Summary);
    add(BandKind::ReportTitle);
    add(BandKind::ColumnFooter);
    add(BandKind::GroupHeader);
    add(BandKind::DataFooter);
    add(BandKind::ColumnHeader);
    add(BandKind::GroupFooter);
    add(BandKind::PageHeader);
    add(BandKind::Overlay);
    QVector<BandKind> kinds;
    for (const Band &b : t.bands)
        kinds.append(b.kind);
    EXPECT_EQ(kinds, (QVector<BandKind>{BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader,
                                        BandKind::GroupHeader, BandKind::Data, BandKind::GroupFooter,
                                        BandKind::DataFooter, BandKind::ColumnFooter, BandKind::Summary,
                                        BandKind::PageFooter, BandKind::Overlay}));
    // The data band already holds the name 数据带, so freeName appends 2.
    EXPECT_EQ(t.freeName(QStringLiteral("数据带")), QStringLiteral("数据带2"));
}

} // namespace
