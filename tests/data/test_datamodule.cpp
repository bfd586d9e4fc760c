/*
 * Tests the data module through the account-set fixture's `dm` object. They cover reads with
 * `dmGetSj2`, writes with `dmExcSql` and its optional refresh queries, the command queue that
 * `Tick` hands to registered receivers, settings loading, opening connections, and
 * `StatementShape`. Each test checks its outcome from outside: messages collected in `ui->errors`
 * and `ui->tiShi`, lines in the log file, row counts from `scalar`, and what `CmdList` holds
 * afterwards.
 */
#include "AccountSetFixture.h"

#include "data/YqClasses.h"
#include "common/Common.h"
#include "data/User.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Adds to the account-set fixture a reader for the program's log and a builder for category rows,
// both shared by the tests below.
class DataModule : public AccountSetFixture
{
protected:
    // Returns the log's lines in order, split on CRLF with empty pieces dropped; if the log file
    // cannot be opened the result is an empty list, so size checks then fail instead of crashing.
    QStringList log()
    {
        QFile f(AppInfo.LogFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Builds an insert of a top-level category (null `flbh`, `cc` 1); both values go through
    // `QuotedStr`, whose round trip of quotes is checked by
    // `QuotesPercentAndUnderscoreAreStoredIntact`.
    static QString fl(const QString &lbbh, const QString &name)
    {
        return QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values (%1, %2, null, 1)")
            .arg(QuotedStr(lbbh), QuotedStr(name));
    }
};

// Records every command delivered to it.
struct Receiver : TCmdReceiver
{
    // Commands in the order they were delivered to this receiver.
    QVector<TCommandInfo> got;
    // Runs after the command is appended, so `got` already counts a delivery even when the hook
    // throws or unregisters other receivers.
    std::function<void()> onDelivery;
    void ExecuteCmd(const TCommandInfo &cmd) override
    {
        got.append(cmd);
        if (onDelivery)
            onDelivery();
    }
};

TEST_F(DataModule, ReadsAnswerEachQueryAndStopAtTheFirstFailure)
{
    QVector<TDataPacket> data;
    // The select names the column `qz` but the value is looked up as `Qz`, which shows that field
    // names match regardless of case.
    ASSERT_TRUE(dm->dmGetSj2({QStringLiteral("select stm, qz from bhgz")}, data));
    ASSERT_EQ(data.size(), 1);
    EXPECT_EQ(data[0].Value(0, QStringLiteral("Qz")).toString(), QStringLiteral("No."));

    const QStringList sqls{QStringLiteral("select count(*) as jls from spzl"), QStringLiteral("select * from xtsz"),
                           QStringLiteral("select nosuchcolumn from spzl"), QStringLiteral("select * from bhgz")};
    // The third statement fails, so `dmGetSj2` returns false. Packets 0 and 1 keep their results;
    // the failing one and the fourth, which is never run, stay null. One error reaches the user,
    // and two lines reach the log: the error number, then the SQL that failed.
    EXPECT_FALSE(dm->dmGetSj2(sqls, data));
    ASSERT_EQ(data.size(), 4);
    EXPECT_FALSE(data[0].IsNull());
    EXPECT_FALSE(data[1].IsNull());
    EXPECT_TRUE(data[2].IsNull());
    EXPECT_TRUE(data[3].IsNull());
    ASSERT_EQ(ui->errors.size(), 1);
    EXPECT_EQ(ui->errors[0], QStringLiteral("数据查询失败！错误号为：201102241426"));
    const QStringList lines = log();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("错误号：201102241426")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("sql: select nosuchcolumn from spzl")));
}

