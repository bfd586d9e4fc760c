/*
 * Tests the note change log. DiffNotes compares two note contents, header field pairs and lines,
 * into a TNoteDiff. CompactNoteDiff writes that diff as JSON with an "h" list of [field, before,
 * after] and an "l" list of line changes. ParseNoteDiff reads the JSON back, and DescribeNoteDiff
 * turns a diff into display text. NoteLogRows pins the clock and the user, runs each kind of note
 * write in sequence and expects one shd_note_log row per write that changed something. It also
 * checks that a failed write logs nothing and that a failed log row undoes the write. Further
 * tests cover the log of a saved DeliveryNote, the log's refusal of updates and deletes, and
 * NoteLogWhere.
 */
#include "AccountSetFixture.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "data/YqClasses.h"
#include "documents/NoteWrites.h"
#include "data/DeliveryNote.h"
#include "data/NoteLog.h"
#include "documents/PiLiangJieZang.h"
#include "data/User.h"

namespace {

// ---- the differences of two notes and their stored form --------------------------------------

TNoteLogLine line(const char *product, const char *price, const char *quantity, const char *amount,
                  const char *unit = "")
{
    // A line holds seven strings. The compact form below shows the first six: product, an empty
    // field, unit, price, quantity and amount.
    return {QString::fromUtf8(product), QString(), QString::fromUtf8(unit), QString::fromUtf8(price),
            QString::fromUtf8(quantity), QString::fromUtf8(amount), QString()};
}

TNoteLogContent note(QVector<QPair<QString, QString>> header, QVector<TNoteLogLine> lines)
{
    // exists is set here. The "a new note" and "a deleted note" cases use a default
    // TNoteLogContent for the side with no note.
    TNoteLogContent c;
    c.exists = true;
    c.header = std::move(header);
    c.lines = std::move(lines);
    return c;
}

TEST(NoteDiff, TellsWhatDiffersAndStoresItCompactly)
{
    const auto screws = line("螺丝", "10", "2", "20");
    const auto nuts = line("螺母", "1.5", "4", "6");
    // base carries bz as "", so dropping bz in later cases compares a missing field with an empty
    // one and reports no change.
    const auto base = note({{"khmc", "甲公司"}, {"djje", "26"}, {"bz", ""}}, {screws, nuts});
    struct Case
    {
        const char *what;
        TNoteLogContent before, after;
        const char *compact;
    };
    // The compact text leaves out "h" or "l" when it is empty, so no change gives "{}". A "~" line
    // entry holds before and after, "-" only before, and "+" only after.
    const Case cases[] = {
        {"nothing changed", base, base, "{}"},
        {"a header field", base, note({{"khmc", "乙公司"}, {"djje", "26"}, {"bz", ""}}, {screws, nuts}),
         R"({"h":[["khmc","甲公司","乙公司"]]})"},
        {"a field emptied", base, note({{"khmc", "甲公司"}, {"djje", "26"}}, {screws, nuts}), "{}"},
        {"a remark written", base, note({{"khmc", "甲公司"}, {"djje", "26"}, {"bz", "急"}}, {screws, nuts}),
         R"({"h":[["bz","","急"]]})"},
        {"a line's quantity and amount", base,
         note({{"khmc", "甲公司"}, {"djje", "36"}}, {line("螺丝", "10", "3", "30"), nuts}),
         R"({"h":[["djje","26","36"]],"l":[["~",["螺丝","","","10","2","20"],["螺丝","","","10","3","30"]]]})"},
        {"a line removed, one added", base, note({{"khmc", "甲公司"}, {"djje", "26"}}, {screws, line("垫片", "6", "1", "6")}),
         R"({"l":[["-",["螺母","","","1.5","4","6"]],["+",["垫片","","","6","1","6"]]]})"},
        // Lines pair by product in order: moving a line is no change, a second line of the
        // same product is an addition, another unit is another product.
        {"lines reordered", base, note({{"khmc", "甲公司"}, {"djje", "26"}}, {nuts, screws}), "{}"},
        {"the same product twice", base, note({{"khmc", "甲公司"}, {"djje", "26"}}, {screws, nuts, screws}),
         R"({"l":[["+",["螺丝","","","10","2","20"]]]})"},
        {"another unit", base, note({{"khmc", "甲公司"}, {"djje", "26"}}, {line("螺丝", "10", "2", "20", "盒"), nuts}),
         R"({"l":[["-",["螺丝","","","10","2","20"]],["+",["螺丝","","盒","10","2","20"]]]})"},
        {"a new note", TNoteLogContent{}, note({{"khmc", "甲公司"}}, {screws}),
         R"({"h":[["khmc","","甲公司"]],"l":[["+",["螺丝","","","10","2","20"]]]})"},
        {"a deleted note", note({{"khmc", "甲公司"}}, {screws}), TNoteLogContent{},
         R"({"h":[["khmc","甲公司",""]],"l":[["-",["螺丝","","","10","2","20"]]]})"},
    };
    // Each compact text must parse back into an equal diff, so the stored form keeps everything
    // the diff holds.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TNoteDiff diff = DiffNotes(c.before, c.after);
        const QString compact = CompactNoteDiff(diff);
        EXPECT_EQ(compact.toStdString(), std::string(c.compact));
        TNoteDiff back;
        ASSERT_TRUE(ParseNoteDiff(compact, back));
        EXPECT_EQ(back, diff);
    }
}

