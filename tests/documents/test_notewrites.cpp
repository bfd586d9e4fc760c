/*
 * Runs the note write functions against a real account set with the clock fixed, one call per
 * case. Each call gets either statements or a key, refresh queries that reselect the note's row
 * from shdzbst, and a command. On success the command is queued on dm->CmdList() with the
 * refreshed rows in NeiRon. On failure nothing is written or queued, and reason and the log file
 * say why. The fixture's helpers build the editor's statements, put notes in a chosen state, and
 * read a note back as one comparable string.
 */
#include "AccountSetFixture.h"

#include "data/YqClasses.h"
#include "documents/NoteWrites.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "data/User.h"

#include <QFile>
#include <functional>

namespace {

const QString Zb = QStringLiteral("shdzb");
const QString St = QStringLiteral("shdzbst");
// Returned as reason, and shown once, when the write committed but its refresh failed.
const QString TongBuShiBai = QStringLiteral("数据已正常写入，但在执行数据同步时失败，并不影响正常使用！");

// The five operations on delivery notes against a real account set.
class DocOps : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // Fixes keys, numbers and log stamps. The first new note's key is 20110310100000000 and
        // its number is No.20110310001.
        Clock::SetNow([] { return QDateTime(QDate(2011, 3, 10), QTime(10, 0)); });
        exec({QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e1', '张三', 1)")});
        // Audit writes this name into sh, as the expected states show.
        User.Name = QStringLiteral("李审核");
    }
    void TearDown() override
    {
        Clock::SetNow({});
        AccountSetFixture::TearDown();
    }

    // What the editor sends for a new note with the given line products.
    static QStringList newNote(const QStringList &products)
    {
        // The '||L|S|H||' and '||D|J|B|H||' placeholders are replaced by dmDjbcA with the new key
        // and number before the statements run.
        QStringList sqls{QStringLiteral(
            "  insert into shdzb (lsh, djbh, khmc, jsr, yinsje, yx) "
            "values ('||L|S|H||', '||D|J|B|H||', '甲公司', '张三', 100, 1)  ")};
        // Line numbers count from 1 in product order, so a repeated statement repeats its xh.
        int xh = 0;
        for (const QString &sp : products)
            sqls << QStringLiteral("insert into shdcb (lsh, xh, spmc, sl, dj, je) values ('||L|S|H||', %1, %2, 1, 10, 10)")
                        .arg(++xh)
                        .arg(QuotedStr(sp));
        return sqls;
    }
    // The default keeps the key placeholder for dmDjbcA to fill in; the other operations pass the
    // real key.
    static QStringList refresh(const QString &lsh = QStringLiteral("||L|S|H||"))
    {
        return {QStringLiteral("select lsh, djbh, yx, ysh, sh from shdzbst where lsh = ") + QuotedStr(lsh)};
    }
    // The tests expect the handle 77 back unchanged on the queued command.
    static TCommandInfo cmd(int id)
    {
        TCommandInfo c;
        c.MessageID = id;
        c.Par1 = QStringLiteral("shdzbst");
        c.CtrlFormHandle = 77;
        return c;
    }
    // A note in a given state, with two lines.
    void put(const QString &lsh, int yx, int ysh, const QString &sh = QString())
    {
        // sh and shsj are both null unless an auditor is given, in which case shsj is set too, so
        // state prints t.
        exec({QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, yx, ysh, sh, shsj) values (%1, %2, '甲公司', '张三', %3, %4, %5, %6)")
                  .arg(QuotedStr(lsh), QuotedStr(QStringLiteral("No.") + lsh))
                  .arg(yx)
                  .arg(ysh)
                  .arg(sh.isEmpty() ? QStringLiteral("null") : QuotedStr(sh),
                       sh.isEmpty() ? QStringLiteral("null") : QStringLiteral("'2011-3-9'")),
              QStringLiteral("insert into shdcb (lsh, xh, spmc) values (%1, 1, '螺丝')").arg(QuotedStr(lsh)),
              QStringLiteral("insert into shdcb (lsh, xh, spmc) values (%1, 2, '螺母')").arg(QuotedStr(lsh))});
    }
    // "yx,ysh,sh,audit time set,bz,lines" of a note, or "missing".
    QString state(const QString &lsh)
    {
        const TDataPacket p = query(
            QStringLiteral("select yx, ysh, sh, shsj, bz, (select count(*) from shdcb c where c.lsh = z.lsh) "
                           "from shdzb z where lsh = ") + QuotedStr(lsh));
        if (p.RecordCount() == 0)
            return QStringLiteral("missing");
        const QVariantList &r = p.Rows()[0];
        // The audit time prints only as t or -, so its exact value is never compared. Null columns
        // print empty, as in "1,0,,-,,2".
        return QStringLiteral("%1,%2,%3,%4,%5,%6")
            .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].isNull() ? QStringLiteral("-") : QStringLiteral("t"),
                 r[4].toString(), r[5].toString());
    }
    QString log()
    {
        QFile f(AppInfo.LogFile);
        // Empty if the log file cannot be opened.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    TCommandInfo queued()
    {
        TCommandInfo c;
        // Peeks at the first queued command without removing it, and records a failure if the
        // queue is empty.
        EXPECT_TRUE(dm->CmdList().First(c));
        return c;
    }
};