TEST_F(DataModule, ARowThatCannotBeFetchedFailsTheReadAndTheRefresh)
{
    exec({QStringLiteral("insert into xtsz (djxsw) values (2)")});
    // A computed column that divides by zero lets the statement run but makes fetching any row
    // fail, so the failure happens while reading rows, not while running the query.
    exec({QStringLiteral("alter table xtsz add unreadable computed by (1 / 0)")});
    QVector<TDataPacket> data;
    EXPECT_FALSE(dm->dmGetSj2({QStringLiteral("select * from xtsz")}, data));
    EXPECT_TRUE(data[0].IsNull());
    EXPECT_EQ(ui->errors, QStringList({"数据查询失败！错误号为：201102241426"}));

    QString reason;
    TCommandInfo cmd;
    cmd.MessageID = Msg::XtszSaved;
    // The update itself succeeds and returns true. Its refresh query then hits the unreadable row,
    // so the command is still queued, but with `MessageID` reset to `None`.
    ASSERT_TRUE(dm->dmExcSql({QStringLiteral("update xtsz set djxsw = 3")}, QStringList{QStringLiteral("select * from xtsz")},
                             reason, cmd));
    ASSERT_TRUE(dm->CmdList().First(cmd));
    EXPECT_EQ(cmd.MessageID, Msg::None); // nobody acts on rows that were never read
}

TEST_F(DataModule, FailingStatementLeavesTheDatabaseAsBefore)
{
    exec({fl(QStringLiteral("1"), QStringLiteral("五金"))});
    QString reason;
    TCommandInfo cmd;
    cmd.MessageID = Msg::CategoryAdded;
    // Both inserts run as one unit. The second repeats the name `五金` and breaks a unique key, so
    // the first insert (`电器`) is undone too and the count stays at 1.
    const bool ok = dm->dmExcSql({fl(QStringLiteral("2"), QStringLiteral("电器")), fl(QStringLiteral("3"), QStringLiteral("五金"))},
                                 QStringList{QStringLiteral("select * from spfl")}, reason, cmd);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(reason.startsWith(QStringLiteral("数据库操作失败！violation of PRIMARY or UNIQUE KEY"))) << reason.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from spfl")), QStringLiteral("1"));
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
    EXPECT_TRUE(ui->errors.isEmpty()); // a failed write is the caller's to show
    const QStringList lines = log();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("201101261431")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(" ML:insert into spfl")));
    // The connection is usable afterwards: no transaction was left open.
    exec({fl(QStringLiteral("4"), QStringLiteral("电器"))});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from spfl")), QStringLiteral("2"));
}

TEST_F(DataModule, QuotesPercentAndUnderscoreAreStoredIntact)
{
    // Holds a single quote, percent, underscore and a doubled quote; comparing with equality
    // proves the stored text is byte-for-byte the input.
    const QString name = QStringLiteral("A'B%_''");
    exec({QStringLiteral("insert into spzl (id, spmc) values ('1', %1)").arg(QuotedStr(name))});
    EXPECT_EQ(scalar(QStringLiteral("select spmc from spzl where spmc = %1").arg(QuotedStr(name))), name);
}

TEST_F(DataModule, RefreshQueriesFillTheCommand)
{
    exec({fl(QStringLiteral("1"), QStringLiteral("五金"))});
    QString reason;
    TCommandInfo cmd;
    cmd.MessageID = Msg::RecordAdded;
    cmd.Par1 = QStringLiteral("spzl");
    // Three refresh queries give three packets in `NeiRon`, in the same order. The blank one
    // yields a null packet and does not count as a failure.
    ASSERT_TRUE(dm->dmExcSql({QStringLiteral("insert into spzl (id, spmc, dj, lbbh) values ('7', '螺丝', 2.675, '1')")},
                             QStringList{QStringLiteral("select * from spzl where id = '7'"), QStringLiteral("   "),
                                         QStringLiteral("select lbmc from spfl")},
                             reason, cmd));
    TCommandInfo queued;
    ASSERT_TRUE(dm->CmdList().First(queued));
    EXPECT_EQ(queued.MessageID, Msg::RecordAdded);
    ASSERT_EQ(queued.NeiRon.size(), 3);
    EXPECT_EQ(queued.NeiRon[0].Value(0, QStringLiteral("spmc")).toString(), QStringLiteral("螺丝"));
    // Amounts arrive exact although the driver reads them through double.
    EXPECT_EQ(queued.NeiRon[0].Value(0, QStringLiteral("DJ")).value<Decimal>(), *Decimal::parse(QStringLiteral("2.675")));
    EXPECT_TRUE(queued.NeiRon[1].IsNull());
    EXPECT_EQ(queued.NeiRon[2].RecordCount(), 1);
}