// Fields are shown under labels. An empty before shows only the new value ("备注：急"), and an empty
// after shows （空）. An empty unit is left out of a line's text.
TEST(NoteDiff, ReadsAsTextAndRefusesWhatIsNoDiff)
{
    TNoteDiff diff;
    diff.header = {{"khmc", "甲公司", "乙公司"}, {"bz", "", "急"}, {"ddh", "D1", ""}};
    diff.lines = {{TNoteLineChange::Changed, line("螺丝", "10", "2", "20", "个"), line("螺丝", "10", "3", "30", "个")},
                  {TNoteLineChange::Removed, line("螺母", "1.5", "4", "6"), {}}};
    EXPECT_EQ(DescribeNoteDiff(diff),
              QStringList({"客户名称：甲公司 → 乙公司", "备注：急", "订单号：D1 → （空）",
                           "修改明细：螺丝 个 单价 10 数量 2 金额 20 → 螺丝 个 单价 10 数量 3 金额 30",
                           "删除明细：螺母 单价 1.5 数量 4 金额 6"}));
    // Refused inputs: no text, an array root, text that is not JSON, a header entry with two
    // items, an unknown line sign, and "~" without both lines.
    for (const char *bad : {"", "[]", "not json", R"({"h":[["khmc","x"]]})", R"({"l":[["*",[]]]})", R"({"l":[["~",[]]]})"}) {
        TNoteDiff d;
        EXPECT_FALSE(ParseNoteDiff(QString::fromUtf8(bad), d)) << bad;
    }
}

// ---- the rows every write leaves ---------------------------------------------------------------

const QString St = QStringLiteral("shdzbst");

// Pins the clock to 2011-03-10 10:00 and sets the user name that the log rows and the audit value
// both show.
class NoteLogRows : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        Clock::SetNow([] { return QDateTime(QDate(2011, 3, 10), QTime(10, 0)); });
        exec({QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e1', '张三', 1)")});
        User.Name = QStringLiteral("李会计");
    }
    // Clears the function set in SetUp so the pinned time does not outlast this fixture.
    void TearDown() override
    {
        Clock::SetNow({});
        AccountSetFixture::TearDown();
    }

    static TCommandInfo cmd(int id)
    {
        TCommandInfo c;
        c.MessageID = id;
        c.Par1 = St;
        return c;
    }
    // dmDjbcA replaces the '||L|S|H||' and '||D|J|B|H||' placeholders and returns the key in lsh.
    // The log later shows the real number, not the placeholder. The key may come back empty on
    // failure, which callers assert against.
    QString saveNew(QString &reason)
    {
        QString lsh;
        EXPECT_TRUE(dmDjbcA(*dm,
                            {QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, djje, yinsje, ywrq) "
                                            "values ('||L|S|H||', '||D|J|B|H||', '甲公司', '张三', 20, 20, '2011-3-10')"),
                             QStringLiteral("insert into shdcb (lsh, xh, spmc, dj, sl, je) values ('||L|S|H||', 1, '螺丝', 10, 2, 20)")},
                            std::nullopt, St, cmd(Msg::RecordAdded), lsh, reason))
            << reason.toStdString();
        return lsh;
    }
    // "operation|number|operator|changes" of every row of a note, oldest first.
    QStringList rows(const QString &lsh)
    {
        const TDataPacket p = query(QStringLiteral("select operation, note_number, operator_name, computer, changes "
                                                   "from shd_note_log where note_key = ")
                                    + QuotedStr(lsh) + QStringLiteral(" order by id"));
        QStringList out;
        for (const QVariantList &r : p.Rows()) {
            EXPECT_FALSE(r[3].toString().isEmpty()) << "the computer's name";
            out << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[4].toString()}.join(u'|');
        }
        return out;
    }
};

