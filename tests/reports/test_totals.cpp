/*
 * Drives a sales account set through random note operations and checks that every statistic built
 * by StatisticStatement returns the same rows as the StatisticSql it replaces, for random,
 * whole-year, whole-month and fixed ragged periods. The Totals fixture holds a seeded generator,
 * the list of live note numbers and three counters: statements that are not slow, statements that
 * read yearly product rows, and statements that subtract. The first test calls operate() and
 * compareAll() in batches, with FoldTotals run between some of them. Further tests cover the
 * upgrade refilling removed totals, the rebuild's permission check and question, and conditions
 * that fall back to the plain statement.
 */
#include "AccountSetFixture.h"
#include "SalesData.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "data/SchemaVersion.h"
#include "data/Totals.h"
#include "documents/NoteWrites.h"
#include "documents/NoteList.h"
#include "documents/PiLiangJieZang.h"
#include "reports/Statistics.h"
#include "reports/Conditions.h"
#include "data/User.h"

#include <QProcess>

#include <random>

namespace {

// Table name passed to the audit, void, delete, received, discount and settlement calls; change()
// writes to the same table by name in its own SQL.
const QString Zb = QStringLiteral("shdzb");

// Every row of a packet, every value as text (decimals exactly), with the field names first.
QStringList Rows(const TDataPacket &p)
{
    QStringList out;
    // The first entry is the lowercased field names joined by spaces, so two packets compare equal
    // only if their columns carry the same names in the same order, whatever their case.
    QStringList names;
    for (const TFieldDef_yq &f : p.Fields())
        names << f.Name.toLower();
    out << names.join(u' ');
    for (int r = 0; r < p.RecordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < p.Fields().size(); ++c) {
            const QVariant v = p.Rows()[r][c];
            // Null and invalid values print as <null> so they never match an empty string, and
            // dates use the locale-free ISO form.
            if (v.isNull() || !v.isValid())
                cells << QStringLiteral("<null>");
            else if (v.userType() == qMetaTypeId<Decimal>())
                cells << v.value<Decimal>().toString();
            else if (v.userType() == QMetaType::QDate)
                cells << v.toDate().toString(Qt::ISODate);
            else
                cells << v.toString();
        }
        // A row of a null, the text abc and a date becomes "<null>|abc|2025-03-01".
        out << cells.join(u'|');
    }
    return out;
}

