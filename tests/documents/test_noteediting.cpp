#include "AccountSetFixture.h"

#include "columns/DefaultColInfos.h"
#include "common/Common.h"
#include "data/YqClasses.h"
#include "documents/NoteWrites.h"
#include "documents/NoteEditing.h"
#include "data/User.h"

#include <gtest/gtest.h>

// Notes as readable text in failures.
void PrintTo(const NoteLine &l, std::ostream *os)
{
    *os << QStringList{l.Product, l.Model, l.Unit, l.Price.toString(), l.Quantity.toString(), l.Amount.toString(), l.Remark}
               .join(u'|')
               .toStdString();
}

void PrintTo(const DeliveryNote &n, std::ostream *os)
{
    *os << QStringList{n.Lsh, n.Number, n.Date.toString(Qt::ISODate), n.OrderNumber, n.Customer, n.Consignee,
                       n.ConsigneePhone, n.ConsigneeAddress, n.Handler, n.Carrier, n.CarrierContact, n.CarrierPhone,
                       n.WaybillNumber, n.Freight.toString(), n.Amount.toString(), n.Received.toString(),
                       n.Discount.toString(), n.Receivable.toString(), n.InvoiceNumber, n.Remark,
                       n.Entered.toString(Qt::ISODate), n.Operator, QString::number(n.Valid), QString::number(n.Audited),
                       n.Auditor, n.AuditedAt.toString(Qt::ISODate)}
               .join(u'|')
               .toStdString();
    for (const NoteLine &l : n.Lines) {
        *os << " / ";
        PrintTo(l, os);
    }
}