TEST_F(DocOps, SavingANewNoteNumbersItAndSendsItsRow)
{
    QString lsh, reason;
    ASSERT_TRUE(dmDjbcA(*dm, newNote({QStringLiteral("螺丝"), QStringLiteral("螺母")}), refresh(), St, cmd(Msg::RecordAdded),
                            lsh, reason))
        << reason.toStdString();
    EXPECT_EQ(reason, QString());
    EXPECT_EQ(lsh, QStringLiteral("20110310100000000"));
    // yx 1, ysh 0, empty sh, no audit time, empty bz, and both lines stored.
    EXPECT_EQ(state(lsh), QStringLiteral("1,0,,-,,2"));
    EXPECT_EQ(scalar(QStringLiteral("select djbh from shdzb where lsh = ") + QuotedStr(lsh)), QStringLiteral("No.20110310001"));

    // The note's own command, then one for each master table the save remembered names in: the
    // new customer and the two new products, as the open lists of them select their rows.
    ASSERT_EQ(dm->CmdList().CommandCount(), 3);
    const TCommandInfo c = queued();
    EXPECT_EQ(c.MessageID, Msg::RecordAdded);
    EXPECT_EQ(c.Par1.toString(), St);
    EXPECT_EQ(c.CtrlFormHandle, quintptr(77));
    ASSERT_EQ(c.NeiRon.size(), 1);
    ASSERT_EQ(c.NeiRon[0].RecordCount(), 1);
    EXPECT_EQ(c.NeiRon[0].Value(0, QStringLiteral("lsh")).toString(), lsh);
    EXPECT_EQ(c.NeiRon[0].Value(0, QStringLiteral("djbh")).toString(), QStringLiteral("No.20110310001"));
    // Sorted, so the comparison does not depend on the order the save listed the names in.
    const auto names = [](const TCommandInfo &c, const char *field) {
        QStringList out;
        for (int r = 0; r < c.NeiRon.value(0).RecordCount(); ++r)
            out << c.NeiRon[0].Value(r, QLatin1String(field)).toString();
        out.sort();
        return out;
    };
    dm->CmdList().DelFirstCommand();
    const TCommandInfo partner = queued();
    EXPECT_EQ(partner.MessageID, Msg::RecordAdded);
    EXPECT_EQ(partner.Par1.toString(), "wldwzl");
    EXPECT_EQ(names(partner, "dwmc"), QStringList{"甲公司"});
    dm->CmdList().DelFirstCommand();
    const TCommandInfo products = queued();
    EXPECT_EQ(products.Par1.toString(), "spzl");
    EXPECT_EQ(names(products, "spmc"), QStringList({"螺丝", "螺母"}));
    // Cleared so the second save's commands are counted alone.
    dm->CmdList().Clear();

    // The next one, in the same millisecond, still gets keys of its own; of its names only the
    // new product was remembered.
    QString lsh2;
    ASSERT_TRUE(dmDjbcA(*dm, newNote({QStringLiteral("垫片"), QStringLiteral("螺丝")}), refresh(), St,
                        cmd(Msg::RecordAdded), lsh2, reason));
    // Same millisecond, so the key ends in 1 instead of 0 and the number's count goes from 001 to
    // 002.
    EXPECT_EQ(lsh2, QStringLiteral("20110310100000001"));
    EXPECT_EQ(scalar(QStringLiteral("select djbh from shdzb where lsh = ") + QuotedStr(lsh2)), QStringLiteral("No.20110310002"));
    // Only two commands: the customer was already remembered, so no customer command is sent.
    ASSERT_EQ(dm->CmdList().CommandCount(), 2);
    dm->CmdList().DelFirstCommand();
    EXPECT_EQ(queued().Par1.toString(), "spzl");
    EXPECT_EQ(names(queued(), "spmc"), QStringList{"垫片"});
}