// Random note operations, all of them through the statements the program writes, and every
// statistic compared with the statement it replaces after each batch.
class Totals : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // Thousands of commits: without waiting for the disk on each (the books are thrown away).
        dm->CloseSqlConZt();
        // The connection is closed just before this so gfix can change the file's write mode; a
        // nonzero exit stops the test before any operation runs.
        ASSERT_EQ(QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("sysdba"),
                                                            QStringLiteral("-write"), QStringLiteral("async"), dataFile}),
                  0);
        QString reason;
        ASSERT_TRUE(dm->OpenSqlConZt(dataFile, &reason)) << reason.toStdString();
        User.Name = QStringLiteral("默认员工");
        // All 42 permission characters are '1'; the permission test later clears the third one to
        // see a refusal.
        User.QuanXian = QString(42, u'1');
        // Adds the handlers through the program's employee statement before any note names them.
        exec(sales::EmployeeSql(Handlers));
    }

    // Uniform index from 0 to size-1; callers pass non-empty vectors, and note() checks for
    // emptiness before picking.
    template <class T>
    const T &pick(const QVector<T> &from)
    {
        return from[std::uniform_int_distribution<int>(0, int(from.size()) - 1)(rng)];
    }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    // From 2024-11-20 to 2026-02-10 daysTo is 447, so the offset runs 0..447 and both ends can be
    // drawn.
    QDate day() { return First.addDays(between(0, First.daysTo(Last))); }
    // Quarter steps with two decimals: amount(-20, 80) gives -5.00 to 20.00, so a draw of 7
    // becomes 1.75 and a draw of -3 becomes -0.75.
    QString amount(int low, int high) { return QString::number(between(low, high) / 4.0, 'f', 2); }

    QVector<sales::Line> lines()
    {
        QVector<sales::Line> out;
        // Zero to four lines, so a note may have none.
        for (int i = between(0, 4); i > 0; --i) {
            const auto &[spmc, xhgg] = pick(Products);
            // Returns are negative; a line may leave quantity or amount empty.
            const bool nullQuantity = chance(3), nullAmount = chance(3);
            // The text null goes unquoted into the insert in change(), where it stores a SQL NULL
            // rather than a string.
            out.append({spmc, xhgg, nullQuantity ? QStringLiteral("null") : amount(-20, 80),
                        nullAmount ? QStringLiteral("null") : amount(-200, 900)});
        }
        return out;
    }

    QString note()
    {
        // An empty result makes operate() save a new note instead of touching an existing one.
        return notes.isEmpty() ? QString() : pick(notes);
    }

    void saveNew()
    {
        // serial is incremented first, so note numbers start at 1 and never repeat within a test.
        sales::Note n = sales::MakeNote(QString::number(++serial), day(), pick(Customers), pick(Handlers), lines());
        n.djje = amount(0, 2000);
        n.yhje = amount(0, 100);
        // About three notes in ten leave yisje empty.
        n.yisje = chance(30) ? QString() : amount(0, 2000);
        n.ysfy = amount(0, 40);
        exec(sales::NoteSql(n));
        // Only saved notes enter the list that later operations pick from.
        notes << n.lsh;
    }

    // As the editor saves a change: the header, then the lines replaced.
    void change(const QString &lsh)
    {
        // yinsje is recomputed in the same update from the new djje less the stored yhje; the
        // lines are then deleted and reinserted, numbered from 1.
        QStringList sqls{QStringLiteral("update shdzb set ywrq = %1, khmc = %2, jsr = %3, djje = %4, yinsje = %4 - yhje "
                                        "where lsh = %5")
                             .arg(QuotedStr(SqlDateText(day())), QuotedStr(pick(Customers)), QuotedStr(pick(Handlers)),
                                  amount(0, 2000), QuotedStr(lsh)),
                         QStringLiteral("delete from shdcb where lsh = %1").arg(QuotedStr(lsh))};
        int xh = 0;
        for (const sales::Line &l : lines())
            sqls << QStringLiteral("insert into shdcb (lsh, xh, spmc, xhgg, sl, je) values (%1, %2, %3, %4, %5, %6)")
                        .arg(QuotedStr(lsh)).arg(++xh).arg(QuotedStr(l.spmc), QuotedStr(l.xhgg), l.sl, l.je);
        QString reason;
        // A voided or audited note refuses the change, as the editor would.
        dmDjBcU(*dm, sqls, std::nullopt, lsh, QStringLiteral("shdzbst"), TCommandInfo(), reason);
        // Clears dm's command list so each operation starts with it empty.
        dm->CmdList().Clear();
    }

    void operate()
    {
        const QString lsh = note();
        QString reason;
        // With no live note only case 0 can run; otherwise cases 0–2 give saving a new note three
        // chances in twelve and every other operation one in twelve.
        const int op = lsh.isEmpty() ? 0 : between(0, 11);
        switch (op) {
        case 0: case 1: case 2: saveNew(); break;
        case 3: change(lsh); break;
        case 4: dmDjsh(*dm, std::nullopt, true, TCommandInfo(), Zb, lsh, reason); break;
        case 5: dmDjsh(*dm, std::nullopt, false, TCommandInfo(), Zb, lsh, reason); break;
        case 6: dmDjZfHf(*dm, std::nullopt, chance(50), TCommandInfo(), Zb, lsh, reason); break;
        case 7:
            // The note leaves the live list only when the delete reports success, so a refused
            // delete keeps it pickable.
            if (dmDjSc(*dm, TCommandInfo(), Zb, lsh, reason))
                notes.removeAll(lsh);
            break;
        case 8: exec({NoteReceivedSql(Zb, lsh, amount(0, 2000))}); break;
        case 9: exec({NoteDiscountSql(Zb, lsh, amount(0, 120))}); break;
        case 10: {
            // Two random days ordered so the settlement range is never reversed.
            const QDate a = day(), b = day();
            exec({SettlementSqlByCustomer(Zb, pick(Customers), std::min(a, b), std::max(a, b))});
            break;
        }
        case 11: {
            // A partner renamed renames it in its notes.
            const QString to = chance(50) ? QStringLiteral("甲公司") : QStringLiteral("Beta");
            // The target name is %1 and the old one %2: 甲公司 becomes 甲公司二 and Beta becomes beta2,
            // and the not exists guard skips the rename once a partner already has the new name.
            exec({QStringLiteral("update wldwzl set dwmc = %1 where dwmc = %2 and not exists "
                                 "(select 1 from wldwzl where dwmc = %1)")
                      .arg(QuotedStr(to == QStringLiteral("甲公司") ? QStringLiteral("甲公司二") : QStringLiteral("beta2")),
                           QuotedStr(to))});
            break;
        }
        }
        // Runs after every case, failed calls included.
        dm->CmdList().Clear();
    }

    // Periods whose cheapest reading subtracts: most of a year, most of a month, a year's edges.
    const std::pair<QDate, QDate> RaggedPeriods[6]{
        {{2025, 1, 17}, {2025, 12, 12}}, {{2025, 2, 1}, {2025, 11, 30}}, {{2024, 12, 31}, {2026, 1, 1}},
        {{2025, 3, 2}, {2025, 3, 30}},   {{2025, 3, 12}, {2025, 3, 19}}, {{2025, 1, 1}, {2025, 12, 30}}};

    // A given period fixes both days and, further down, switches off the settlement and audit
    // filters, so ragged periods are compared on dates and names only.
    TConditions conditions(bool wholeYears, const std::pair<QDate, QDate> *period = nullptr)
    {
        TConditions t;
        if (period) {
            t.fromDay = period->first;
            t.toDay = period->second;
        } else if (wholeYears) {
            // Whole years, and whole years with months around them.
            t.fromDay = chance(50) ? QDate(2025, 1, 1) : QDate(2024, 12, 1);
            // Each end may lie a month outside 2025, giving four combinations of whole and padded
            // years.
            t.toDay = chance(50) ? QDate(2025, 12, 31) : QDate(2026, 1, 31);
        } else if (chance(40)) {
            // Whole months, which the totals answer without the lines.
            const QDate a = day(), b = day();
            // Days 2025-03-12 and 2025-01-05 give 2025-01-01 to 2025-03-31.
            t.fromDay = QDate(std::min(a, b).year(), std::min(a, b).month(), 1);
            const QDate e = std::max(a, b);
            t.toDay = QDate(e.year(), e.month(), e.daysInMonth());
        } else {
            // Ordered after shifting, so the period can start up to 20 days before First and end
            // up to 20 days after Last.
            const QDate a = day().addDays(-20), b = day().addDays(20);
            t.fromDay = std::min(a, b);
            t.toDay = std::max(a, b);
        }
        t.bySettlement = chance(30);
        t.settlementText = chance(50) ? QStringLiteral("已结清") : QStringLiteral("未结清");
        t.byAudit = chance(30);
        t.auditText = chance(50) ? QStringLiteral("已审核") : QStringLiteral("未审核");
        const QStringList relations{QStringLiteral("等于"), QStringLiteral("包含"), QStringLiteral("不包含"),
                                    QStringLiteral("不等于")};
        auto name = [&](TNameOrCategory &s, const QVector<QString> &names) {
            // Each name filter is on one time in four; three times in ten its text is only the
            // first character, so partial matches are drawn as well as whole names.
            s.checked = chance(25);
            s.byName = true;
            s.name.relation = relations[between(0, 3)];
            s.name.text = chance(30) ? pick(names).left(1) : pick(names);
        };
        name(t.customer, Customers);
        name(t.handler, Handlers);
        name(t.product, ProductNames);
        t.product.model = {chance(30), relations[between(0, 3)], QStringLiteral("M")};
        if (period)
            t.bySettlement = t.byAudit = false;
        return t;
    }

    // Every statistic for a few random conditions, from the totals and from the lines.
    void compareAll(int batch)
    {
        // Round 0 draws whole years and round 3 takes a ragged period by batch, so twelve batches
        // go through all six periods twice; rounds 1 and 2 are random.
        for (int round = 0; round < 4; ++round) {
            const TConditions t = conditions(round == 0, round == 3 ? &RaggedPeriods[batch % std::size(RaggedPeriods)] : nullptr);
            for (TStatisticKind kind : AllStatisticKinds()) {
                const bool detail = StatisticKindInfo(kind).detail;
                // Detail kinds get line-style conditions for the old statement, the others overall
                // ones.
                const QString old = StatisticSql(kind, ConditionWhere(t, detail ? TConditionStyle::Lines : TConditionStyle::Overall));
                const TStatisticStatement now = StatisticStatement(kind, t);
                answeredByTotals += now.slow ? 0 : 1;
                // These counters only feed the expectations at the end of the first test; wd =
                // tdProductYear marks a read of yearly product rows, and -( marks a subtraction.
                answeredByYears += now.sql.contains(QStringLiteral("wd = %1").arg(tdProductYear)) ? 1 : 0;
                answeredBySubtracting += now.sql.contains(QStringLiteral("-(")) ? 1 : 0;
                // A mismatch returns from compareAll at once, printing the batch, the kind's
                // caption and the new SQL.
                ASSERT_EQ(Rows(query(now.sql)), Rows(query(old)))
                    << "batch " << batch << ", " << StatisticKindInfo(kind).caption.toStdString() << "\n"
                    << now.sql.toStdString();
            }
        }
    }

    // day() draws between these, which reach past 2025 on both sides so year and month edges are
    // crossed.
    const QDate First{2024, 11, 20}, Last{2026, 2, 10};
    // Some names differ only in case (Beta/beta, li/LI, bolt/BOLT, M3/m3), so every comparison
    // includes rows that differ only by case.
    const QVector<QString> Customers{QStringLiteral("甲公司"), QStringLiteral("Beta"), QStringLiteral("beta"),
                                     QStringLiteral("丙商行")};
    const QVector<QString> Handlers{QStringLiteral("张三"), QStringLiteral("li"), QStringLiteral("LI")};
    const QVector<std::pair<QString, QString>> Products{
        {QStringLiteral("扳手"), QStringLiteral("M3")}, {QStringLiteral("扳手"), QStringLiteral("m3")},
        {QStringLiteral("扳手"), QString()},           {QStringLiteral("螺丝"), QStringLiteral("M8")},
        {QStringLiteral("bolt"), QStringLiteral("x")},  {QStringLiteral("BOLT"), QStringLiteral("X")}};
    const QVector<QString> ProductNames{QStringLiteral("扳手"), QStringLiteral("螺丝"), QStringLiteral("bolt")};

    // Fixed seed, so each run draws the same sequence of operations and conditions.
    std::mt19937 rng{20261213};
    QStringList notes;
    int serial = 0;
    int answeredByTotals = 0;
    int answeredByYears = 0; // of them, by the yearly product rows
    int answeredBySubtracting = 0; // of them, reading a longer period less its other days
};