TEST_F(NoteLogRows, EveryOperationLeavesOneRowWithWhatChanged)
{
    QString reason;
    const QString lsh = saveNew(reason);
    ASSERT_FALSE(lsh.isEmpty());
    const QString key = QuotedStr(lsh);
    const QString number = QStringLiteral("No.20110310001");
    const std::optional<QStringList> none;
    // A query for this note's key, passed to dmExcSql with each single-note update. The batch step
    // passes the key statement for its numbers instead.
    const QString one = QStringLiteral("select lsh from shdzb where lsh = ") + key;

    struct Step
    {
        const char *what;
        std::function<bool()> run;
        const char *row; // operation|changes
    };
    // Each step runs one write and names the row it should add. "save new" runs nothing because
    // saveNew already wrote, so its row is checked first. ywrq is logged as 2011-03-10 although it
    // was inserted as '2011-3-10'.
    const Step steps[] = {
        {"save new", [] { return true; },
         R"(new|{"h":[["djbh","","No.20110310001"],["khmc","","甲公司"],["ywrq","","2011-03-10"],["jsr","","张三"],)"
         R"(["ysfy","","0"],["djje","","20"],["yhje","","0"],["yinsje","","20"],["yisje","","0"],["yx","","1"],)"
         R"(["ysh","","0"]],"l":[["+",["螺丝","","","10","2","20"]]]})"},
        {"save changed",
         [&] {
             // The line set is replaced: the screw line pairs by product into a "~" entry, the
             // washer becomes "+", and only the three changed header fields appear.
             return dmDjBcU(*dm,
                            {"update shdzb set khmc = '乙公司', djje = 30, yinsje = 30 where lsh = " + key,
                             "delete from shdcb where lsh = " + key,
                             "insert into shdcb (lsh, xh, spmc, dj, sl, je) values (" + key + ", 1, '螺丝', 10, 3, 30)",
                             "insert into shdcb (lsh, xh, spmc, dw, dj, sl, je) values (" + key + ", 2, '垫片', '片', 0.5, 2, 1)"},
                            none, lsh, St, cmd(Msg::RecordChanged), reason);
         },
         R"(change|{"h":[["khmc","甲公司","乙公司"],["djje","20","30"],["yinsje","20","30"]],)"
         R"("l":[["~",["螺丝","","","10","2","20"],["螺丝","","","10","3","30"]],["+",["垫片","","片","0.5","2","1"]]]})"},
        {"received",
         [&] {
             return dm->dmExcSql({"update shdzb set yisje = 12.5 where lsh = " + key}, none, reason, cmd(Msg::RecordChanged), NoteOperation::Received, {}, one);
         },
         R"(received|{"h":[["yisje","0","12.5"]]})"},
        {"discount",
         [&] {
             // The receivable follows djje 30 minus 5, giving 25.
             return dm->dmExcSql({"update shdzb set yhje = 5, yinsje = djje - 5 where lsh = " + key}, none, reason, cmd(Msg::RecordChanged), NoteOperation::Discount, {}, one);
         },
         R"(discount|{"h":[["yhje","0","5"],["yinsje","30","25"]]})"},
        {"batch settlement",
         [&] {
             // Settlement sets received to the receivable of 25 and is logged as "settle".
             return dm->dmExcSql({SettlementSqlByNumbers("shdzb", number)}, none, reason, cmd(Msg::SettlementDone), NoteOperation::BatchSettlement, {}, PiLiangJieZangKeysSqlByNumbers("shdzb", number));
         },
         R"(settle|{"h":[["yisje","12.5","25"]]})"},
        {"audit", [&] { return dmDjsh(*dm, none, true, cmd(Msg::RecordChanged), "shdzb", lsh, reason); },
         R"(audit|{"h":[["sh","","李会计"],["ysh","0","1"]]})"},
        {"unaudit", [&] { return dmDjsh(*dm, none, false, cmd(Msg::RecordChanged), "shdzb", lsh, reason); },
         R"(unaudit|{"h":[["sh","李会计",""],["ysh","1","0"]]})"},
        {"void", [&] { return dmDjZfHf(*dm, none, false, cmd(Msg::RecordChanged), "shdzb", lsh, reason); },
         R"(void|{"h":[["yx","1","0"]]})"},
        {"restore", [&] { return dmDjZfHf(*dm, none, true, cmd(Msg::RecordChanged), "shdzb", lsh, reason); },
         R"(restore|{"h":[["yx","0","1"]]})"},
        // The last content stays readable after the note is gone.
        {"delete", [&] { return dmDjSc(*dm, cmd(Msg::RecordsDeleted), "shdzb", lsh, reason); },
         R"(delete|{"h":[["djbh","No.20110310001",""],["khmc","乙公司",""],["ywrq","2011-03-10",""],["jsr","张三",""],)"
         R"(["ysfy","0",""],["djje","30",""],["yhje","5",""],["yinsje","25",""],["yisje","25",""],["yx","1",""],)"
         R"(["ysh","0",""]],"l":[["-",["螺丝","","","10","3","30"]],["-",["垫片","","片","0.5","2","1"]]]})"},
    };
    // Each expected row puts the note number and operator between operation and changes. The size
    // check shows each step adds exactly one row.
    QStringList expected;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(s.run()) << reason.toStdString();
        const QString row = QString::fromUtf8(s.row);
        const int bar = row.indexOf(u'|');
        expected << row.left(bar) + u'|' + number + QStringLiteral("|李会计|") + row.mid(bar + 1);
        const QStringList got = rows(lsh);
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_EQ(got.last().toStdString(), expected.last().toStdString());
    }
    // A settlement that finds the note already settled, and a second delete, change nothing and
    // log nothing; nor does a save that changes nothing.
    EXPECT_TRUE(dm->dmExcSql({SettlementSqlByNumbers("shdzb", number)}, none, reason, cmd(Msg::SettlementDone), NoteOperation::BatchSettlement, {}, PiLiangJieZangKeysSqlByNumbers("shdzb", number)));
    EXPECT_TRUE(dmDjSc(*dm, cmd(Msg::RecordsDeleted), "shdzb", lsh, reason));
    EXPECT_EQ(rows(lsh), expected);
    // A save whose update sets bz to itself changes nothing, so the other note keeps only its
    // "new" row.
    const QString other = saveNew(reason);
    ASSERT_TRUE(dmDjBcU(*dm, {"update shdzb set bz = bz where lsh = " + QuotedStr(other)}, none, other, St,
                        cmd(Msg::RecordChanged), reason));
    EXPECT_EQ(rows(other).size(), 1);

    // A note left without lines reads as one without lines: neither missing nor with an empty line.
    const QString lineless = saveNew(reason);
    const QString linelessKey = QuotedStr(lineless);
    ASSERT_TRUE(dmDjBcU(*dm, {"delete from shdcb where lsh = " + linelessKey}, none, lineless, St, cmd(Msg::RecordChanged),
                        reason));
    ASSERT_TRUE(dmDjBcU(*dm, {"update shdzb set bz = 'x' where lsh = " + linelessKey}, none, lineless, St,
                        cmd(Msg::RecordChanged), reason));
    const QStringList linelessRows = rows(lineless);
    ASSERT_EQ(linelessRows.size(), 3);
    EXPECT_EQ(linelessRows[1].section(u'|', 3).toStdString(), R"({"l":[["-",["螺丝","","","10","2","20"]]]})");
    EXPECT_EQ(linelessRows[2].section(u'|', 3).toStdString(), R"({"h":[["bz","","x"]]})");

    // The rows of a note read newest first.
    const TDataPacket mine = query(NoteLogOfNoteSql(lsh));
    // The no-op writes above added nothing, so the row count equals the number of steps, with the
    // delete first.
    ASSERT_EQ(mine.RecordCount(), int(std::size(steps)));
    EXPECT_EQ(mine.Value(0, QStringLiteral("operation")).toString(), QStringLiteral("delete"));
}

