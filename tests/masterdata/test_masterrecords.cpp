/*
 * Tests the SQL text and the messages behind saving and deleting products (spzl), partners
 * (wldwzl) and employees (ygzl), then runs DeleteRecord against a database that AccountSetFixture
 * sets up. The statement builders double single quotes in each quoted value. They write an empty
 * text as '' but an empty date, or an empty category where shown, as null. The price goes in
 * unquoted through PriceText. The failure helpers map a database error text to the message the
 * user is shown. DeleteRecord, once confirmed, deletes the row, reports the outcome and queues a
 * RecordsDeleted command naming the table, the id and the caller's handle.
 */
#include "AccountSetFixture.h"

#include "columns/DefaultColInfos.h"
#include "data/YqClasses.h"
#include "masterdata/MasterRecords.h"
#include "common/Common.h"

namespace {

TEST(RecordSql, StatementsAsTheWindowsWriteThem)
{
    // bz is given as an empty QString and becomes '', while the empty lbbh becomes null. The price
    // text is written without quotes.
    const TSpzlValues sp{QStringLiteral("O'Neil扳手"), QStringLiteral("M3"), QStringLiteral("把"),
                         QStringLiteral("12.50"),      QString(),            QString(),
                         QStringLiteral("BS")};
    const TWldwzlValues dw{QStringLiteral("甲公司"), "k", "z", "s", "l", "d", "c", "a", "e", "b",
                           QStringLiteral("W1"), "j"};
    // The invalid QDate for rqrq becomes null, and csrq is written without padding month or day to
    // two digits.
    const TYgzlValues yg{QStringLiteral("张三"), QStringLiteral("男"), QDate(1980, 3, 5), QDate(), "sf", "sj", "dz",
                         "bz", QString(), "zs"};
    const struct
    {
        QString got, want;
    } cases[] = {
        {SpzlInsertSql("20110101000000001", sp),
         "insert into spzl(Id, spmc, xhgg, dw, dj, bz, lbbh, jm) values ('20110101000000001','O''Neil扳手','M3','把',"
         "12.50,'',null,'BS')"},
        {SpzlUpdateSql("p'1", sp),
         "update spzl set   spmc = 'O''Neil扳手', xhgg = 'M3', dw = '把', dj = 12.50, bz = '', lbbh = null, jm = 'BS' "
         "where id = 'p''1'"},
        {WldwzlInsertSql("w1", dw),
         "insert into wldwzl(id, dwmc, khh, zh, sh, lxr,lxdh, cz, lxdz, dzyx, bz, lbbh, jm) values ('w1','甲公司','k',"
         "'z','s','l','d','c','a','e','b','W1','j')"},
        {WldwzlUpdateSql("w1", dw),
         "update wldwzl set   dwmc = '甲公司', khh = 'k', zh = 'z', sh = 's', lxr = 'l', lxdh = 'd', cz = 'c', "
         "lxdz = 'a', dzyx = 'e', bz = 'b', lbbh = 'W1', jm = 'j' where id = 'w1'"},
        {YgzlInsertSql("e1", yg),
         "insert into ygzl(Id, ygxm, xb, csrq, rqrq, sfzh, sjhm, dzyj, bz, lbbh, jm) values ('e1','张三','男',"
         "'1980-3-5',null,'sf','sj','dz','bz',null,'zs')"},
        {YgzlUpdateSql("e1", yg),
         "update ygzl set   ygxm = '张三', xb = '男', csrq = '1980-3-5', rqrq = null, sfzh = 'sf', sjhm = 'sj', "
         "dzyj = 'dz', bz = 'bz', lbbh = null, jm = 'zs' where id = 'e1'"},
        {RecordDetailSql("fun_spxq", "p'1"), "select * from fun_spxq('p''1','(所有)')"},
        {RecordDeleteSql("ygzl", "e1"), "delete from ygzl where id = 'e1'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.want);

    TCols_yq cols;
    SangPinLbzdSetPro(cols);
    // The refresh query lists the column set's fields in its order with ID appended, restricted to
    // the one id.
    EXPECT_EQ(RecordRefreshSql(cols, "spzl", "p1"),
              "select SPMC,XHGG,DW,DJ,BZ,LBBH,JM,ID from spzl where id = 'p1'");
}

TEST(RecordSql, PriceIsAlwaysANumber)
{
    // PriceText reads its decimal places from the global XtszInfo, so the globals are reset on
    // entry and on exit to keep other tests unaffected.
    ResetGlobals();
    const struct
    {
        int places;
        QString typed, want;
    } cases[] = {
        {2, "12.5", "12.50"}, {2, "2.675", "2.68"}, {2, "abc", "0.00"}, {2, "", "0.00"},
        {2, "-3", "-3.00"},   {0, "7.5", "8"},      {3, " 1.2 ", "1.200"},
    };
    // The rounding follows the decimal text, so 2.675 at two places gives 2.68 and 7.5 at none
    // gives 8. Text that is not a number, including empty text, gives zero in the configured
    // places. Surrounding blanks are trimmed first.
    for (const auto &c : cases) {
        XtszInfo.DanJiaXiaoSu = c.places;
        EXPECT_EQ(PriceText(c.typed), c.want) << c.typed.toStdString();
    }
    // Whatever the field held, the unquoted price cannot carry text into the statement.
    XtszInfo.DanJiaXiaoSu = 2;
    TSpzlValues v;
    v.spmc = "x";
    v.dj = "1;drop table spzl";
    EXPECT_TRUE(SpzlInsertSql("p", v).contains(",0.00,"));
    ResetGlobals();
}

TEST(RecordSql, FailureMessages)
{
    // For saving, a foreign key on the category becomes the missing-category message and a
    // unique-key violation the duplicate message. For deleting, the operator exception gets its
    // own text and any other reason follows a failure prefix. An empty expectation skips that
    // helper for the case.
    const struct
    {
        QString reason, save, del;
    } cases[] = {
        {"数据库操作失败！violation of FOREIGN KEY constraint \"FK_SPZL_LBBH_SPFL\" on table \"SPZL\"",
         "所属分类不存在！", ""},
        {"violation of primary or unique key constraint \"UQ_WLDWZL_DWMC\"", "数据库中已存在相同记录！", ""},
        {"lock conflict", "保存到数据库失败！alock conflict", "删除失败！lock conflict"},
        {"exception 1 CTRLMEMBERCANNOTDELETE CtrlMemberCanNotDelete: employee 张三 is an operator", "",
         "此员工为操作员类型，不能被删除，如果需要删除，请先从操作员管理中删除该员工！"},
    };
    for (const auto &c : cases) {
        if (!c.save.isEmpty()) {
            EXPECT_EQ(RecordSaveFailMessage(c.reason), c.save);
        }
        if (!c.del.isEmpty()) {
            EXPECT_EQ(RecordDeleteFailMessage(c.reason), c.del);
        }
    }
}

class RecordDelete : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // A fatal failure in the base SetUp leaves no database to seed, so the inserts are
        // skipped.
        if (HasFatalFailure())
            return;
        // op has kdl 1; the shdzb row names h1's employee as jsr; e1 has nothing referring to it.
        // The delete tests rely on exactly these three states.
        exec({QStringLiteral("insert into wldwzl (id, dwmc) values ('w1', '甲公司')"),
              QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('op', '管理员甲', 1)"),
              QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('h1', '李四', 0)"),
              QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e1', '王五', 0)"),
              QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, cydw, ywrq, yinsje, yisje) "
                             "values ('n1', 'No.1', '甲公司', '李四', '', '2011-3-10', 100, 100)")});
    }
    // The id is pasted into the text, which is enough for the fixed ids used here.
    int count(const QString &id) { return scalar("select count(*) from ygzl where id = '" + id + "'").toInt(); }
};