TEST_F(Totals, EveryStatisticEqualsItsStatementThroughRandomNoteOperations)
{
    // Twelve batches of 200 operations, 2400 in all.
    for (int batch = 0; batch < 12; ++batch) {
        for (int i = 0; i < 200; ++i)
            operate();
        // The journal is folded now and then, as opening the set does.
        if (batch % 3 == 1) {
            QString reason;
            ASSERT_TRUE(FoldTotals(dm->SqlConZt(), &reason)) << reason.toStdString();
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from tj_rz")), QStringLiteral("0"));
        }
        compareAll(batch);
        // An ASSERT inside compareAll leaves only that function; this return ends the test.
        if (HasFatalFailure())
            return;
        EXPECT_EQ(scalar(NoteCountSql()), scalar(QStringLiteral("select count(*) from shdzb")));
    }
    // The conditions drawn must have reached the totals, not only the statements they fall back to.
    EXPECT_GT(answeredByTotals, 150);
    EXPECT_GT(answeredByYears, 0);
    EXPECT_GT(answeredBySubtracting, 0);

    // A rebuild from the notes gives the same totals as the upkeep did.
    const QString folded = QStringLiteral("select wd, ywrq, yx, sh, yjq, khmc, jsr, spmc, xhgg, sum(bs), sum(djje), "
                                          "sum(yhje), sum(yinsje), sum(yisje), sum(ysfy), sum(hs), sum(sl), sum(je), "
                                          "sum(csl), sum(cje) from tj_hz group by 1, 2, 3, 4, 5, 6, 7, 8, 9 "
                                          "having sum(bs) <> 0 or sum(hs) <> 0 order by 1, 2, 3, 4, 5, 6, 7, 8, 9");
    QString reason;
    ASSERT_TRUE(FoldTotals(dm->SqlConZt(), &reason)) << reason.toStdString();
    const QStringList kept = Rows(query(folded));
    // Queues a yes for the question the rebuild asks; the permission test shows that a no makes it
    // return false.
    ui->answerQueRen(true);
    ASSERT_TRUE(dmRebuildTotals(*dm));
    EXPECT_EQ(Rows(query(folded)), kept);
}