// The driver hands NUMERIC values over as the text of a double, the smallest in exponent form.
TEST_F(DataModule, AmountsReadExactlyWhateverTheirSize)
{
    // Covers small magnitudes on both sides of zero, a value with a trailing 5 in its last place,
    // a large negative with four decimals, and zero.
    const char *values[] = {"-0.0001", "0.0009", "0.0012", "2.675", "-98765432109.8765", "0"};
    QStringList sqls;
    for (int i = 0; i < int(std::size(values)); ++i)
        sqls << QStringLiteral("insert into spzl (id, spmc, dj) values ('%1', 'p%1', %2)").arg(i).arg(QLatin1String(values[i]));
    exec(sqls);
    QVector<TDataPacket> data;
    ASSERT_TRUE(dm->dmGetSj2({QStringLiteral("select id, dj from spzl order by id")}, data));
    ASSERT_EQ(data[0].RecordCount(), int(std::size(values)));
    for (int i = 0; i < int(std::size(values)); ++i)
        EXPECT_EQ(data[0].Value(i, QStringLiteral("dj")).value<Decimal>(), *Decimal::parse(QLatin1String(values[i])))
            << values[i];
}

TEST_F(DataModule, WithoutRefreshTheCommandIsQueuedAsGiven)
{
    QString reason;
    TCommandInfo cmd;
    cmd.MessageID = Msg::PasswordChanged;
    // The caller's own payload: one string field `x` with one row, which must survive untouched
    // when there are no refresh queries.
    cmd.NeiRon = {TDataPacket({{QStringLiteral("x"), TFieldType_yq::ftString, 0}}, {{QStringLiteral("kept")}})};
    ASSERT_TRUE(dm->dmExcSql({QStringLiteral("delete from xtsz")}, std::nullopt, reason, cmd));
    TCommandInfo queued;
    ASSERT_TRUE(dm->CmdList().First(queued));
    ASSERT_EQ(queued.NeiRon.size(), 1);
    EXPECT_EQ(queued.NeiRon[0].Value(0, QStringLiteral("x")).toString(), QStringLiteral("kept"));
}

TEST_F(DataModule, FailedRefreshStillCountsAsDoneButNobodyReacts)
{
    QString reason;
    TCommandInfo cmd;
    cmd.MessageID = Msg::RecordAdded;
    // The first refresh query fails after the insert has already been committed.
    ASSERT_TRUE(dm->dmExcSql({QStringLiteral("insert into spzl (id, spmc) values ('1', 'x')")},
                             QStringList{QStringLiteral("select broken from spzl"), QStringLiteral("select * from spzl")},
                             reason, cmd));
    TCommandInfo queued;
    ASSERT_TRUE(dm->CmdList().First(queued));
    // `MessageID` is reset to `None` and the second packet stays null even though its query is
    // valid, so reading stops at the first failed refresh. The inserted row remains, and `reason`
    // carries `RefreshFailedText`, which is also shown as a tip.
    EXPECT_EQ(queued.MessageID, Msg::None);
    EXPECT_TRUE(queued.NeiRon[1].IsNull());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from spzl")), QStringLiteral("1"));
    EXPECT_TRUE(log().value(0).endsWith(QStringLiteral("201101272257")));
    // The user learns that the lists may lag behind.
    EXPECT_EQ(reason, RefreshFailedText);
    EXPECT_EQ(ui->tiShi, QStringList{RefreshFailedText});
}

