/*
 * Tests when the account set's index statistics are recomputed in the background, how a truncated
 * database file is reported, which failure texts count as damage, and how background jobs deliver
 * their answers. The fixture grows the notes table in numbered batches, and refreshOnOpen reads
 * back the note count stored at the last recomputation. That count only moves when
 * StatisticsOutdated judges the growth enough, so each check follows an addNotes call.
 */
#include "AccountSetFixture.h"

#include "data/IndexStatistics.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

class IndexStatistics : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        exec({QStringLiteral("insert into wldwzl (id, dwmc) values ('w1', '甲公司')"),
              QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e1', '默认员工', 1)")});
    }
    // Adds n notes after those already there.
    void addNotes(int n)
    {
        // One execute block numbers i from fNotes to fNotes + n - 1. The lpad to 17 digits keeps
        // each lsh unique, and mod 365 spreads the dates over a year: for i = 400, ywrq is 35 days
        // after 2025-01-01.
        exec({QStringLiteral("execute block as declare i integer = %1; begin while (i < %2) do begin "
                             "insert into shdzb (lsh, djbh, khmc, jsr, ywrq) values (lpad(:i, 17, '0'), 'No.' || :i, "
                             "'甲公司', '默认员工', dateadd(mod(:i, 365) day to date '2025-01-01')); i = i + 1; "
                             "end end")
                  .arg(fNotes)
                  .arg(fNotes + n)});
        // Keeps the running total so the next batch continues the numbering instead of repeating
        // keys.
        fNotes += n;
    }
    // What a set opening does, waited for.
    qint64 refreshOnOpen()
    {
        dm->RefreshStatisticsInBackground();
        dm->WaitForBackground();
        // Lets queued events run, so whatever the background job posts back to this thread is
        // handled before the count is read.
        QCoreApplication::processEvents();
        return NotesAtLastStatistics(dm->SqlConZt());
    }

    int fNotes = 0;
};

TEST(StatisticsOutdated, OnceTheNotesGrewByHalfAndAreWorthIt)
{
    // Each case gives the notes now, the notes at the last recomputation and the expected verdict.
    // The table wants at least 1000 notes and growth to one and a half times the last count: 1499
    // against 1000 is short, 1500 is enough, and 980000 needs 1470000.
    const struct
    {
        qint64 now, atLast;
        bool outdated;
    } cases[] = {
        {0, 0, false},       {999, 0, false},        {1000, 0, true},         {1499, 1000, false},
        {1500, 1000, true},  {1000000, 980000, false}, {1470000, 980000, true}, {500, 1000, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StatisticsOutdated(c.now, c.atLast), c.outdated) << c.now << " notes, " << c.atLast << " at the last";
}

TEST_F(IndexStatistics, RefreshedWhenTheNotesGrewByHalfAndNotOtherwise)
{
    // The template was made empty: nothing computed yet, and a few notes do not make it worth it.
    EXPECT_EQ(NotesAtLastStatistics(dm->SqlConZt()), 0);
    addNotes(200);
    EXPECT_EQ(refreshOnOpen(), 0);

    addNotes(1000);
    EXPECT_EQ(refreshOnOpen(), 1200);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rdb$indices where coalesce(rdb$system_flag, 0) = 0 "
                                    "and rdb$relation_name = 'SHDZB' and coalesce(rdb$statistics, 0) = 0")),
              QStringLiteral("0"))
        << "every index of the notes has its statistics";

    addNotes(599);
    // 1799 is one short of 1.5 × 1200 = 1800; the next note reaches it.
    EXPECT_EQ(refreshOnOpen(), 1200) << "grown by less than half";
    addNotes(1);
    EXPECT_EQ(refreshOnOpen(), 1800);
}

TEST_F(IndexStatistics, BooksCutShortAreToldWhenTheSetOpens)
{
    // The notes written after the set was made lie past the end of the file as it was then.
    dm->CloseSqlConZt();
    const qint64 made = QFileInfo(dataFile).size();
    ASSERT_TRUE(dm->OpenSqlConZt(dataFile));
    addNotes(3000);
    dm->CloseSqlConZt();
    ASSERT_GT(QFileInfo(dataFile).size(), made);
    ASSERT_TRUE(QFile::resize(dataFile, made));

    ASSERT_TRUE(dm->OpenSqlConZt(dataFile)) << "the first pages are there: it still opens";
    // Cleared so the only expected message is the one this refresh produces.
    ui->tiShi.clear();
    refreshOnOpen();
    EXPECT_EQ(ui->tiShi, QStringList{DamagedAccountSetText});
}

TEST(DamagedDatabaseReason, TellsDamageFromOtherFailures)
{
    EXPECT_TRUE(IsDamagedDatabaseReason(QStringLiteral(
        "I/O error during \"read\" operation for file \"/x/data.mdb\" - File size is less than expected")));
    EXPECT_TRUE(IsDamagedDatabaseReason(QStringLiteral("database file appears corrupt (/x/data.mdb) - wrong page type")));
    EXPECT_FALSE(IsDamagedDatabaseReason(QStringLiteral("lock conflict on no wait transaction")));
    EXPECT_FALSE(IsDamagedDatabaseReason(QStringLiteral("connection lost to database")));
}

TEST_F(IndexStatistics, BackgroundWorkReportsBackOnlyToAWindowStillThere)
{
    addNotes(3);
    qint64 counted = -1;
    bool late = false;
    auto window = std::make_unique<QObject>();
    dm->RunInBackground(
        [&counted](QSqlDatabase db) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*) from shdzb")) && q.next())
                counted = q.value(0).toLongLong();
        },
        window.get(), [&late] { late = true; });
    dm->WaitForBackground();
    EXPECT_EQ(counted, 3) << "the job has its own connection to the account set";
    // The window is destroyed before events run, so its pending answer must be dropped.
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(late) << "the window went away before its answer came";

    bool done = false;
    // With no window the answer is still delivered, but only once this thread processes events.
    dm->RunInBackground([](QSqlDatabase) {}, nullptr, [&done] { done = true; });
    dm->WaitForBackground();
    EXPECT_FALSE(done) << "the answer comes on the window's thread, when it next looks";
    QCoreApplication::processEvents();
    EXPECT_TRUE(done);
}

} // namespace