TEST_F(Totals, BooksOfTheVersionBeforeTheValidTotalsGetThemFromTheUpgrade)
{
    for (int i = 0; i < 300; ++i)
        operate();
    // Books of the version before: no totals of valid notes.
    exec({QStringLiteral("delete from tj_hz where wd >= %1").arg(tdValidCustomerTenDays),
          QStringLiteral("update shd_schema set version = 8")});
    QString reason;
    // Starting from version 8, the upgrade must refill the removed totals and raise the stored
    // version to the newest.
    ASSERT_TRUE(RunUpgradeSteps(dm->SqlConZt(), 8, {}, &reason)) << reason.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select version from shd_schema")), QString::number(NewestSchemaVersion()));
    // More operations after the upgrade check that the upkeep carries on over the refilled totals.
    for (int i = 0; i < 100; ++i)
        operate();
    ASSERT_TRUE(FoldTotals(dm->SqlConZt(), &reason)) << reason.toStdString();
    for (const auto &period : RaggedPeriods) {
        const TConditions t = conditions(false, &period);
        for (TStatisticKind kind : AllStatisticKinds()) {
            const bool detail = StatisticKindInfo(kind).detail;
            EXPECT_EQ(Rows(query(StatisticStatement(kind, t).sql)),
                      Rows(query(StatisticSql(kind, ConditionWhere(t, detail ? TConditionStyle::Lines : TConditionStyle::Overall)))))
                << StatisticKindInfo(kind).caption.toStdString();
        }
    }
}