// A write of notes whose notes cannot be found by its query leaves nothing behind.
TEST_F(DataModule, AFailingQueryOfTheNotesFailsTheWrite)
{
    QString reason;
    // Passes a notes operation, an empty list and a notes query. When that query fails, the insert
    // is rolled back and nothing is queued.
    EXPECT_FALSE(dm->dmExcSql({QStringLiteral("insert into spzl (id, spmc) values ('1', 'x')")}, std::nullopt, reason,
                              TCommandInfo(), NoteOperation::BatchSettlement, {}, QStringLiteral("select nosuchcolumn from shdzb")));
    EXPECT_TRUE(reason.startsWith(QStringLiteral("数据库操作失败！"))) << reason.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from spzl")), QStringLiteral("0"));
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
}

TEST_F(DataModule, TooLongTextIsADatabaseErrorNotACut)
{
    QString reason;
    // Ten characters fit in `lbmc`. The eleventh character added on the next line makes the
    // database raise a truncation error instead of storing a shortened value.
    const QString fits = QString(10, QChar(u'汉'));
    EXPECT_TRUE(dm->dmExcSql({fl(QStringLiteral("1"), fits)}, std::nullopt, reason, TCommandInfo()));
    EXPECT_FALSE(dm->dmExcSql({fl(QStringLiteral("2"), fits + u'字')}, std::nullopt, reason, TCommandInfo()));
    EXPECT_TRUE(reason.contains(QStringLiteral("truncation"))) << reason.toStdString();
    // Only the first row exists, proving the failed insert stored nothing, not even a cut-down
    // name.
    EXPECT_EQ(scalar(QStringLiteral("select lbmc from spfl")), fits);
}

TEST_F(DataModule, BroadcastDeliversOneCommandPerTickInCommitOrder)
{
    Receiver a, b;
    dm->RegisterReceiver(&a);
    dm->RegisterReceiver(&b);
    QString reason;
    for (const char *t : {"spzl", "wldwzl"}) {
        TCommandInfo cmd;
        cmd.MessageID = Msg::RecordsDeleted;
        cmd.Par1 = QString::fromLatin1(t);
        // Each successful write queues one command, in the order the writes were committed: first
        // `spzl`, then `wldwzl`.
        ASSERT_TRUE(dm->dmExcSql({QStringLiteral("delete from %1").arg(QString::fromLatin1(t))}, std::nullopt, reason, cmd));
    }
    // Each `Tick` takes the oldest queued command and delivers it to every registered receiver,
    // here `a` and `b`.
    dm->Tick();
    ASSERT_EQ(a.got.size(), 1);
    EXPECT_EQ(a.got[0].Par1.toString(), QStringLiteral("spzl"));
    EXPECT_EQ(b.got.size(), 1);
    dm->Tick();
    ASSERT_EQ(a.got.size(), 2);
    EXPECT_EQ(a.got[1].Par1.toString(), QStringLiteral("wldwzl"));
    dm->Tick(); // an empty queue delivers nothing
    EXPECT_EQ(a.got.size(), 2);
    // The timer keeps running after the queue empties, so commands queued later are still
    // delivered.
    EXPECT_TRUE(dm->Timer1().isActive());
    // The receivers are locals, so they are unregistered before they go out of scope and `dm` is
    // left with no pointers to them.
    dm->UnregisterReceiver(&a);
    dm->UnregisterReceiver(&b);
}