TEST_F(DocOps, PlaceholdersAreReplacedOnlyWhereTheyBelong)
{
    // A new note: everywhere in its statements; in its refresh queries only the serial number.
    QStringList sqls = newNote({});
    // Both placeholders in one value, so the stored bz shows both replaced: No.20110310001/
    // followed by the key.
    sqls << QStringLiteral("update shdzb set bz = '||D|J|B|H||/||L|S|H||' where lsh = '||L|S|H||'");
    // Only the key placeholder is replaced here, so the cast returns '||D|J|B|H||' literally. The
    // blank second query yields a null packet in NeiRon.
    const QStringList openSql{QStringLiteral("select djbh, cast('||D|J|B|H||' as varchar(20)) as p from shdzbst where lsh = '||L|S|H||'"),
                              QStringLiteral("   ")};
    QString lsh, reason;
    ASSERT_TRUE(dmDjbcA(*dm, sqls, openSql, St, cmd(Msg::RecordAdded), lsh, reason)) << reason.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select bz from shdzb")), QStringLiteral("No.20110310001/") + lsh);
    const TCommandInfo c = queued();
    ASSERT_EQ(c.NeiRon.size(), 2);
    EXPECT_EQ(c.NeiRon[0].Value(0, QStringLiteral("djbh")).toString(), QStringLiteral("No.20110310001"));
    EXPECT_EQ(c.NeiRon[0].Value(0, QStringLiteral("p")).toString(), QStringLiteral("||D|J|B|H||"));
    EXPECT_TRUE(c.NeiRon[1].IsNull());

    // Saving changes replaces nothing.
    ASSERT_TRUE(dmDjBcU(*dm, {QStringLiteral("update shdzb set bz = '||L|S|H||' where lsh = ") + QuotedStr(lsh)},
                            refresh(lsh), lsh, St, cmd(Msg::RecordChanged), reason));
    EXPECT_EQ(scalar(QStringLiteral("select bz from shdzb")), QStringLiteral("||L|S|H||"));
}

TEST_F(DocOps, AFailingSaveLeavesNothing)
{
    // The second line repeats the first one's line number.
    QStringList sqls = newNote({QStringLiteral("螺丝")});
    // Repeating the xh 1 line makes the second insert break the key. The whole save, header
    // included, is then rolled back.
    const QString again = sqls.last();
    sqls << again;
    QString lsh, reason;
    EXPECT_FALSE(dmDjbcA(*dm, sqls, refresh(), St, cmd(Msg::RecordAdded), lsh, reason));
    EXPECT_TRUE(reason.startsWith(QStringLiteral("violation of PRIMARY or UNIQUE KEY"))) << reason.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdzb")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdcb")), QStringLiteral("0"));
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
    EXPECT_TRUE(log().startsWith(QStringLiteral("2011-03-10 10:00:00 错误号：201102131138\r\n")));
    // The logged statement carries the generated key already substituted.
    EXPECT_TRUE(log().contains(QStringLiteral(" sql: insert into shdcb (lsh, xh, spmc, sl, dj, je) values ('") + lsh +
                               QStringLiteral("', 1, '螺丝', 1, 10, 10)")))
        << log().toStdString();

    // Saving changes fails the same way.
    put(QStringLiteral("A"), 1, 0);
    // The second statement names an unknown column. The first update's bz 'x' is undone too, as
    // the empty bz in state shows.
    EXPECT_FALSE(dmDjBcU(*dm, {QStringLiteral("update shdzb set bz = 'x' where lsh = 'A'"),
                              QStringLiteral("update shdzb set nosuchcolumn = 1 where lsh = 'A'")},
                             refresh(QStringLiteral("A")), QStringLiteral("A"), St, cmd(Msg::RecordChanged), reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("NOSUCHCOLUMN"))) << reason.toStdString();
    EXPECT_EQ(state(QStringLiteral("A")), QStringLiteral("1,0,,-,,2"));
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
}