TEST_F(NoteLogRows, AFailedWriteLogsNothingAndAFailedLogFailsTheWrite)
{
    QString reason;
    const QString lsh = saveNew(reason);
    const QString count = QStringLiteral("select count(*) from shd_note_log");
    ASSERT_EQ(scalar(count), QStringLiteral("1"));

    // Refused by the note's state, and failed by the database: no row either way.
    ASSERT_TRUE(dmDjsh(*dm, std::nullopt, true, cmd(Msg::RecordChanged), "shdzb", lsh, reason));
    // The note was audited just before, so the void is refused with the state's message.
    EXPECT_FALSE(dmDjZfHf(*dm, std::nullopt, false, cmd(Msg::RecordChanged), "shdzb", lsh, reason));
    EXPECT_EQ(reason, QStringLiteral("此单据已审核，如需作废请先反审本单！"));
    // Putting 'x' into yisje fails in the database. The log count stays at two: the new note and
    // the audit.
    EXPECT_FALSE(dm->dmExcSql({"update shdzb set yisje = 'x' where lsh = " + QuotedStr(lsh)}, std::nullopt, reason, cmd(Msg::RecordChanged), NoteOperation::Received, {}, "select lsh from shdzb where lsh = " + QuotedStr(lsh)));
    EXPECT_TRUE(reason.startsWith(QStringLiteral("数据库操作失败！"))) << reason.toStdString();
    EXPECT_EQ(scalar(count), QStringLiteral("2"));

    // A log row the database refuses takes the write with it: the new note is not there.
    exec({QStringLiteral("create exception test_log_refused 'the log refuses'"),
          QStringLiteral("create trigger test_log_refuse for shd_note_log active before insert position 5 as "
                         "begin exception test_log_refused; end")});
    dm->CmdList().Clear();
    QString lsh2;
    EXPECT_FALSE(dmDjbcA(*dm, {QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr) values ('||L|S|H||', '||D|J|B|H||', '甲公司', '张三')")},
                         std::nullopt, St, cmd(Msg::RecordAdded), lsh2, reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("the log refuses"))) << reason.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdzb")), QStringLiteral("1"));
    EXPECT_FALSE(dmDjSc(*dm, cmd(Msg::RecordsDeleted), "shdzb", lsh, reason));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdzb")), QStringLiteral("1"));
    // The command list was cleared before these failed writes and must still be empty.
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
}