namespace {

// The default line columns as the entry grid shows them.
struct Lines
{
    Lines()
    {
        TCols_yq cbzd;
        SonHuoDanCbzdSetPro(cbzd);
        cols = StrGrdColumns(cbzd);
        lie = FindLineColumns(cols);
    }
    // spmc, xhgg, dw, dj, sl, je, bz
    static TLineRow row(const QString &spmc, const QString &dj, const QString &sl, const QString &je = {},
                           const QString &bz = {})
    {
        return {spmc, QString(), QStringLiteral("个"), dj, sl, je, bz};
    }
    TColinfos_yq cols;
    TLineColumns lie;
};

TEST(NoteEditing, DefaultLineColumnsAreFoundByCaption)
{
    Lines l;
    ASSERT_EQ(l.cols.size(), 7);
    EXPECT_EQ(l.cols[0].CxXsm, "商品名称");
    EXPECT_EQ((std::vector<int>{l.lie.SpMc, l.lie.XhGg, l.lie.DanWei, l.lie.DanJia, l.lie.SuLiang, l.lie.JinE}),
              (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(NoteEditing, NumberInputAsTyped)
{
    const struct
    {
        const char *text;
        TNumberInput expected;
    } cases[] = {
        {"", TNumberInput::Intermediate},
        {"-", TNumberInput::Intermediate},
        {".", TNumberInput::Intermediate},
        {"1.", TNumberInput::Acceptable},
        {"12.5", TNumberInput::Acceptable},
        {"-0.25", TNumberInput::Acceptable},
        {"99999999999999.9999", TNumberInput::Acceptable},
        {"abc", TNumberInput::Invalid},
        {"1a", TNumberInput::Invalid},
        {"1.2.3", TNumberInput::Invalid},
        {"1-", TNumberInput::Invalid},
        {"--1", TNumberInput::Invalid},
        {"+1", TNumberInput::Invalid},
        {"1e5", TNumberInput::Invalid},
        {"123456789012345", TNumberInput::Invalid}, // 15 digits: more than the column holds
        {"0000000000000000", TNumberInput::Acceptable}, // leading zeros take no room
        {"-000000000000000012345678901234.5", TNumberInput::Acceptable},
        {"000000123456789012345", TNumberInput::Invalid},
        {"1.23456", TNumberInput::Invalid},         // 5 decimals
        {"１２", TNumberInput::Invalid},            // full-width digits
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckNumberInput(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(NoteEditing, RowArithmeticRoundsOnceAtEachSetting)
{
    Lines l;
    const struct
    {
        const char *dj, *sl;
        TDecimalPlaces xs;
        const char *djOut, *slOut, *jeOut;
    } cases[] = {
        // The worked example: 12.5 × 3.
        {"12.5", "3", {2, 2, 2}, "12.50", "3.00", "37.50"},
        // Price places 0 to 4; the amount comes from the price as shown.
        {"1.2345", "1", {0, 0, 2}, "1", "1", "1.00"},
        {"1.2345", "1", {1, 0, 2}, "1.2", "1", "1.20"},
        {"1.2345", "1", {2, 0, 2}, "1.23", "1", "1.23"},
        {"1.2345", "1", {3, 0, 2}, "1.235", "1", "1.24"},
        {"1.2345", "1", {4, 0, 4}, "1.2345", "1", "1.2345"},
        // Amount places 0 to 4, half away from zero on the exact product.
        {"2.675", "1", {3, 0, 2}, "2.675", "1", "2.68"},
        {"0.5", "0.0249", {4, 4, 3}, "0.5000", "0.0249", "0.012"}, // 0.01245, not 0.0125 rounded again
        {"0.3333", "0.3333", {4, 4, 0}, "0.3333", "0.3333", "0"},
        {"2.5", "1", {2, 2, 0}, "2.50", "1.00", "3"},
        {"0.0001", "0.5", {4, 4, 4}, "0.0001", "0.5000", "0.0001"},
        // Zero and negative quantities (returns), letters.
        {"12.5", "0", {2, 2, 2}, "12.50", "0.00", "0.00"},
        {"3.5", "-2", {2, 2, 2}, "3.50", "-2.00", "-7.00"},
        {"0.125", "-1", {3, 0, 2}, "0.125", "-1", "-0.13"},
        {"abc", "3", {2, 2, 2}, "0.00", "3.00", "0.00"},
        {"", "", {2, 2, 2}, "0.00", "0.00", "0.00"},
    };
    for (const auto &c : cases) {
        TLineRow row = Lines::row(QStringLiteral("螺丝"), QString::fromUtf8(c.dj), QString::fromUtf8(c.sl));
        RecalcRow(row, l.lie, c.xs);
        EXPECT_EQ(row[l.lie.DanJia], c.djOut) << c.dj << " x " << c.sl;
        EXPECT_EQ(row[l.lie.SuLiang], c.slOut) << c.dj << " x " << c.sl;
        EXPECT_EQ(row[l.lie.JinE], c.jeOut) << c.dj << " x " << c.sl;
    }
}

TEST(NoteEditing, RowWithoutProductIsEmptiedAndTotalsFollow)
{
    Lines l;
    TLineRow gone = Lines::row(QString(), QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("10.00"));
    RecalcRow(gone, l.lie, {2, 2, 2});
    EXPECT_EQ(gone[l.lie.DanJia], "");
    EXPECT_EQ(gone[l.lie.SuLiang], "");
    EXPECT_EQ(gone[l.lie.JinE], "");

    // 37.50 and 10.00 with a discount of 7.5: 47.50 and 40.00.
    QVector<TLineRow> rows{Lines::row(QStringLiteral("A"), {}, {}, QStringLiteral("37.50")),
                              Lines::row(QStringLiteral("B"), {}, {}, QStringLiteral("10.00")), gone};
    Decimal sum;
    ASSERT_TRUE(SumAmounts(rows, l.lie.JinE, sum));
    EXPECT_EQ(FormatXiaoSu(2, sum), "47.50");
    EXPECT_EQ(ReceivableText(FormatXiaoSu(2, sum), QStringLiteral("7.5"), 2), "40.00");
    // A discount above the amount makes the receivable negative.
    EXPECT_EQ(ReceivableText(QStringLiteral("47.50"), QStringLiteral("50"), 2), "-2.50");

    // Amounts past what the column holds: no wrap-around, and the save is refused.
    QVector<TLineRow> big(20, Lines::row(QStringLiteral("A"), {}, {}, QStringLiteral("90000000000000")));
    EXPECT_FALSE(SumAmounts(big, l.lie.JinE, sum));
    TLineRow huge = Lines::row(QStringLiteral("A"), QStringLiteral("99999999999999"), QStringLiteral("2"));
    RecalcRow(huge, l.lie, {2, 2, 2});
    EXPECT_FALSE(FitsNumeric(NumberOrZero(huge[l.lie.JinE])));
}

TEST(NoteEditing, ChecksInTheirOrder)
{
    Lines l;
    TNoteHeader ok;
    ok.Djbh = QStringLiteral("No.1");
    ok.Jsr = QStringLiteral("张三");
    ok.Khmc = QStringLiteral("甲公司");
    const TLineRow good = Lines::row(QStringLiteral("螺丝"), QStringLiteral("1.00"), QStringLiteral("2.00"),
                                        QStringLiteral("2.00"));
    const TLineRow empty = Lines::row(QString(), QString(), QString());
    const auto with = [&](auto change) {
        TNoteHeader z = ok;
        change(z);
        return z;
    };
    const struct
    {
        TNoteHeader zb;
        QVector<TLineRow> rows;
        const char *message;
        int badRow;
    } cases[] = {
        {with([](TNoteHeader &z) { z.Djbh.clear(); z.Jsr.clear(); }), {empty}, "单据编号不能为空！", -1},
        {with([](TNoteHeader &z) { z.Jsr.clear(); z.Khmc.clear(); }), {empty}, "经手人不能为空！", -1},
        {with([](TNoteHeader &z) { z.Khmc.clear(); }), {empty}, "客户名称不能为空！", -1},
        {ok, {good, Lines::row(QStringLiteral("螺母"), QStringLiteral("1"), QStringLiteral("0"))}, "商品数量不能为0!", 1},
        {ok, {Lines::row(QStringLiteral("螺母"), QStringLiteral("1"), QStringLiteral("abc"))}, "商品数量不能为0!", 0},
        {ok, {empty, empty}, "至少有一个商品条目！", -1},
        {ok,
         {good, Lines::row(QStringLiteral("A"), QString(), QStringLiteral("1"), QStringLiteral("100000000000000"))},
         "第2行的金额超出允许范围！",
         1},
        {with([](TNoteHeader &z) { z.Yinsje = QStringLiteral("-100000000000000"); }), {good}, "应收金额超出允许范围！", -1},
        {ok, {empty, good}, "", -1},
    };
    for (const auto &c : cases) {
        QString message;
        int badRow = -2;
        const bool passed = CheckNote(c.zb, c.rows, l.lie, message, &badRow);
        EXPECT_EQ(passed, QString::fromUtf8(c.message).isEmpty()) << c.message;
        EXPECT_EQ(message, passed ? QString() : QString::fromUtf8(c.message));
        EXPECT_EQ(badRow, c.badRow) << c.message;
    }
}

TNoteHeader header()
{
    TNoteHeader zb;
    zb.Djbh = QStringLiteral("No.20110310001");
    zb.Ddh = QStringLiteral("D-1");
    zb.Khmc = QStringLiteral("O'Brien 50%_公司");
    zb.Shr = QStringLiteral("王五");
    zb.Jsr = QStringLiteral("张三");
    zb.Ysfy = QStringLiteral("5");
    zb.Djje = QStringLiteral("37.50");
    zb.Yisje = QStringLiteral("abc");
    zb.Yhje = QStringLiteral("7.5");
    zb.Yinsje = QStringLiteral("30.00");
    zb.Bz = QStringLiteral("备注");
    zb.Ywrq = QDate(2011, 3, 5);
    return zb;
}

TEST(NoteEditing, SaveStatementsOfANewNote)
{
    Lines l;
    const QVector<TLineRow> rows{
        Lines::row(QString(), QStringLiteral("9"), QStringLiteral("9")),
        {QStringLiteral("螺'丝"), QStringLiteral("M6"), QStringLiteral("个"), QStringLiteral("12.50"),
         QStringLiteral("3.00"), QStringLiteral("37.50"), QStringLiteral("x")},
        // A number column holding text is written as the number it reads as.
        {QStringLiteral("螺母"), QString(), QString(), QStringLiteral("1);drop table shdzb;--"), QStringLiteral("2"),
         QStringLiteral("0"), QString()}};
    const QStringList sqls = NoteSaveSql(NoteFromEntry(header(), rows, l.lie, 2), QStringLiteral("李四"));
    ASSERT_EQ(sqls.size(), 3);
    EXPECT_EQ(sqls[0],
              "insert into shdzb(lsh, djbh, ddh, khmc, shr, shdh, shdz, jsr, cydw, cyr, cydh, ydhm, ysfy, djje, yisje, "
              "yhje, yinsje, fphm, ywrq, lrsj, czy, bz, yx) values ('||L|S|H||','||D|J|B|H||','D-1','O''Brien 50%_公司',"
              "'王五','','','张三','','','','',5,37.5,0,7.5,30,'','2011-3-5',current_timestamp,'李四','备注',1)");
    EXPECT_EQ(sqls[1], "insert into shdcb(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values ('||L|S|H||',1,'螺''丝','M6','个',"
                       "12.5,3,37.5,'x')");
    EXPECT_EQ(sqls[2],
              "insert into shdcb(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values ('||L|S|H||',2,'螺母','','',0,2,0,'')");
}

TEST(NoteEditing, SaveStatementsOfAChangedNote)
{
    Lines l;
    const QVector<TLineRow> rows{Lines::row(QStringLiteral("螺丝"), QStringLiteral("1"), QStringLiteral("1"),
                                               QStringLiteral("1"))};
    DeliveryNote note = NoteFromEntry(header(), rows, l.lie, 3);
    note.Lsh = QStringLiteral("20110305101010123");
    const QStringList sqls = NoteSaveSql(note, QStringLiteral("李四"));
    ASSERT_EQ(sqls.size(), 3);
    EXPECT_EQ(sqls[0],
              "update shdzb set djbh = 'No.20110310001', ddh = 'D-1', khmc = 'O''Brien 50%_公司', shr = '王五', "
              "shdh = '', shdz = '', jsr = '张三', cydw = '', cyr = '', cydh = '', ydhm = '', ysfy = 5, "
              "djje = 37.5, yisje = 0, yhje = 7.5, yinsje = 30, fphm = '', ywrq = '2011-3-5', "
              "lrsj = current_timestamp, czy = '李四', bz = '备注' where lsh = '20110305101010123'");
    EXPECT_EQ(sqls[1], "delete from shdcb where lsh = '20110305101010123'");
    EXPECT_EQ(sqls[2], "insert into shdcb(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values ('20110305101010123',1,'螺丝',"
                       "'','个',1,1,1,'')");
}

// What the editor shows of a stored note, taken back as the editor takes it for a save, is the
// stored note: an unchanged note saves as it was read.
TEST(NoteEditing, AShownNoteIsTakenBackUnchanged)
{
    const TXtszInfo saved = XtszInfo;
    XtszInfo.DanJiaXiaoSu = 3;
    XtszInfo.SuLiangXiaoSu = 2;
    XtszInfo.JinEXiaoSu = 2;
    const auto d = [](const char *text) { return *Decimal::parse(QString::fromLatin1(text)); };
    DeliveryNote full;
    full.Number = QStringLiteral("No.1");
    full.Date = QDate(2011, 12, 31);
    full.OrderNumber = QStringLiteral("D-1");
    full.Customer = QStringLiteral("O'Brien 100%_公司");
    full.Consignee = QStringLiteral("王五");
    full.ConsigneePhone = QStringLiteral("123");
    full.ConsigneeAddress = QStringLiteral("北京");
    full.Handler = QStringLiteral("张三");
    full.Carrier = QStringLiteral("快运");
    full.CarrierContact = QStringLiteral("赵六");
    full.CarrierPhone = QStringLiteral("456");
    full.WaybillNumber = QStringLiteral("Y-9");
    full.Freight = d("-2.5");
    full.Amount = d("98765432109.88");
    full.Received = d("0.01");
    full.Discount = d("0.1");
    full.Receivable = d("98765432109.78");
    full.InvoiceNumber = QStringLiteral("F-1");
    full.Remark = QStringLiteral("备注");
    full.Lines = {{QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"), d("1.005"), d("-3"), d("-3.02"),
                   QStringLiteral("x")},
                  {QStringLiteral("螺母"), QString(""), QString(""), d("0"), d("0.01"), d("0"), QString("")}};

    struct Case
    {
        const char *what;
        QStringList hidden; // captions of line columns the grid does not show
        QStringList shown;  // expected cells of the first row
    };
    const Case cases[] = {
        {"every column", {}, {"螺丝", "M6", "个", "1.005", "-3.00", "-3.02", "x"}},
        {"without model and remark", {"型号规格", "备注"}, {"螺丝", "个", "1.005", "-3.00", "-3.02"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TCols_yq cbzd;
        SonHuoDanCbzdSetPro(cbzd);
        TColinfos_yq cols;
        for (const TColInfo_yq &col : StrGrdColumns(cbzd))
            if (!c.hidden.contains(col.CxXsm))
                cols.append(col);
        const TLineColumns lie = FindLineColumns(cols);
        const QVector<TLineRow> rows = EntryRows(full, cols, lie);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0], c.shown);
        const TNoteHeader zb = EntryHeader(full, XtszInfo.JinEXiaoSu);
        EXPECT_EQ(zb.Ysfy, "-2.50");
        DeliveryNote expected = full;
        // A column the grid does not show gives no text, as the save of a typed note stores it.
        for (NoteLine &line : expected.Lines) {
            if (lie.XhGg < 0)
                line.Model = QString();
            if (lie.Bz < 0)
                line.Remark = QString();
        }
        EXPECT_EQ(NoteFromEntry(zb, rows, lie, XtszInfo.JinEXiaoSu), expected);
    }

    // Finer than the places shown: the note is shown, and saved again, as the places say.
    DeliveryNote fine;
    fine.Freight = d("2.675");
    fine.Lines = {{QStringLiteral("螺丝"), {}, {}, d("1.0005"), d("2.675"), d("2.6754"), {}}};
    Lines l;
    const QVector<TLineRow> rows = EntryRows(fine, l.cols, l.lie);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], QStringList({"螺丝", "", "", "1.001", "2.68", "2.68", ""}));
    EXPECT_EQ(EntryHeader(fine, 2).Ysfy, "2.68");
    XtszInfo = saved;
}

TEST(NoteEditing, SaveErrorsMapToMessages)
{
    const struct
    {
        const char *reason, *message;
    } cases[] = {
        {"violation of FOREIGN KEY constraint \"FK_SHDZB_JSR_YGZL\" on table \"SHDZB\"", "经手人不存在！"},
        {"violation of FOREIGN KEY constraint \"FK_SHDZB_KHMC_WLDW\" on table \"SHDZB\"",
         "往来单位不存在！请检查客户名称或者承运单位是否在往来单位资料中存在！"},
        // Both tables named: the handler wins.
        {"violation of FOREIGN KEY constraint \"FK_WLDW\" on table \"YGZL\"", "经手人不存在！"},
        {"violation of FOREIGN KEY constraint \"FK_SHDCB_LSH_SHDZB\"",
         "保存到数据库失败！violation of foreign key constraint \"fk_shdcb_lsh_shdzb\""},
        {"violation of PRIMARY or UNIQUE KEY constraint \"UQ_SHDZB_DJBH\" on table \"SHDZB\"", "单据编号重复！"},
        {"arithmetic exception, numeric overflow", "保存到数据库失败！arithmetic exception, numeric overflow"},
        {"此单据已审核，如需修改请先反审本单！", "保存到数据库失败！此单据已审核，如需修改请先反审本单！"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteSaveError(QString::fromUtf8(c.reason)), QString::fromUtf8(c.message)) << c.reason;
}

TEST(NoteEditing, PriceFillChoices)
{
    const QString last = QStringLiteral(
        "select first 1 dj from shdmxst where spmc = 'O''Ring' and xhgg = 'M6' order by ywrq desc, lsh desc");
    const QString customerLast = QStringLiteral(
        "select first 1 dj from shdmxst where spmc = 'O''Ring' and xhgg = 'M6' and khmc = '甲' order by ywrq desc, lsh desc");
    const struct
    {
        int choice;
        const char *khmc;
        TPriceFill::Kind how;
        QString sql;
    } cases[] = {
        {zddjZero, "甲", TPriceFill::Zero, {}},
        {zddjPreset, "甲", TPriceFill::Preset, {}},
        {zddjLast, "", TPriceFill::Query, last},
        {zddjCustomerLast, "甲", TPriceFill::Query, customerLast},
        {zddjCustomerLast, "", TPriceFill::Preset, {}},
    };
    for (const auto &c : cases) {
        const TPriceFill f = PriceFill(c.choice, QStringLiteral("O'Ring"), QStringLiteral("M6"), QString::fromUtf8(c.khmc));
        EXPECT_EQ(f.How, c.how) << c.choice;
        EXPECT_EQ(f.Sql, c.sql) << c.choice;
    }
}

// The statements against a real account set: what is typed comes back exactly.
class NoteEditingDb : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec({QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e1', '张三', 1)"),
              QStringLiteral("insert into wldwzl (id, dwmc) values ('w1', '甲公司')")});
        SonHuoDanZbzdSetPro(zbzd);
    }
    QString save(const TNoteHeader &zb, const QVector<TLineRow> &rows, QString *reason = nullptr)
    {
        const QStringList sqls = NoteSaveSql(NoteFromEntry(zb, rows, l.lie, 2), QStringLiteral("张三"));
        QString lsh, re;
        TCommandInfo cmd;
        cmd.MessageID = Msg::RecordAdded;
        const bool ok = dmDjbcA(*dm, sqls, QStringList{NoteHeaderSql(zbzd, QStringLiteral("shdzbst"), kLshPlaceholder)},
                                    QStringLiteral("shdzbst"), cmd, lsh, re);
        if (reason)
            *reason = re;
        dm->CmdList().Clear();
        return ok ? lsh : QString();
    }
    Lines l;
    TCols_yq zbzd;
};

TEST_F(NoteEditingDb, NamesRoundTripExactly)
{
    // ' % _ and a character outside the basic plane (U+20BB7).
    const QString name = QStringLiteral("O'Brien 100%_") + QString::fromUcs4(U"\U00020BB7") + QStringLiteral("号");
    exec({QStringLiteral("insert into wldwzl (id, dwmc) values ('w2', %1)").arg(QuotedStr(name))});
    TNoteHeader zb = header();
    zb.Khmc = name;
    zb.Bz = name;
    const QString lsh = save(zb, {{name, name, QStringLiteral("个"), QStringLiteral("1.00"), QStringLiteral("2.00"),
                                   QStringLiteral("2.00"), name}});
    ASSERT_FALSE(lsh.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select khmc from shdzb where lsh = ") + QuotedStr(lsh)), name);
    EXPECT_EQ(scalar(QStringLiteral("select bz from shdzb where lsh = ") + QuotedStr(lsh)), name);
    EXPECT_EQ(scalar(QStringLiteral("select spmc from shdcb where lsh = ") + QuotedStr(lsh)), name);
    EXPECT_EQ(scalar(QStringLiteral("select xhgg from shdcb where lsh = ") + QuotedStr(lsh)), name);
}

TEST_F(NoteEditingDb, AThousandLinesSaveAndReadBackInOrder)
{
    QVector<TLineRow> rows;
    for (int i = 1; i <= 1000; ++i)
        rows << TLineRow{QStringLiteral("商品%1").arg(i), QString(), QStringLiteral("个"), QStringLiteral("1.00"),
                            QString::number(i), QString::number(i), QString()};
    TNoteHeader zb = header();
    zb.Khmc = QStringLiteral("甲公司");
    const QString lsh = save(zb, rows);
    ASSERT_FALSE(lsh.isEmpty());
    TCols_yq cbzd;
    SonHuoDanCbzdSetPro(cbzd);
    const TDataPacket lines = query(NoteLinesSql(cbzd, QStringLiteral("shdcb"), lsh));
    ASSERT_EQ(lines.RecordCount(), 1000);
    EXPECT_EQ(lines.Value(0, QStringLiteral("spmc")).toString(), "商品1");
    EXPECT_EQ(lines.Value(999, QStringLiteral("spmc")).toString(), "商品1000");
    EXPECT_EQ(lines.Value(999, QStringLiteral("xh")).toInt(), 1000);
}

TEST_F(NoteEditingDb, MissingHandlerOrCustomerGivesTheMappedMessage)
{
    TNoteHeader zb = header();
    zb.Khmc = QStringLiteral("甲公司");
    zb.Jsr = QStringLiteral("无此人");
    const QVector<TLineRow> rows{Lines::row(QStringLiteral("螺丝"), QStringLiteral("1"), QStringLiteral("1"),
                                               QStringLiteral("1"))};
    QString reason;
    EXPECT_TRUE(save(zb, rows, &reason).isEmpty());
    EXPECT_EQ(NoteSaveError(reason), "经手人不存在！");

    // Partners are not remembered: an unknown customer is refused.
    exec({QStringLiteral("insert into xtsz (djxsw, slxsw, jexsw, zdjxsp, zdjxyg, zdjxwldw) values (2, 2, 2, 1, 0, 0)")});
    zb.Jsr = QStringLiteral("张三");
    zb.Khmc = QStringLiteral("乙公司");
    EXPECT_TRUE(save(zb, rows, &reason).isEmpty());
    EXPECT_EQ(NoteSaveError(reason), "往来单位不存在！请检查客户名称或者承运单位是否在往来单位资料中存在！");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdzb")), "0");
}

TEST_F(NoteEditingDb, LastPriceQueries)
{
    TNoteHeader zb = header();
    zb.Khmc = QStringLiteral("甲公司");
    exec({QStringLiteral("insert into wldwzl (id, dwmc) values ('w3', '乙公司')")});
    const auto line = [](const char *price) {
        return QVector<TLineRow>{{QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"),
                                     QString::fromLatin1(price), QStringLiteral("1"), QString::fromLatin1(price), {}}};
    };
    zb.Ywrq = QDate(2011, 3, 1);
    ASSERT_FALSE(save(zb, line("1.10")).isEmpty());
    zb.Ywrq = QDate(2011, 3, 3);
    zb.Khmc = QStringLiteral("乙公司");
    ASSERT_FALSE(save(zb, line("1.30")).isEmpty());
    zb.Ywrq = QDate(2011, 3, 2);
    zb.Khmc = QStringLiteral("甲公司");
    ASSERT_FALSE(save(zb, line("1.20")).isEmpty());

    const auto price = [this](int choice, const char *khmc, const char *xhgg = "M6") {
        const TPriceFill f = PriceFill(choice, QStringLiteral("螺丝"), QString::fromLatin1(xhgg), QString::fromUtf8(khmc));
        return f.How == TPriceFill::Query ? NumberOrZero(scalar(f.Sql)).toString() : QStringLiteral("-");
    };
    EXPECT_EQ(price(zddjLast, ""), "1.3");              // the latest business date, any customer
    EXPECT_EQ(price(zddjCustomerLast, "甲公司"), "1.2"); // this customer's latest
    EXPECT_EQ(price(zddjCustomerLast, "丙"), "0");       // never sold to: 0
    EXPECT_EQ(price(zddjLast, "", "M8"), "0");           // another model
}

// A note saved through its value and read back is the same value, new and changed alike.
TEST_F(NoteEditingDb, NotesRoundTripThroughSaveAndRead)
{
    const QString odd = QStringLiteral("O'Brien 100%_") + QString::fromUcs4(U"\U00020BB7");
    const auto d = [](const char *text) { return *Decimal::parse(QString::fromLatin1(text)); };
    DeliveryNote full;
    full.Number = QStringLiteral("typed, replaced by the rule");
    full.Date = QDate(2011, 12, 31);
    full.OrderNumber = QStringLiteral("D-1");
    full.Customer = odd;
    full.Consignee = QStringLiteral("王五");
    full.ConsigneePhone = QStringLiteral("123");
    full.ConsigneeAddress = QStringLiteral("北京");
    full.Handler = QStringLiteral("张三");
    full.Carrier = QStringLiteral("快运");
    full.CarrierContact = QStringLiteral("赵六");
    full.CarrierPhone = QStringLiteral("456");
    full.WaybillNumber = QStringLiteral("Y-9");
    // Values a double cannot hold exactly, the largest the reads keep exact, and negatives.
    full.Freight = d("2.675");
    full.Amount = d("98765432109.8765");
    full.Received = d("-0.0001");
    full.Discount = d("0.1");
    full.Receivable = d("98765432109.7765");
    full.InvoiceNumber = QStringLiteral("F-1");
    // What a new note's save replaces in its statements, typed by the user, is kept as typed.
    const QString placeholders = QStringLiteral("||L|S|H||/||D|J|B|H||");
    full.Remark = odd + placeholders;
    full.Lines = {{odd, odd, QStringLiteral("个"), d("1.005"), d("2.675"), d("2.6884"), placeholders},
                  {QStringLiteral("螺母"), QString(), QString(), d("-3"), d("0.0001"), Decimal(), QString()}};
    DeliveryNote bare; // what an opening balance is: no lines, nothing but the customer and handler
    bare.Date = QDate(2000, 1, 1);
    bare.Customer = QStringLiteral("甲公司");
    bare.Handler = QStringLiteral("张三");

    User.Name = QStringLiteral("李四");
    TCols_yq cbzd;
    for (const DeliveryNote &original : {full, bare}) {
        DeliveryNote note = original;
        QString reason;
        TCommandInfo cmd;
        cmd.MessageID = Msg::RecordAdded;
        ASSERT_TRUE(SaveNote(*dm, note, std::nullopt, QStringLiteral("shdzbst"), cmd, reason)) << reason.toStdString();
        ASSERT_FALSE(note.Lsh.isEmpty());
        EXPECT_NE(note.Number, original.Number); // numbered by the rule
        EXPECT_EQ(scalar(QStringLiteral("select djbh from shdzb where lsh = ") + QuotedStr(note.Lsh)), note.Number);

        const auto readBack = [&](const DeliveryNote &expected) {
            DeliveryNote read;
            bool found = false;
            ASSERT_TRUE(ReadNote(dm->SqlConZt(), expected.Lsh, read, found, reason)) << reason.toStdString();
            ASSERT_TRUE(found);
            EXPECT_EQ(read.Operator, QStringLiteral("李四"));
            EXPECT_TRUE(read.Entered.isValid());
            EXPECT_TRUE(read.Valid);
            EXPECT_FALSE(read.Audited);
            // What the database keeps is not the save's to compare.
            DeliveryNote written = read;
            written.Entered = expected.Entered;
            written.Operator = expected.Operator;
            EXPECT_EQ(written, expected);
            EXPECT_EQ(written.Lines, expected.Lines);
        };
        readBack(note);

        // Changed: a header field, a line dropped, one added, one moved.
        note.Remark = QStringLiteral("改");
        note.Freight = d("-7.5");
        note.Lines.prepend({QStringLiteral("垫片"), QStringLiteral("M8"), QStringLiteral("包"), d("0.5"), d("4"), d("2"), {}});
        if (note.Lines.size() > 2)
            note.Lines.removeLast();
        const QString lsh = note.Lsh;
        cmd.MessageID = Msg::RecordChanged;
        ASSERT_TRUE(SaveNote(*dm, note, std::nullopt, QStringLiteral("shdzbst"), cmd, reason)) << reason.toStdString();
        EXPECT_EQ(note.Lsh, lsh);
        readBack(note);
    }
    dm->CmdList().Clear();

    DeliveryNote none;
    bool found = true;
    QString reason;
    EXPECT_TRUE(ReadNote(dm->SqlConZt(), QStringLiteral("no such note"), none, found, reason));
    EXPECT_FALSE(found);
    EXPECT_TRUE(none.Lsh.isEmpty());
}

} // namespace