TEST_F(DocOps, APrefixWithAQuoteNumbersNotesLikeAnyOther)
{
    // The number goes into the quoted placeholder; its quote must stay inside the text.
    exec({QStringLiteral("update bhgz set qz = 'O''K', bhw = '4223' where stm = 'shdzbst'")});
    QString lsh, reason;
    for (const char *expected : {"O'K20110310001", "O'K20110310002"}) {
        ASSERT_TRUE(dmDjbcA(*dm, newNote({QStringLiteral("螺丝")}), refresh(), St, cmd(Msg::RecordAdded), lsh, reason))
            << reason.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select djbh from shdzb where lsh = ") + QuotedStr(lsh)), QString::fromUtf8(expected));
        EXPECT_EQ(queued().NeiRon[0].Value(0, QStringLiteral("djbh")).toString(), QString::fromUtf8(expected));
        dm->CmdList().Clear();
    }
}

TEST_F(DocOps, NoRuleOrNoNumberRefusesTheSave)
{
    QString lsh, reason;
    // A view with no rule gives one reason, and a dropped rules table gives another. Neither
    // leaves a row or a command.
    EXPECT_FALSE(dmDjbcA(*dm, newNote({}), refresh(), QStringLiteral("nosuchview"), cmd(Msg::RecordAdded), lsh, reason));
    EXPECT_EQ(reason, QStringLiteral("取得新编号失败！"));
    exec({QStringLiteral("drop table bhgz")});
    EXPECT_FALSE(dmDjbcA(*dm, newNote({}), refresh(), St, cmd(Msg::RecordAdded), lsh, reason));
    EXPECT_EQ(reason, QStringLiteral("取得编号规则失败！"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdzb")), QStringLiteral("0"));
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
}

enum class Op { SaveChanges, Audit, Unaudit, Void, Restore, Delete };

TEST_F(DocOps, EveryStateAndOperation)
{
    // Open, audited (by someone else, earlier) and void notes; "M" does not exist.
    const struct
    {
        const char *from;
        Op op;
        const char *reason; // empty: done
        const char *after;
    } cases[] = {
        {"open", Op::SaveChanges, "", "1,0,,-,改,2"},
        {"audited", Op::SaveChanges, "此单据已审核，如需修改请先反审本单！", "1,1,王审,t,,2"},
        {"void", Op::SaveChanges, "此单据已作废！", "0,0,,-,,2"},
        {"open", Op::Audit, "", "1,1,李审核,t,,2"},
        {"audited", Op::Audit, "", "1,1,王审,t,,2"},
        {"void", Op::Audit, "此单据已作废！", "0,0,,-,,2"},
        {"void", Op::Unaudit, "此单据已作废！", "0,0,,-,,2"},
        {"audited", Op::Unaudit, "", "1,0,,-,,2"},
        {"open", Op::Unaudit, "", "1,0,,-,,2"},
        {"open", Op::Void, "", "0,0,,-,,2"},
        {"audited", Op::Void, "此单据已审核，如需作废请先反审本单！", "1,1,王审,t,,2"},
        {"void", Op::Void, "", "0,0,,-,,2"},
        {"void", Op::Restore, "", "1,0,,-,,2"},
        {"open", Op::Restore, "", "1,0,,-,,2"},
        {"audited", Op::Restore, "", "1,1,王审,t,,2"},
        {"open", Op::Delete, "", "missing"},
        {"void", Op::Delete, "", "missing"},
        {"audited", Op::Delete, "此单据已审核，如需删除请先反审本单！", "1,1,王审,t,,2"},
        {"missing", Op::SaveChanges, "此单据不存在！", "missing"},
        {"missing", Op::Audit, "此单据不存在！", "missing"},
        {"missing", Op::Unaudit, "此单据不存在！", "missing"},
        {"missing", Op::Void, "此单据不存在！", "missing"},
        {"missing", Op::Restore, "此单据不存在！", "missing"},
        {"missing", Op::Delete, "", "missing"},
    };
    // n gives each case its own key N1, N2, ..., so no two cases share a note, and "missing" puts
    // nothing under its key.
    int n = 0;
    for (const auto &c : cases) {
        const QString from = QString::fromLatin1(c.from);
        const QString lsh = QStringLiteral("N%1").arg(++n);
        if (from == QStringLiteral("open"))
            put(lsh, 1, 0);
        else if (from == QStringLiteral("audited"))
            put(lsh, 1, 1, QStringLiteral("王审"));
        else if (from == QStringLiteral("void"))
            put(lsh, 0, 0);
        // Drops the commands left by earlier cases.
        dm->CmdList().Clear();

        QString reason;
        bool ok = false;
        // Delete sends RecordsDeleted with the key in Par2; every other operation sends
        // RecordChanged.
        const int id = c.op == Op::Delete ? Msg::RecordsDeleted : Msg::RecordChanged;
        TCommandInfo sent = cmd(id);
        if (c.op == Op::Delete)
            sent.Par2 = lsh;
        switch (c.op) {
        case Op::SaveChanges:
            ok = dmDjBcU(*dm, {QStringLiteral("update shdzb set bz = '改' where lsh = ") + QuotedStr(lsh)}, refresh(lsh), lsh,
                             St, sent, reason);
            break;
        case Op::Audit:
        case Op::Unaudit:
            // dmDjsh audits when its flag is true and unaudits when it is false; dmDjZfHf restores
            // when true and voids when false.
            ok = dmDjsh(*dm, refresh(lsh), c.op == Op::Audit, sent, Zb, lsh, reason);
            break;
        case Op::Void:
        case Op::Restore:
            ok = dmDjZfHf(*dm, refresh(lsh), c.op == Op::Restore, sent, Zb, lsh, reason);
            break;
        case Op::Delete:
            ok = dmDjSc(*dm, sent, Zb, lsh, reason);
            break;
        }
        const std::string where = std::string(c.from) + " op " + std::to_string(int(c.op));
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << where;
        // An empty expected reason means success, and any reason means refusal.
        EXPECT_EQ(ok, *c.reason == 0) << where;
        EXPECT_EQ(state(lsh), QString::fromUtf8(c.after)) << where;
        if (!ok) {
            EXPECT_EQ(dm->CmdList().CommandCount(), 0) << where;
            continue;
        }
        // Done, changed or not: the command goes out, with the note's row as it now is.
        ASSERT_EQ(dm->CmdList().CommandCount(), 1) << where;
        const TCommandInfo got = queued();
        EXPECT_EQ(got.MessageID, id) << where;
        EXPECT_EQ(got.Par1.toString(), St) << where;
        EXPECT_EQ(got.CtrlFormHandle, quintptr(77)) << where;
        if (c.op == Op::Delete) {
            EXPECT_EQ(got.Par2.toString(), lsh) << where;
            EXPECT_TRUE(got.NeiRon.isEmpty()) << where;
        } else {
            ASSERT_EQ(got.NeiRon.size(), 1) << where;
            ASSERT_EQ(got.NeiRon[0].RecordCount(), 1) << where;
            // The broadcast row's ysh equals the state's second field, so the row was read after
            // the change.
            EXPECT_EQ(got.NeiRon[0].Value(0, QStringLiteral("ysh")).toString(), state(lsh).section(u',', 1, 1)) << where;
        }
    }
    // None of the cases recorded a UI error.
    EXPECT_TRUE(ui->errors.isEmpty());
}

TEST_F(DocOps, DeletingAMissingNoteIsStillBroadcast)
{
    // Registered with dm, it keeps every command that Tick delivers.
    struct Receiver : TCmdReceiver
    {
        QVector<TCommandInfo> got;
        void ExecuteCmd(const TCommandInfo &c) override { got.append(c); }
    } list;
    dm->RegisterReceiver(&list);
    TCommandInfo sent = cmd(Msg::RecordsDeleted);
    sent.Par2 = QStringLiteral("gone");
    QString reason;
    // Deleting a key that does not exist succeeds, and its command still reaches receivers after
    // one Tick.
    EXPECT_TRUE(dmDjSc(*dm, sent, Zb, QStringLiteral("gone"), reason));
    dm->Tick();
    ASSERT_EQ(list.got.size(), 1);
    EXPECT_EQ(list.got[0].MessageID, 1136);
    EXPECT_EQ(list.got[0].Par2.toString(), QStringLiteral("gone"));
    dm->UnregisterReceiver(&list);
}

TEST_F(DocOps, UnreadableStateRefusesEveryOperation)
{
    QString reason;
    const QString lsh = QStringLiteral("N1");
    // Each operation first reads the note's state from the named table or view, so a name that
    // does not exist makes that read fail.
    const QList<std::function<bool()>> ops{
        [&] { return dmDjBcU(*dm, {}, refresh(lsh), lsh, QStringLiteral("nosuchview"), cmd(1135), reason); },
        [&] { return dmDjsh(*dm, refresh(lsh), true, cmd(1135), QStringLiteral("nosuchtable"), lsh, reason); },
        [&] { return dmDjZfHf(*dm, refresh(lsh), false, cmd(1135), QStringLiteral("nosuchtable"), lsh, reason); },
        [&] { return dmDjSc(*dm, cmd(1136), QStringLiteral("nosuchtable"), lsh, reason); },
    };
    for (const auto &op : ops) {
        reason.clear();
        EXPECT_FALSE(op());
        EXPECT_EQ(reason, QStringLiteral("在查询这张单据时失败！"));
        EXPECT_TRUE(log().startsWith(QStringLiteral("2011-03-10 10:00:00 错误号：201102131527\r\n")));
    }
    // The logged statement shows the state read selects yx and ysh by key.
    EXPECT_TRUE(log().contains(QStringLiteral(" sql:select yx, ysh from nosuchtable where lsh = 'N1'")));
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
}

TEST_F(DocOps, AFailingChangeStatementLeavesTheNoteAsItWas)
{
    put(QStringLiteral("A"), 1, 0);
    // Too long for the auditor's column.
    User.Name = QString(30, u'审');
    QString reason;
    EXPECT_FALSE(dmDjsh(*dm, refresh(QStringLiteral("A")), true, cmd(1135), Zb, QStringLiteral("A"), reason));
    EXPECT_EQ(reason, QStringLiteral("数据库操作失败！"));
    EXPECT_EQ(state(QStringLiteral("A")), QStringLiteral("1,0,,-,,2"));
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
    // The failing update is logged with the full user name, and the note's state is unchanged.
    EXPECT_TRUE(log().startsWith(QStringLiteral("2011-03-10 10:00:00 错误号：201102151218\r\n")));
    EXPECT_TRUE(log().contains(QStringLiteral(" sql: update shdzb set sh = '") + User.Name +
                               QStringLiteral("', shsj = current_timestamp, ysh = 1 where lsh = 'A'")));
}

TEST_F(DocOps, AFailedRefreshAfterTheCommitStillCountsAsDone)
{
    put(QStringLiteral("A"), 1, 0);
    QString reason;
    // The audit commits, but the refresh query then fails: true is returned with the warning as
    // reason, and the command still goes out.
    EXPECT_TRUE(dmDjsh(*dm, QStringList{QStringLiteral("select nosuchcolumn from shdzbst")}, true, cmd(1135), Zb,
                           QStringLiteral("A"), reason));
    EXPECT_EQ(reason, TongBuShiBai);
    EXPECT_EQ(state(QStringLiteral("A")), QStringLiteral("1,1,李审核,t,,2"));
    ASSERT_EQ(dm->CmdList().CommandCount(), 1);
    EXPECT_EQ(queued().MessageID, Msg::None); // nobody acts on a command without its rows
    EXPECT_TRUE(log().startsWith(QStringLiteral("2011-03-10 10:00:00 错误号：201102131429\r\n")));
    // Both the write's entry and a second error number are logged.
    EXPECT_TRUE(log().contains(QStringLiteral("错误号：201101272257")));
    EXPECT_EQ(ui->tiShi, QStringList{TongBuShiBai}); // told once, by the write

    dm->CmdList().Clear();
    QString lsh;
    // A new note whose refresh fails is likewise kept, with zero lines because newNote({}) adds
    // none.
    EXPECT_TRUE(dmDjbcA(*dm, newNote({}), QStringList{QStringLiteral("select nosuchcolumn from shdzbst")}, St,
                            cmd(Msg::RecordAdded), lsh, reason));
    EXPECT_EQ(reason, TongBuShiBai);
    EXPECT_EQ(state(lsh), QStringLiteral("1,0,,-,,0"));
}

} // namespace
