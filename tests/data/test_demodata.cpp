#include "AccountSetFixture.h"
#include "ProgramFolderFixture.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "data/DemoData.h"
#include "data/YqClasses.h"
#include "data/AccountSets.h"
#include "documents/Numbering.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

class DemoFill : public AccountSetFixture
{
protected:
    int count(const QString &sql) { return scalar(sql).toInt(); }
    // Triggers and indices of the note tables that are off (a bulk load switches some off meanwhile).
    int switchedOff()
    {
        return count("select count(*) from rdb$triggers where rdb$relation_name in ('SHDZB', 'SHDCB') "
                     "and rdb$trigger_inactive = 1")
               + count("select count(*) from rdb$indices where rdb$relation_name in ('SHDZB', 'SHDCB') "
                       "and rdb$index_inactive = 1");
    }
    int totalNotes() { return count("select sum(bs) from (select bs from tj_hz where wd = 0 union all select bs from tj_rz)"); }
};

} // namespace

TEST_F(DemoFill, BooksHoldWhatTheVolumeAsksForAndAddUp)
{
    TDemoVolume v;
    v.products = 120;
    v.partners = 40;
    v.employees = 8;
    v.notes = 900;
    v.firstDay = QDate(2024, 1, 1);
    v.lastDay = QDate(2024, 12, 31);
    QString reason;
    QList<int> progress;
    ASSERT_TRUE(FillDemoData(dm->SqlConZt(), v, &reason, [&](int done, int total) {
        EXPECT_EQ(total, 900);
        progress << done;
    })) << reason.toStdString();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 900);

    // Master data, every record filed under a category; carriers and suppliers among the partners.
    EXPECT_EQ(count("select count(*) from spzl"), 120);
    EXPECT_EQ(count("select count(*) from wldwzl"), 40);
    EXPECT_EQ(count("select count(*) from ygzl"), 8);
    for (const char *t : {"spzl", "wldwzl", "ygzl"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where lbbh is null").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(count("select count(*) from spzl where id not similar to '[0-9]{17}'"), 0);
    EXPECT_GT(count("select count(*) from spfl where flbh is not null"), 8);
    EXPECT_GT(count("select count(*) from wldwzl w join wldwfl f on f.lbbh = w.lbbh where f.lbmc = '物流承运'"), 0);
    EXPECT_FALSE(scalar("select gsm from xtsz").isEmpty());

    // Notes: all in the period, numbered by the shipped rule on their own day, serial numbers of
    // that day; the note adds up to its lines and its discount.
    EXPECT_EQ(count("select count(*) from shdzb"), 900);
    EXPECT_EQ(count("select count(*) from shdzb where ywrq < '2024-1-1' or ywrq > '2024-12-31'"), 0);
    EXPECT_EQ(count("select count(distinct ywrq) from shdzb"), 366);
    EXPECT_EQ(count("select count(*) from shdzb where djbh not similar to 'No.[0-9]{11}' "
                    "or substring(djbh from 4 for 8) <> left(lsh, 8) "
                    "or left(lsh, 8) <> replace(cast(ywrq as varchar(10)), '-', '')"),
              0);
    EXPECT_EQ(count("select count(*) from shdzb z where djje <> (select sum(je) from shdcb c where c.lsh = z.lsh) "
                    "or yinsje <> djje - yhje or yisje > yinsje"),
              0);
    EXPECT_EQ(count("select count(*) from shdcb where je <> dj * sl"), 0);
    // The lines carry their note's date, customer and valid flag for the price history, as the
    // program's own writes leave them, and every customer's products are recorded.
    EXPECT_EQ(count("select count(*) from shdcb c join shdzb z on z.lsh = c.lsh where c.note_date is distinct from z.ywrq "
                    "or c.note_customer is distinct from z.khmc or c.note_valid is distinct from z.yx "
                    "or c.model_key is distinct from coalesce(c.xhgg, '')"),
              0);
    EXPECT_EQ(count("select count(*) from shdcb c where not exists (select 1 from shd_customer_products p "
                    "where p.customer = c.note_customer and p.product = c.spmc and p.model = c.model_key)"),
              0);
    EXPECT_EQ(totalNotes(), 900);
    EXPECT_EQ(switchedOff(), 0);

    // The states a real year has: voids, audits by the operator, open and settled receivables.
    const int voids = count("select count(*) from shdzb where yx = 0");
    EXPECT_GT(voids, 0);
    EXPECT_LT(voids, 90);
    EXPECT_EQ(count("select count(*) from shdzb where yx = 0 and (ysh = 1 or yisje <> 0)"), 0);
    EXPECT_EQ(count("select count(*) from shdzb where ysh = 1 and (sh <> '默认员工' or shsj < lrsj)"), 0);
    EXPECT_GT(count("select count(*) from shdzb where ysh = 0 and yx = 1"), 0);
    EXPECT_GT(count("select count(*) from shdzbst where yjq = 1 and yx = 1"), 300);
    EXPECT_GT(count("select count(*) from shdzbst where yjq = 0 and yx = 1 and yisje > 0"), 0);
    EXPECT_GT(count("select count(*) from shdzb where yhje > 0"), 0);
    EXPECT_GT(count("select count(*) from shdzb where cydw <> '' and ysfy > 0"), 0);
    // Customers buy unevenly: the busiest has several times the notes of the quietest.
    EXPECT_GT(count("select max(n) from (select count(*) n from shdzb group by khmc)"),
              3 * count("select min(n) from (select count(*) n from shdzb group by khmc)"));
}

TEST_F(DemoFill, NotesOfTheProgramGoOnAfterTheFilledOnesToday)
{
    Clock::SetNow([] { return QDateTime(QDate(2025, 3, 14), QTime(20, 0)); });
    TDemoVolume v;
    v.notes = 200;
    v.lastDay = QDate(2025, 3, 14);
    v.firstDay = QDate(2025, 3, 1);
    QString reason;
    ASSERT_TRUE(FillDemoData(dm->SqlConZt(), v, &reason)) << reason.toStdString();
    const QString last = scalar("select max(djbh) from shdzb where ywrq = '2025-3-14'");
    ASSERT_FALSE(last.isEmpty());
    const QString next = dmGetNewBianHao(*dm, QStringLiteral("shdzbst"));
    EXPECT_EQ(next.left(11), QStringLiteral("No.20250314"));
    EXPECT_GT(next, last);
    Clock::SetNow({});
}

TEST_F(DemoFill, ManyNotesADayKeepTheirNumbersApart)
{
    // More notes a day than the rule's three digits hold: the numbers carry on one digit longer.
    TDemoVolume v;
    v.products = 10;
    v.partners = 5;
    v.employees = 2;
    v.notes = 2100;
    v.linesPerNote = 1;
    v.firstDay = v.lastDay = QDate(2025, 1, 2);
    QString reason;
    ASSERT_TRUE(FillDemoData(dm->SqlConZt(), v, &reason)) << reason.toStdString();
    EXPECT_EQ(count("select count(distinct djbh) from shdzb"), 2100);
    EXPECT_EQ(count("select count(distinct lsh) from shdzb"), 2100);
    EXPECT_EQ(scalar("select max(djbh) from shdzb where char_length(djbh) = 15"), QStringLiteral("No.202501022100"));
}

TEST_F(DemoFill, AFailedLoadKeepsItsNotesCountedAndSwitchesEverythingBackOn)
{
    TDemoVolume v;
    v.products = 20;
    v.partners = 10;
    v.employees = 2;
    v.notes = 1200;
    v.firstDay = QDate(2024, 1, 1);
    v.lastDay = QDate(2024, 1, 10);
    // The last day's notes fail, in the third chunk: the two chunks before it stay.
    exec({"create exception e_demo_stop 'stop'",
          "create trigger shdzb_demo_stop for shdzb before insert position 5 as begin "
          "if (new.ywrq = '2024-1-10') then exception e_demo_stop; end"});
    QString reason;
    EXPECT_FALSE(FillDemoData(dm->SqlConZt(), v, &reason));
    EXPECT_TRUE(reason.contains("stop")) << reason.toStdString();
    EXPECT_EQ(switchedOff(), 0);
    EXPECT_EQ(count("select count(*) from shdzb"), 1000);
    EXPECT_EQ(totalNotes(), 1000);

    // The note triggers are on again: a note written now reaches the totals.
    exec({"drop trigger shdzb_demo_stop",
          "insert into shdzb (lsh, djbh, khmc, jsr, ywrq, yx) select first 1 '90000000000000001', 'T1', khmc, jsr, "
          "'2024-1-5', 1 from shdzb"});
    EXPECT_EQ(totalNotes(), 1001);
}

namespace {
using DemoAccountSet = ProgramFolderFixture;
}

TEST_F(DemoAccountSet, IsMadeOnceAndPreselected)
{
    QString reason;
    ASSERT_TRUE(EnsureDemoAccountSet(*dm, &reason)) << reason.toStdString();
    EXPECT_TRUE(ui->tiShi.isEmpty()) << ui->tiShi.join(u'|').toStdString();
    EXPECT_EQ(ReadIniStr("LastZangTao", "LastZangTao", AppInfo.IniFile, QString()), kDemoZtm);
    const TDataPacket row = queryZtLb(QStringLiteral("select ztm, ztdir from ztlb"));
    ASSERT_EQ(row.RecordCount(), 1);
    EXPECT_EQ(row.Value(0, "ztdir").toString(), kDemoZtDir);
    ASSERT_TRUE(dm->OpenSqlConZt(AppInfo.DataPath + kDemoZtDir + "/data.mdb", &reason)) << reason.toStdString();
    QVector<TDataPacket> data;
    ASSERT_TRUE(dm->dmGetSj2({"select count(*) from shdzb", "select count(*) from ygzl where ygxm = '默认员工' and kdl = 1"},
                             data));
    EXPECT_EQ(data[0].Rows()[0][0].toInt(), TDemoVolume().notes);
    EXPECT_EQ(data[1].Rows()[0][0].toInt(), 1);
    dm->CloseSqlConZt();

    // A second start finds it and leaves it as it is.
    WriteIniStr("LastZangTao", "LastZangTao", "别的", AppInfo.IniFile);
    ASSERT_TRUE(EnsureDemoAccountSet(*dm, &reason)) << reason.toStdString();
    EXPECT_EQ(queryZtLb(QStringLiteral("select count(*) from ztlb")).Rows()[0][0].toInt(), 1);
    EXPECT_EQ(ReadIniStr("LastZangTao", "LastZangTao", AppInfo.IniFile, QString()), kDemoZtm);
}