TEST_F(RecordDelete, AnOperatorGetsItsOwnMessageOtherRefusalsTheReason)
{
    // Each delete is confirmed first, so the messages come from the database refusal, not from a
    // declined prompt. The 7 is the handle that a successful delete passes on.
    ui->answerQueRen(true);
    EXPECT_FALSE(DeleteRecord("ygzl", "ygzl", "op", 7));
    EXPECT_EQ(ui->tiShi.value(0), "此员工为操作员类型，不能被删除，如果需要删除，请先从操作员管理中删除该员工！");

    ui->answerQueRen(true);
    EXPECT_FALSE(DeleteRecord("ygzl", "ygzl", "h1", 7));
    EXPECT_TRUE(ui->tiShi.value(1).startsWith("删除失败！")) << ui->tiShi.value(1).toStdString();
    EXPECT_TRUE(ui->tiShi.value(1).contains("FOREIGN KEY"));

    // Neither refused delete removed its row or queued a command.
    EXPECT_EQ(count("op") + count("h1"), 2);
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
}

TEST_F(RecordDelete, NoKeepsTheRecordYesDeletesAndTellsTheLists)
{
    // Declining the prompt returns false with no message and no change.
    ui->answerQueRen(false);
    EXPECT_FALSE(DeleteRecord("ygzl", "ygzl", "e1", 7));
    EXPECT_EQ(count("e1"), 1);
    EXPECT_TRUE(ui->tiShi.isEmpty());

    ui->answerQueRen(true);
    EXPECT_TRUE(DeleteRecord("ygzl", "ygzl", "e1", 7));
    EXPECT_EQ(count("e1"), 0);
    EXPECT_EQ(ui->tiShi, QStringList{"删除成功！"});
    // The single queued command names the table in Par1 and the id in Par2, and carries the handle
    // given to DeleteRecord.
    TCommandInfo cmd;
    ASSERT_TRUE(dm->CmdList().First(cmd));
    EXPECT_EQ(cmd.MessageID, Msg::RecordsDeleted);
    EXPECT_EQ(cmd.Par1.toString(), "ygzl");
    EXPECT_EQ(cmd.Par2.toString(), "e1");
    EXPECT_EQ(cmd.CtrlFormHandle, 7u);
}

} // namespace