TEST_F(DataModule, ProcessWideEffectsComeBeforeTheWindows)
{
    User.Name = QStringLiteral("张三");
    User.QuanXian = QStringLiteral("111");
    Receiver r;
    QString seenQuanXian;
    r.onDelivery = [&] { seenQuanXian = User.QuanXian; };
    dm->RegisterReceiver(&r);

    // The command names another user, so `User.QuanXian` is left as it was, yet the command is
    // still delivered to every receiver.
    dm->CmdList().AddCommand(Msg::PermissionsChanged, QStringLiteral("李四"), QStringLiteral("000"), {});
    dm->Tick();
    EXPECT_EQ(User.QuanXian, QStringLiteral("111"));
    EXPECT_EQ(r.got.size(), 1); // still offered to every window

    // The command names the current user, so the permissions are updated before receivers run; the
    // hook proves this by seeing `010`.
    dm->CmdList().AddCommand(Msg::PermissionsChanged, QStringLiteral("张三"), QStringLiteral("010"), {});
    dm->Tick();
    EXPECT_EQ(User.QuanXian, QStringLiteral("010"));
    EXPECT_EQ(seenQuanXian, QStringLiteral("010"));

    // Settings: an empty packet leaves them alone, a row replaces them.
    XtszInfo.JinEXiaoSu = 3;
    // `xtsz` has no rows at this point, so this packet is empty and the settings keep `JinEXiaoSu`
    // at 3.
    const TDataPacket empty = query(QStringLiteral("select * from xtsz"));
    dm->CmdList().AddCommand(Msg::XtszSaved, {}, {}, {empty});
    dm->Tick();
    EXPECT_EQ(XtszInfo.JinEXiaoSu, 3);
    // The 0/1 flag columns (`zdjxsp`, `zdjxyg`, `zdjxwldw`) map to the boolean settings
    // `ZiDonJiSangPin`, `ZiDonJiYuanGon` and `ZiDonJiKeHu`.
    exec({QStringLiteral("insert into xtsz (djxsw, slxsw, jexsw, gsm, zdjxsp, zdjxyg, zdjxwldw) "
                         "values (4, 1, 0, '甲公司', 0, 1, 0)")});
    dm->CmdList().AddCommand(Msg::XtszSaved, {}, {}, {query(QStringLiteral("select * from xtsz"))});
    dm->Tick();
    EXPECT_EQ(XtszInfo.DanJiaXiaoSu, 4);
    EXPECT_EQ(XtszInfo.SuLiangXiaoSu, 1);
    EXPECT_EQ(XtszInfo.JinEXiaoSu, 0);
    EXPECT_EQ(XtszInfo.GonSiMin, QStringLiteral("甲公司"));
    EXPECT_FALSE(XtszInfo.ZiDonJiSangPin);
    EXPECT_TRUE(XtszInfo.ZiDonJiYuanGon);
    EXPECT_FALSE(XtszInfo.ZiDonJiKeHu);
    dm->UnregisterReceiver(&r);
}

TEST_F(DataModule, AFailingOrVanishingReceiverNeverBringsTheCommandBack)
{
    Receiver first, second, third;
    // The throw escapes the hook after delivery is recorded. `Tick` must catch it and carry on
    // with the remaining receivers.
    first.onDelivery = [] { throw std::runtime_error("receiver failed"); };
    // The second window closes the third while the command is being delivered.
    second.onDelivery = [&] { dm->UnregisterReceiver(&third); };
    dm->RegisterReceiver(&first);
    dm->RegisterReceiver(&second);
    dm->RegisterReceiver(&third);
    dm->CmdList().AddCommand(Msg::RecordChanged, QStringLiteral("spzl"), {}, {});
    // `second` gets the command and `third`, removed during delivery, is never called. The command
    // leaves the queue exactly once, so a later `Tick` delivers nothing.
    dm->Tick();
    EXPECT_EQ(second.got.size(), 1);
    EXPECT_EQ(third.got.size(), 0);
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
    dm->Tick();
    EXPECT_EQ(second.got.size(), 1);
    dm->UnregisterReceiver(&first);
    dm->UnregisterReceiver(&second);
}

TEST_F(DataModule, GetXtszDefaultsAndMapping)
{
    XtszInfo.JinEXiaoSu = 4;
    XtszInfo.ZiDonJiYuanGon = true;
    // Overwrites the values set just before it: every place count becomes 2, two of the auto flags
    // become true, `ZiDonJiYuanGon` becomes false, and the company name is filled in.
    ASSERT_TRUE(GetXtsz());
    EXPECT_EQ(XtszInfo.DanJiaXiaoSu, 2);
    EXPECT_EQ(XtszInfo.JinEXiaoSu, 2);
    EXPECT_EQ(XtszInfo.SuLiangXiaoSu, 2);
    EXPECT_TRUE(XtszInfo.ZiDonJiSangPin);
    EXPECT_TRUE(XtszInfo.ZiDonJiKeHu);
    EXPECT_FALSE(XtszInfo.ZiDonJiYuanGon);
    EXPECT_FALSE(XtszInfo.GonSiMin.isEmpty());
}

