#include "AccountSetFixture.h"

#include "columns/DefaultColInfos.h"
#include "columns/SheetReader.h"
#include "common/Common.h"
#include "data/YqClasses.h"
#include "masterdata/MasterImport.h"
#include "reports/Statistics.h"
#include "reports/Conditions.h"
#include "data/User.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

using Rows = QVector<QStringList>;
using K = TMasterKind;

// Sheet column i feeds field i: rows written in the fields' order.
QVector<int> identity(K kind)
{
    QVector<int> m;
    for (int i = 0; i < ImportFields(kind).size(); ++i)
        m << i;
    return m;
}

TEST(ImportMapping, GuessedFromTheHeaderTexts)
{
    const struct
    {
        K kind;
        QStringList header;
        QMap<QString, int> want; // caption -> sheet column; every other field unmapped
    } cases[] = {
        {K::Products,
         {"商品名称", "型号规格", "单位", "单价", "类别", "备注"},
         {{"商品名称", 0}, {"型号规格", 1}, {"单位", 2}, {"单价", 3}, {"类别", 4}, {"备注", 5}}},
        {K::Products, {"分类", "名称", "规格", "价格", "库存"}, {{"类别", 0}, {"商品名称", 1}, {"型号规格", 2}, {"单价", 3}}},
        // Spaces, required marks and additions to a name do not hide it; an exact name wins.
        {K::Products, {" 商品 名称 *", "单价（元）", "规格型号"}, {{"商品名称", 0}, {"单价", 1}, {"型号规格", 2}}},
        {K::Partners,
         {"客户名称", "联系人", "电话", "地址", "期初欠款", "分类"},
         {{"单位名称", 0}, {"联系人", 1}, {"联系电话", 2}, {"联系地址", 3}, {"期初欠款", 4}, {"类别", 5}}},
        {K::Partners, {"往来单位", "联系电话", "电话"}, {{"单位名称", 0}, {"联系电话", 1}}},
        {K::Employees,
         {"员工姓名", "性别", "出生日期", "入职日期", "手机", "部门"},
         {{"员工姓名", 0}, {"性别", 1}, {"出生日期", 2}, {"入企日期", 3}, {"手机号码", 4}, {"类别", 5}}},
        {K::Employees, {"编号", "", "姓名"}, {{"员工姓名", 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header.join(u'|').toStdString());
        const QVector<int> got = GuessImportMapping(c.kind, c.header);
        const QVector<TImportField> &fields = ImportFields(c.kind);
        for (int f = 0; f < fields.size(); ++f)
            EXPECT_EQ(got[f], c.want.value(fields[f].Caption, -1)) << fields[f].Caption.toStdString();
    }
}

TEST(ImportMapping, CategoryPaths)
{
    EXPECT_EQ(CategoryPath(QStringLiteral("五金/螺丝/十字")), (QStringList{"五金", "螺丝", "十字"}));
    EXPECT_EQ(CategoryPath(QStringLiteral(" 五金 ／ 螺丝\\十字>M4 ")), (QStringList{"五金", "螺丝", "十字", "M4"}));
    EXPECT_EQ(CategoryPath(QStringLiteral("//五金//")), (QStringList{"五金"}));
    EXPECT_TRUE(CategoryPath(QStringLiteral(" / ")).isEmpty());
}

// Every refusal reason, one sheet per case; rows in the fields' order. A row's expected text is
// what its reason must contain ("" for a good row).
TEST(ImportCheck, EveryBadRowIsMarkedWithItsReason)
{
    const QString longName(101, u'长');
    const QString hugeCell(1024 * 1024, u'x');
    const struct
    {
        const char *name;
        K kind;
        Rows rows;
        QStringList want;
    } cases[] = {
        {"empty name", K::Products, {{"", "M4", "盒"}}, {"“商品名称”为空"}},
        {"name too long; 100 characters fit", K::Products, {{longName}, {longName.left(100)}}, {"“商品名称”超过100个字符", ""}},
        {"a 1 MB cell", K::Products, {{hugeCell}}, {"“商品名称”超过100个字符"}},
        {"model too long", K::Products, {{"螺丝", longName}}, {"“型号规格”超过100个字符"}},
        {"the same product twice; another model is another product",
         K::Products,
         {{"螺丝", "M4"}, {"螺丝", "M5"}, {"螺丝", "M4"}},
         {"", "", "与第2行重复"}},
        {"prices", K::Products,
         {{"a", "", "", "十二"}, {"b", "", "", "-1"}, {"c", "", "", "12345678901234567"}, {"d", "", "", "1e3"},
          {"e", "", "", "¥1,234.50"}, {"f", "", "", ""}},
         {"“单价”不是数字", "“单价”超出范围", "“单价”超出范围", "“单价”不是数字", "", ""}},
        {"category name too long", K::Products, {{"a", "", "", "", "五金/十一个字的分类名称啊啊"}}, {"超过10个字符"}},
        {"dates", K::Employees,
         {{"甲", "男", "2023-02-30"}, {"乙", "女", "去年"}, {"丙", "", "2024-02-29", "2020/3/1"}, {"丁", "", "", "1899-12-31"}},
         {"“出生日期”日期不存在", "“出生日期”不是日期", "", "“入企日期”日期不存在"}},
        {"the same partner twice", K::Partners, {{"甲公司"}, {"甲公司"}}, {"", "与第2行重复"}},
        {"opening balance", K::Partners,
         {{"甲", "", "", "", "", "", "", "", "", "", "", "", "欠一百"}, {"乙", "", "", "", "", "", "", "", "", "", "", "", "-50"}},
         {"“期初欠款”不是数字", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TImportPlan plan = CheckImportRows(c.kind, c.rows, 2, identity(c.kind), {});
        ASSERT_EQ(plan.Rows.size(), c.want.size());
        int bad = 0;
        for (int r = 0; r < plan.Rows.size(); ++r) {
            EXPECT_EQ(plan.Rows[r].SheetRow, r + 2);
            if (c.want[r].isEmpty())
                EXPECT_EQ(plan.Rows[r].Error, QString());
            else
                EXPECT_TRUE(plan.Rows[r].Error.contains(c.want[r])) << plan.Rows[r].Error.toStdString();
            bad += !c.want[r].isEmpty();
        }
        EXPECT_EQ(plan.BadRows, bad);
    }

    // Good values come out normalised; blank rows are left out but keep the row numbers.
    const TImportPlan plan = CheckImportRows(K::Employees, {{"丙", "", "2024-2-9"}, {}, {"丁", "", "1990年1月2日"}}, 2,
                                             identity(K::Employees), {});
    ASSERT_EQ(plan.Rows.size(), 2);
    EXPECT_EQ(plan.Rows[0].Values[2], "2024-02-09");
    EXPECT_EQ(plan.Rows[1].SheetRow, 4);
    EXPECT_EQ(plan.Rows[1].Values[2], "1990-01-02");
    EXPECT_EQ(CheckImportRows(K::Products, {{"e", "", "", "¥1,234.50"}}, 2, identity(K::Products), {}).Rows[0].Values[3],
              "1234.5");
    // An opening balance is kept to the amount places: one that rounds to nothing makes no note.
    ResetGlobals();
    const TImportPlan tiny = CheckImportRows(K::Partners, {{"甲", "", "", "", "", "", "", "", "", "", "", "", "0.004"}}, 2,
                                             identity(K::Partners), {});
    EXPECT_EQ(tiny.Rows[0].Values[12], "0");
    EXPECT_FALSE(tiny.HasOpeningBalances());
}

class MasterImport : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec({QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e0', '张三', 1)")});
        User.Name = QStringLiteral("张三");
    }

    // A sheet read and checked as the dialog does it: the first row is the header.
    TImportPlan plan(K kind, const QString &file)
    {
        QVector<TSheet> sheets;
        QString message;
        EXPECT_TRUE(ReadSheets(file, sheets, message)) << message.toStdString();
        const Rows rows = sheets.value(0).Rows;
        TExistingRecords existing;
        EXPECT_TRUE(ReadExistingRecords(*dm, kind, existing));
        return CheckImportRows(kind, rows.mid(1), 2, GuessImportMapping(kind, rows.value(0)), existing);
    }
    QString csv(const QString &text, const char *encoding = "UTF-8")
    {
        QStringEncoder enc(encoding);
        QFile f(dir.filePath(QStringLiteral("sheet.csv")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(enc(text));
        return f.fileName();
    }
    bool run(const TImportPlan &p, TImportResult &result, QString &reason, TImportOptions options = {},
             const TImportProgress &progress = {})
    {
        return RunImport(*dm, p, options, User.Name, 7, progress, result, reason);
    }
    int count(const QString &sql) { return scalar(sql).toInt(); }

    QTemporaryDir dir;
};

TEST_F(MasterImport, ProductsFindOrMakeTheirCategoriesAndSkipOrUpdateWhatExists)
{
    exec({QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('A', '五金', null, 1)"),
          QStringLiteral("insert into spzl (id, spmc, xhgg, dw, dj, bz, lbbh) values ('old', '扳手', '', '把', 5, '旧', 'A')")});
    // A GB18030 file, as Chinese Excel saves CSV; no unit or remark column.
    const QString file = csv(QStringLiteral("商品名称,型号规格,单价,类别\n"
                                            "十字螺丝,M4,12.5,五金/螺丝/十字\n"
                                            "一字螺丝,M4,11,五金/螺丝/一字\n"
                                            "扳手,,8,工具\n"),
                             "GB18030");
    TImportPlan p = plan(K::Products, file);
    ASSERT_EQ(p.BadRows, 0);
    EXPECT_EQ(p.ExistingRows, 1);

    TImportResult result;
    QString reason;
    ASSERT_TRUE(run(p, result, reason)) << reason.toStdString();
    EXPECT_EQ(result.Added, 2);
    EXPECT_EQ(result.Skipped, 1);
    EXPECT_EQ(result.Categories, 4); // 螺丝, 十字, 一字, 工具; 五金 was there
    EXPECT_EQ(scalar("select dj from spzl where id = 'old'").toDouble(), 5);
    // The path hangs under the existing top category, each level one deeper.
    EXPECT_EQ(scalar("select count(*) from spfl where lbmc = '五金'"), "1");
    EXPECT_EQ(scalar("select f.cc from spfl f join spfl p on p.lbbh = f.flbh where f.lbmc = '螺丝' and p.lbbh = 'A'"),
              "2");
    EXPECT_EQ(scalar("select f.cc from spzl s join spfl f on f.lbbh = s.lbbh join spfl p on p.lbbh = f.flbh "
                     "where s.spmc = '十字螺丝' and f.lbmc = '十字' and p.lbmc = '螺丝'"),
              "3");
    EXPECT_EQ(scalar("select dj from spzl where spmc = '十字螺丝'").toDouble(), 12.5);

    // The lists hear of it once, with the table and its category table.
    TCommandInfo cmd;
    ASSERT_TRUE(dm->CmdList().First(cmd));
    EXPECT_EQ(cmd.MessageID, Msg::RecordsImported);
    EXPECT_EQ(cmd.Par1.toString(), "spzl");
    EXPECT_EQ(cmd.Par2.toString(), "spfl");
    EXPECT_EQ(cmd.CtrlFormHandle, 7u);
    EXPECT_EQ(dm->CmdList().CommandCount(), 1);

    // Again, updating: only the columns the sheet has change; the categories are found again.
    p = plan(K::Products, file);
    EXPECT_EQ(p.ExistingRows, 3);
    TImportOptions update;
    update.UpdateExisting = true;
    ASSERT_TRUE(run(p, result, reason, update)) << reason.toStdString();
    EXPECT_EQ(result.Updated, 3);
    EXPECT_EQ(result.Added, 0);
    EXPECT_EQ(result.Categories, 0);
    const TDataPacket old = query("select s.dj, s.dw, s.bz, f.lbmc from spzl s join spfl f on f.lbbh = s.lbbh where s.id = 'old'");
    ASSERT_EQ(old.RecordCount(), 1);
    EXPECT_EQ(old.Value(0, "dj").toDouble(), 8);
    EXPECT_EQ(old.Value(0, "dw").toString(), "把");
    EXPECT_EQ(old.Value(0, "bz").toString(), "旧");
    EXPECT_EQ(old.Value(0, "lbmc").toString(), "工具");
    EXPECT_EQ(count("select count(*) from spzl"), 3);
}

TEST_F(MasterImport, AllRowsOrNone)
{
    const QString before = scalar("select count(*) from wldwzl");
    // Cancelled at the last progress report: everything written so far goes.
    TImportPlan p = plan(K::Products, csv(QStringLiteral("名称,分类\n甲,新类\n乙,新类/子类\n")));
    TImportResult result;
    QString reason;
    EXPECT_FALSE(run(p, result, reason, {}, [](int done, int total) { return done < total; }));
    EXPECT_TRUE(reason.contains("取消")) << reason.toStdString();
    EXPECT_EQ(count("select count(*) from spzl"), 0);
    EXPECT_EQ(count("select count(*) from spfl"), 0);

    // A record someone else saved after the check: the database refuses it, the row is named and
    // the rows before it in the same block go too.
    p = plan(K::Products, csv(QStringLiteral("名称,型号规格\n甲,1\n乙,2\n丙,3\n")));
    exec({QStringLiteral("insert into spzl (id, spmc, xhgg) values ('x', '乙', '2')")});
    EXPECT_FALSE(run(p, result, reason));
    EXPECT_EQ(reason, "第3行：数据库中已存在相同记录！");
    EXPECT_EQ(count("select count(*) from spzl"), 1);

    // A plan with a bad row is refused whole.
    p = plan(K::Products, csv(QStringLiteral("名称,单价\n甲,1\n乙,abc\n")));
    EXPECT_FALSE(run(p, result, reason));
    EXPECT_TRUE(reason.contains("有1行数据有误")) << reason.toStdString();
    EXPECT_EQ(count("select count(*) from spzl"), 1);

    // The database refuses a late step (the opening note's handler is no employee): the partners
    // written before it go too.
    p = plan(K::Partners, csv(QStringLiteral("客户名称,期初欠款\n甲公司,0\n乙公司,100\n")));
    ASSERT_EQ(p.BadRows, 0);
    EXPECT_FALSE(RunImport(*dm, p, {}, QStringLiteral("无此人"), 0, {}, result, reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(scalar("select count(*) from wldwzl"), before);
    EXPECT_EQ(count("select count(*) from shdzb"), 0);
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);

    // Nothing to import: a sheet with its header alone, and an empty one.
    for (const QString &text : {QStringLiteral("名称,单价\n"), QString()}) {
        p = plan(K::Products, csv(text));
        EXPECT_TRUE(p.Rows.isEmpty());
        EXPECT_FALSE(run(p, result, reason));
        EXPECT_EQ(reason, "没有可导入的数据！");
    }
}

TEST_F(MasterImport, OpeningBalancesStartTheCustomerStatement)
{
    // A customer with two notes: 100 (30 received) on 2024-03-10 and 50 on 2024-04-01.
    exec({QStringLiteral("insert into wldwzl (id, dwmc) values ('w1', '老客户')"),
          QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, djje, yinsje, yisje, ywrq, ysh) values "
                         "('20240310000000001', 'No.20240310001', '老客户', '张三', 100, 100, 30, '2024-3-10', 1)"),
          QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, djje, yinsje, ywrq) values "
                         "('20240401000000001', 'No.20240401001', '老客户', '张三', 50, 50, '2024-4-1')")});
    const QString file = csv(QStringLiteral("往来单位,联系人,期初欠款\n老客户,王,500\n新客户,李,\"1,200.5\"\n零客户,赵,0\n"));
    TImportPlan p = plan(K::Partners, file);
    ASSERT_EQ(p.BadRows, 0);
    TImportResult result;
    QString reason;
    ASSERT_TRUE(run(p, result, reason)) << reason.toStdString();
    EXPECT_EQ(result.Added, 2);
    EXPECT_EQ(result.Skipped, 1);
    EXPECT_EQ(result.OpeningNotes, 2);

    // One audited note per non-zero balance, the day before the first note, marked as opening.
    const TDataPacket notes = query("select khmc, djbh, bz, ywrq, djje, yinsje, yisje, ysh, sh, jsr from shdzb "
                                    "where bz = '期初欠款' order by khmc");
    ASSERT_EQ(notes.RecordCount(), 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_TRUE(notes.Value(r, "djbh").toString().startsWith("QC")) << notes.Value(r, "djbh").toString().toStdString();
        EXPECT_EQ(notes.Value(r, "ywrq").toDate(), QDate(2024, 3, 9));
        EXPECT_EQ(notes.Value(r, "ysh").toInt(), 1);
        EXPECT_EQ(notes.Value(r, "sh").toString(), "张三");
        EXPECT_EQ(notes.Value(r, "yisje").toDouble(), 0);
    }
    EXPECT_NE(notes.Value(0, "djbh"), notes.Value(1, "djbh"));
    // Each note the import made is in the change log as imported.
    EXPECT_EQ(scalar("select count(*) from shd_note_log l join shdzb z on z.lsh = l.note_key and z.djbh = l.note_number "
                     "where l.operation = 'import' and z.bz = '期初欠款'"),
              "2");
    // What the window offers next is still the day before the first real note.
    QDate offered;
    ASSERT_TRUE(ReadDefaultOpeningDate(*dm, offered));
    EXPECT_EQ(offered, QDate(2024, 3, 9));
    EXPECT_EQ(notes.Value(0, "khmc").toString(), "新客户");
    EXPECT_EQ(notes.Value(0, "yinsje").toDouble(), 1200.5);
    EXPECT_EQ(notes.Value(1, "djje").toDouble(), 500);
    // The partner list and the note list both hear of it.
    TCommandInfo cmd;
    ASSERT_TRUE(dm->CmdList().First(cmd));
    EXPECT_EQ(cmd.Par1.toString(), "wldwzl");
    dm->CmdList().DelFirstCommand();
    ASSERT_TRUE(dm->CmdList().First(cmd));
    EXPECT_EQ(cmd.MessageID, Msg::RecordsImported);
    EXPECT_EQ(cmd.Par1.toString(), "shdzbst");
    EXPECT_EQ(cmd.Par2.toInt(), 2024);

    // The customer's statement of the year, in date order, runs from the opening balance.
    TConditions t;
    t.fromDay = QDate(2024, 1, 1);
    t.toDay = QDate(2024, 12, 31);
    t.customer.checked = true;
    t.customer.name.text = QStringLiteral("老客户");
    TCols_yq cols;
    SonHuoDanZbzdSetPro(cols);
    cols.SortField = QStringLiteral("YWRQ");
    cols.SortValue = QStringLiteral("asc");
    const TDataPacket statement = query(ReconciliationSql(cols, QStringLiteral("shdzbst"), ConditionWhere(t, TConditionStyle::Notes)));
    ASSERT_EQ(statement.RecordCount(), 3);
    EXPECT_EQ(statement.Value(0, "bz").toString(), "期初欠款");
    double running = 0;
    QVector<double> balances;
    for (int r = 0; r < statement.RecordCount(); ++r)
        balances << (running += statement.Value(r, "ysye").toDouble());
    EXPECT_EQ(balances, (QVector<double>{500, 570, 620}));

    // The same file again: a second opening balance for a partner is refused; a date the user
    // picks is the date of the next.
    p = plan(K::Partners, file);
    EXPECT_EQ(p.BadRows, 2);
    EXPECT_TRUE(p.Rows[0].Error.contains("已有期初欠款单"));
    p = plan(K::Partners, csv(QStringLiteral("客户名称,期初欠款\n第三家,-20\n")));
    TImportOptions options;
    options.OpeningDate = QDate(2023, 12, 31);
    ASSERT_TRUE(run(p, result, reason, options)) << reason.toStdString();
    EXPECT_EQ(scalar("select ywrq from shdzb where khmc = '第三家'"), "2023-12-31");
    EXPECT_EQ(scalar("select yinsje from shdzb where khmc = '第三家'").toDouble(), -20);
}

TEST_F(MasterImport, EmployeesWithTheirDatesAndDepartments)
{
    TImportPlan p = plan(K::Employees, csv(QStringLiteral("姓名,性别,出生日期,入职日期,部门\n"
                                                          "张伟,男,1988-05-12,2020/3/1,门店/销售部\n"
                                                          "刘洋,女,,,\n")));
    ASSERT_EQ(p.BadRows, 0);
    TImportResult result;
    QString reason;
    ASSERT_TRUE(run(p, result, reason)) << reason.toStdString();
    const TDataPacket e = query("select y.xb, y.csrq, y.rqrq, f.lbmc from ygzl y left join ygfl f on f.lbbh = y.lbbh "
                                "where y.ygxm in ('张伟', '刘洋') order by y.ygxm desc");
    ASSERT_EQ(e.RecordCount(), 2);
    EXPECT_EQ(e.Value(0, "csrq").toDate(), QDate(1988, 5, 12));
    EXPECT_EQ(e.Value(0, "rqrq").toDate(), QDate(2020, 3, 1));
    EXPECT_EQ(e.Value(0, "lbmc").toString(), "销售部");
    EXPECT_TRUE(e.Value(1, "csrq").isNull());
    EXPECT_TRUE(e.Value(1, "lbmc").isNull());
}

// The template of each kind reads back as a sheet the import takes whole.
TEST_F(MasterImport, TemplatesImportAsTheyAre)
{
    for (K kind : {K::Products, K::Partners, K::Employees}) {
        SCOPED_TRACE(MasterKindInfo(kind).Title.toStdString());
        const QString file = dir.filePath(MasterKindInfo(kind).Title + QStringLiteral(".xlsx"));
        QString reason;
        ASSERT_TRUE(SaveImportTemplate(kind, file, reason)) << reason.toStdString();
        QVector<TSheet> sheets;
        ASSERT_TRUE(ReadSheets(file, sheets, reason)) << reason.toStdString();
        ASSERT_EQ(sheets.size(), 1);
        ASSERT_EQ(sheets[0].Rows.size(), 3);
        EXPECT_EQ(sheets[0].Rows[0], ImportTemplateHeader(kind));
        EXPECT_EQ(GuessImportMapping(kind, sheets[0].Rows[0]), identity(kind));
        const TImportPlan p = plan(kind, file);
        EXPECT_EQ(p.Rows.size(), 2);
        EXPECT_EQ(p.BadRows, 0);
        TImportResult result;
        ASSERT_TRUE(run(p, result, reason)) << reason.toStdString();
        EXPECT_EQ(result.Added, 2);
    }
    EXPECT_EQ(scalar("select dj from spzl where spmc = '十字螺丝'").toDouble(), 12.5);
    EXPECT_EQ(count("select count(*) from shdzb where bz = '期初欠款'"), 1);
}

} // namespace