TEST_F(Totals, TheRebuildChecksThePermissionAndAsks)
{
    // Only the third permission character is '0'.
    User.QuanXian = QString(42, u'1').replace(2, 1, u'0');
    EXPECT_FALSE(dmRebuildTotals(*dm));
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("当前用户没有重建统计数据权限！")});
    User.QuanXian = QString(42, u'1');
    // With the permission back but the question answered no, the rebuild still returns false.
    ui->answerQueRen(false);
    EXPECT_FALSE(dmRebuildTotals(*dm));
}

TEST_F(Totals, ConditionsTheTotalsCannotAnswerFallBackToTheStatement)
{
    TConditions t;
    t.fromDay = QDate(2025, 1, 10);
    t.toDay = QDate(2025, 6, 3);
    // A date range with no other filter is answered without the slow statement.
    EXPECT_FALSE(StatisticStatement(TStatisticKind::MxAnKeHu, t).slow);
    t.customer.checked = true;
    t.customer.name.text = QStringLiteral("甲");
    t.customer.name.relation = QStringLiteral("包含");
    EXPECT_FALSE(StatisticStatement(TStatisticKind::MxAnKeHu, t).slow);
    // With the customer-name filter MxAnKeHu stays fast while MxAnRi and MxAnSangPin become slow.
    EXPECT_TRUE(StatisticStatement(TStatisticKind::MxAnRi, t).slow);
    EXPECT_TRUE(StatisticStatement(TStatisticKind::MxAnSangPin, t).slow);
    // A category instead of a name makes MxAnKeHu slow too.
    t.customer.byName = false;
    t.customer.categoryId = QStringLiteral("W");
    EXPECT_TRUE(StatisticStatement(TStatisticKind::MxAnKeHu, t).slow);
    // A period without a date is the statement's to report, not the totals' to read.
    TConditions undated;
    // Only fromDay is set; toDay keeps its default value.
    undated.fromDay = QDate(2025, 1, 10);
    EXPECT_EQ(StatisticStatement(TStatisticKind::MxAnSangPin, undated).sql,
              StatisticSql(TStatisticKind::MxAnSangPin, ConditionWhere(undated, TConditionStyle::Lines)));
}

} // namespace