TEST_F(DataModule, FilesThatAreNotUsableDatabasesAreRefused)
{
    QString reason;
    const QString text = folder->filePath(QStringLiteral("fake.mdb"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database");
    f.close();
    // A file with content that is not a database is refused with a reason. A path that does not
    // exist is refused too.
    EXPECT_FALSE(dm->OpenSqlConTemp(text, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(dm->OpenSqlConTemp(folder->filePath(QStringLiteral("missing.mdb")), &reason));

    // Another process cannot open a database this one holds.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    ASSERT_FALSE(isql.isEmpty());
    QProcess p;
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("sysdba"), dataFile});
    ASSERT_TRUE(p.waitForStarted());
    p.write("select count(*) from spzl;\nquit;\n");
    p.closeWriteChannel();
    // Waits up to 30 seconds. Output is gathered from both stdout and stderr, because the refusal
    // may appear on either.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_TRUE(out.contains(QStringLiteral("already opened"), Qt::CaseInsensitive)) << out.toStdString();

    // A read on a closed connection opens it again.
    dm->CloseSqlConZt();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from spzl")), QStringLiteral("0"));
}

TEST(StatementShape, OnlyTextValuesAndRowRangesDiffer)
{
    const struct
    {
        const char *sql, *shape;
    } cases[] = {
        {"select a from t where x = 'O''B' and y = 'c' rows 51 to 100", "select a from t where x = '' and y = '' rows 0 to 0"},
        {"select a from t where x = 12 ROWS 1 TO 50", "select a from t where x = 12 rows 0 to 0"},
        {"select cast(a as numeric(18,2)) from t", "select cast(a as numeric(18,2)) from t"},
        {"select 'x' as a from t", "select '' as a from t"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StatementShape(QString::fromUtf8(c.sql)), QString::fromUtf8(c.shape)) << c.sql;
}

TEST_F(DataModule, ReadsOfOneShapeKeepTheirFieldsAndValues)
{
    exec({QStringLiteral("insert into spzl (id, spmc, dj) values ('a', 'A', 2.675)"),
          QStringLiteral("insert into spzl (id, spmc, dj) values ('b', 'B', 1)")});
    QVector<TDataPacket> first, second, other;
    ASSERT_TRUE(dm->dmGetSj2({QStringLiteral("select spmc, dj from spzl where id = 'a'")}, first));
    ASSERT_TRUE(dm->dmGetSj2({QStringLiteral("select spmc, dj from spzl where id = 'b'")}, second));
    ASSERT_TRUE(dm->dmGetSj2({QStringLiteral("select dj, spmc from spzl where id = 'b'")}, other));
    // The two reads differ only in a text literal, so their packets share one field layout.
    // `other` lists the columns in the opposite order, so its fields follow its own select list.
    EXPECT_TRUE(first[0].SameShape(second[0]));
    EXPECT_EQ(second[0].Fields()[1].Type, TFieldType_yq::ftDecimal);
    EXPECT_EQ(first[0].Value(0, QStringLiteral("dj")).value<Decimal>(), *Decimal::parse(QStringLiteral("2.675")));
    // The whole number `1` in a NUMERIC column still comes back as a `Decimal`, matching the
    // `ftDecimal` field type checked above.
    EXPECT_EQ(second[0].Value(0, QStringLiteral("DJ")).value<Decimal>(), Decimal(1));
    EXPECT_EQ(other[0].Fields()[0].Name.toLower(), "dj");
    EXPECT_EQ(other[0].Value(0, QStringLiteral("spmc")).toString(), "B");
}

} // namespace