// A save of a note value logs what reading the note back would give: the new note against
// nothing, the changed one against the note before, whatever the value holds.
TEST_F(NoteLogRows, ASavedValueLogsWhatItsReadBackWould)
{
    // Dereferences the parsed value, so each literal here must parse.
    const auto d = [](const char *text) { return *Decimal::parse(QString::fromLatin1(text)); };
    DeliveryNote full;
    full.Date = QDate(2011, 12, 31);
    full.OrderNumber = QStringLiteral("D-1 ");
    // A trailing blank and a character outside the Basic Multilingual Plane, which QString holds
    // as a surrogate pair.
    full.Customer = QStringLiteral("O'Brien ") + QString::fromUcs4(U"\U00020BB7");
    full.Consignee = QStringLiteral("王五");
    full.Handler = QStringLiteral("张三");
    full.Carrier = QStringLiteral("快运");
    full.WaybillNumber = QString(); // null, stored as ''
    full.Freight = d("2.675");
    full.Amount = d("99999999999999.9999");
    full.Received = d("-0.0001");
    full.Discount = d("0.1000");
    full.Receivable = d("-99999999999999.9999");
    full.Remark = QStringLiteral("备注\n第二行");
    // The second line has a negative price, an empty Decimal amount and a last field of a single
    // blank.
    full.Lines = {{QStringLiteral("螺丝"), QString(), QStringLiteral("个"), d("1.005"), d("2"), d("2.01"), QString()},
                  {QStringLiteral("螺丝"), QStringLiteral(""), QStringLiteral("个"), d("-3"), d("0.0001"), Decimal(), QStringLiteral(" ")}};
    DeliveryNote bare = full; // no lines; a business date the statement writes with a short year
    bare.Lines.clear();
    bare.Date = QDate(50, 6, 1);
    DeliveryNote broken = full; // half a surrogate pair: not text the database stores as it is
    broken.Remark = QString(QChar(0xD800)) + QStringLiteral("x");

    // Returns "note_number|changes" of the newest row, or an empty string when the note has no
    // row.
    const auto newest = [&](const QString &lsh) {
        const TDataPacket p = query(QStringLiteral("select note_number, changes from shd_note_log where note_key = ")
                                    + QuotedStr(lsh) + QStringLiteral(" order by id desc"));
        return p.RecordCount() ? p.Value(0, QStringLiteral("note_number")).toString() + u'|'
                                     + p.Value(0, QStringLiteral("changes")).toString()
                               : QString();
    };
    // Reads the note through dm's connection as the log would read it, failing the test on error.
    const auto read = [&](const QString &lsh) {
        TNoteLogContent c;
        QString error;
        EXPECT_TRUE(ReadNoteLogContent(dm->SqlConZt(), lsh, c, &error)) << error.toStdString();
        return c;
    };
    const struct
    {
        const char *what;
        const DeliveryNote *note;
    } cases[] = {{"full", &full}, {"bare, short year", &bare}, {"broken text", &broken}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DeliveryNote note = *c.note;
        QString reason;
        if (!SaveNote(*dm, note, std::nullopt, St, cmd(Msg::RecordAdded), reason))
            continue; // refused by the database: nothing logged, nothing to compare
        const QString added = newest(note.Lsh);
        // The row must match the diff from nothing to the stored note, so the log records what the
        // database holds rather than the DeliveryNote's own values.
        EXPECT_EQ(added, note.Number + u'|' + CompactNoteDiff(DiffNotes({}, read(note.Lsh))));
        // Amounts as exactly as the columns hold them, never in a double's shortest form.
        for (const char *amount : {R"("99999999999999.9999")", R"("-99999999999999.9999")", R"("-0.0001")"})
            EXPECT_TRUE(added.contains(QLatin1String(amount))) << amount << " in " << added.toStdString();

        // Changed, with the fields a save does not write as another write left them.
        exec({QStringLiteral("update shdzb set sh = '王审' where lsh = ") + QuotedStr(note.Lsh)});
        const TNoteLogContent before = read(note.Lsh);
        note.Customer = QStringLiteral("乙公司");
        note.Freight = d("-7.5");
        note.Lines.prepend({QStringLiteral("垫片"), QStringLiteral("M8"), QStringLiteral("包"), d("0.5"), d("4"), d("2"), {}});
        ASSERT_TRUE(SaveNote(*dm, note, std::nullopt, St, cmd(Msg::RecordChanged), reason)) << reason.toStdString();
        const QString changed = newest(note.Lsh);
        EXPECT_EQ(changed, note.Number + u'|' + CompactNoteDiff(DiffNotes(before, read(note.Lsh))));
        EXPECT_FALSE(changed.contains(QStringLiteral("王审"))) << changed.toStdString();
    }
}

TEST_F(NoteLogRows, RowsCannotBeChangedOrDeleted)
{
    QString reason;
    saveNew(reason);
    // Both statements must fail with an error naming SHD_NOTE_LOG_READ_ONLY, and the single row
    // must remain.
    for (const char *sql : {"update shd_note_log set operator_name = 'x'", "delete from shd_note_log"}) {
        QString error;
        EXPECT_FALSE(dm->dmExcSql({QString::fromUtf8(sql)}, std::nullopt, error, TCommandInfo{})) << sql;
        EXPECT_TRUE(error.contains(QStringLiteral("SHD_NOTE_LOG_READ_ONLY"), Qt::CaseInsensitive)) << error.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shd_note_log")), QStringLiteral("1"));
}

// An empty filter gives a null QString. The end date becomes < the next day (3-31 to <
// '2011-4-1'), and the operator's quote is doubled. The number goes through LikeLiteral between
// two % signs rather than straight into the text.
TEST(NoteLogFilter, BuildsTheWherePart)
{
    EXPECT_EQ(NoteLogWhere({}), QString());
    TNoteLogFilter f;
    f.from = QDate(2011, 3, 1);
    f.to = QDate(2011, 3, 31);
    f.operatorName = QStringLiteral("李'会计");
    f.operation = QStringLiteral("delete");
    f.noteNumber = QStringLiteral("No.2011_");
    EXPECT_EQ(NoteLogWhere(f), QStringLiteral("logged_at >= '2011-3-1' and logged_at < '2011-4-1' and operator_name = '李''会计' "
                                              "and operation = 'delete' and note_number like ")
                                   + LikeLiteral(QStringLiteral("%"), QStringLiteral("No.2011_"), QStringLiteral("%")));
}

} // namespace
