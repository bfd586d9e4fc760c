#include "AccountSetFixture.h"

#include "documents/Numbering.h"
#include "data/YqClasses.h"
#include "common/Clock.h"
#include "common/Common.h"

#include <QFile>
#include <memory>

namespace {

QDateTime at(int y, int m, int d, int h = 10)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

QString digits(const TBianHaoGuiZeInfo &r)
{
    return QStringLiteral("%1%2%3%4").arg(r.Nian).arg(r.Yue).arg(r.Ri).arg(r.Sun);
}

TEST(BianHaoGuiZe, StoredCodesFallBackDigitByDigit)
{
    const struct
    {
        const char *bhw;
        const char *rule;
    } cases[] = {
        {"4223", "4223"}, {"2003", "2003"}, {"4001", "4001"}, {"2226", "2226"},
        {"4220", "4220"},  // sequence 0 is read as it stands
        {"", "4223"},      // too short: the built-in code
        {"420", "4223"},
        {"42036", "4203"}, // longer: its first four
        {"3157", "4224"},  // 3, 1, 5 and 7 are not allowed there
        {"4X2Y", "4224"},  // not digits
        {"４２２３", "4224"}, // full-width digits are not digits here
    };
    for (const auto &c : cases) {
        const TBianHaoGuiZeInfo r = NumberingRuleFromRow(QStringLiteral("SH"), QString::fromUtf8(c.bhw), QStringLiteral("名"));
        EXPECT_EQ(digits(r), QString::fromLatin1(c.rule)) << c.bhw;
        EXPECT_EQ(r.QianZui, QStringLiteral("SH"));
        EXPECT_EQ(r.MinCen, QStringLiteral("名"));
    }
}

TEST(BianHaoGuiZe, DialogShowsOnlyWhatItsListsOffer)
{
    const struct
    {
        bool hasRow;
        const char *bhw;
        const char *shown;
    } cases[] = {
        {false, "", "4203"},    // no row: the dialog's own defaults, not the generator's 4223
        {true, "4223", "4223"}, {true, "2003", "2003"}, {true, "4026", "4026"},
        {true, "42236", "4203"}, // not exactly four characters
        {true, "422", "4203"},
        {true, "7223", "2223"},  // a digit the list lacks: its first item
        {true, "4323", "4023"},
        {true, "4227", "4223"},  // sequence list: its third item
        {true, "4220", "4223"},
        {true, "X2Y3", "4203"},  // not digits: the conversion defaults
    };
    for (const auto &c : cases) {
        const TBianHaoGuiZeInfo r = NumberingRuleForDialog(c.hasRow, QStringLiteral("SH"), QString::fromLatin1(c.bhw));
        EXPECT_EQ(digits(r), QString::fromLatin1(c.shown)) << c.bhw;
        EXPECT_EQ(r.QianZui, c.hasRow ? QStringLiteral("SH") : QStringLiteral("No."));
    }
}

TEST(BianHaoGuiZe, PreviewAndSavedStatements)
{
    const QDate d(2011, 3, 10);
    EXPECT_EQ(NumberSample(QStringLiteral("No."), 4, 2, 2, 3, d), QStringLiteral("No.20110310001"));
    EXPECT_EQ(NumberSample(QStringLiteral("SH"), 2, 2, 0, 3, d), QStringLiteral("SH1103001"));
    EXPECT_EQ(NumberSample(QString(), 4, 0, 0, 1, d), QStringLiteral("20111"));
    EXPECT_EQ(NumberSample(QStringLiteral("X"), 2, 0, 2, 6, QDate(2009, 1, 5)), QStringLiteral("X0905000001"));
    EXPECT_EQ(NumberLayoutCode(4, 2, 2, 3), QStringLiteral("4223"));
    EXPECT_EQ(NumberLayoutCode(2, 0, 0, 6), QStringLiteral("2006"));
    EXPECT_EQ(NumberingRuleLoadSql(QStringLiteral("shdzbst")), QStringLiteral("select * from bhgz where STM = 'shdzbst'"));
    EXPECT_EQ(NumberingRuleSaveSqls(QStringLiteral("shdzbst"), QStringLiteral("A'B"), QStringLiteral("2203")),
              QStringList({QStringLiteral("delete from bhgz where STM = 'shdzbst'"),
                           QStringLiteral("insert into bhgz (qz,bhw,STM) values ('A''B','2203','shdzbst')")}));
}

// Numbers against a real account set, on 10 March 2011 unless a test moves the clock.
class Numbering : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        Clock::SetNow([this] { return now; });
        exec({QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e1', '张三', 1)")});
    }
    void TearDown() override
    {
        Clock::SetNow({});
        AccountSetFixture::TearDown();
    }
    void rule(const QString &qz, const QString &bhw)
    {
        exec(NumberingRuleSaveSqls(QStringLiteral("shdzbst"), qz, bhw));
    }
    void notes(const QStringList &numbers)
    {
        QStringList sqls;
        for (const QString &djbh : numbers)
            sqls << QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr) values (%1, %2, '甲公司', '张三')")
                        .arg(QuotedStr(QString::number(++lsh)), QuotedStr(djbh));
        if (!sqls.isEmpty())
            exec(sqls);
    }
    // Asks for the next number and stores a note under it, as saving a new note does.
    QString takeNext()
    {
        const QString n = dmGetNewBianHao(*dm, QStringLiteral("shdzbst"));
        if (!n.isEmpty())
            notes({n});
        return n;
    }
    QString log()
    {
        QFile f(AppInfo.LogFile);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QDateTime now = at(2011, 3, 10);
    qint64 lsh = 20110101000000000;
};

TEST_F(Numbering, ReadsTheStoredRuleOrTheBuiltInOne)
{
    TBianHaoGuiZeInfo r;
    ASSERT_TRUE(GetBianHaoGuiZe(dm->SqlConZt(), QStringLiteral("shdzbst"), r));
    EXPECT_EQ(r.MinCen, QStringLiteral("送货单"));
    EXPECT_EQ(r.QianZui, QStringLiteral("No."));
    EXPECT_EQ(digits(r), QStringLiteral("4223"));

    rule(QStringLiteral("A'B"), QStringLiteral("2006"));
    ASSERT_TRUE(GetBianHaoGuiZe(dm->SqlConZt(), QStringLiteral("shdzbst"), r));
    EXPECT_EQ(r.QianZui, QStringLiteral("A'B"));
    EXPECT_EQ(r.MinCen, QString()); // the dialog does not write a name
    EXPECT_EQ(digits(r), QStringLiteral("2006"));

    ASSERT_TRUE(GetBianHaoGuiZe(dm->SqlConZt(), QStringLiteral("other"), r));
    EXPECT_EQ(r.MinCen, QStringLiteral("other"));
    EXPECT_EQ(r.QianZui, QStringLiteral("No."));
    EXPECT_EQ(digits(r), QStringLiteral("4223"));

    EXPECT_FALSE(GetBianHaoGuiZe(QSqlDatabase(), QStringLiteral("shdzbst"), r));
    EXPECT_TRUE(log().contains(QStringLiteral("错误号：201003162138")));
}

TEST_F(Numbering, NextNumberAfterTheGreatestOfTheSameShape)
{
    const struct
    {
        const char *qz;
        const char *bhw;
        QStringList existing;
        const char *next;
    } cases[] = {
        {"No.", "4223", {}, "No.20110310001"},
        {"No.", "4223", {"No.20110310003", "No.20110310007"}, "No.20110310008"},
        {"No.", "4223", {"No.20110310ABC", "No.20110310007"}, "No.20110310001"}, // typed by hand, sorts last
        {"No.", "4223", {"No.20110309005", "No.20100310009"}, "No.20110310001"}, // other days
        {"No.", "4223", {"No.201103100005", "No.2011031005"}, "No.20110310001"}, // other rules' lengths
        {"No.", "4203", {"No.201103005", "No.201102009"}, "No.201103006"},       // month rule: earlier day counts
        {"SH", "2203", {}, "SH1103001"},
        {"No.", "4001", {}, "No.20111"},
        {"No.", "4001", {"No.20115"}, "No.20116"},
        {"No.", "42236", {"No.20110310041"}, "No.20110310042"}, // longer code: its first four
        {"A'B", "2203", {"A'B1103004"}, "A'B1103005"},
        {"A_", "2203", {"Az1103009", "A_1103002"}, "A_1103003"}, // "_" and "%" are no wildcards
        {"5%", "2203", {"5X1103007"}, "5%1103001"},
        {"No.", "4226", {"No.20110310000099"}, "No.20110310000100"},
    };
    for (const auto &c : cases) {
        exec({QStringLiteral("delete from shdzb")});
        rule(QString::fromUtf8(c.qz), QString::fromLatin1(c.bhw));
        notes(c.existing);
        EXPECT_EQ(dmGetNewBianHao(*dm, QStringLiteral("shdzbst")), QString::fromUtf8(c.next))
            << c.qz << " " << c.bhw << " " << c.existing.join(u',').toStdString();
    }
}

TEST_F(Numbering, TheBuiltInRuleWhenNoRowIsStored)
{
    exec({QStringLiteral("delete from bhgz")});
    EXPECT_EQ(takeNext(), QStringLiteral("No.20110310001"));
    EXPECT_EQ(takeNext(), QStringLiteral("No.20110310002"));
}

TEST_F(Numbering, ANewPeriodRestartsTheSequence)
{
    EXPECT_EQ(takeNext(), QStringLiteral("No.20110310001"));
    EXPECT_EQ(takeNext(), QStringLiteral("No.20110310002"));
    now = at(2011, 3, 11);
    EXPECT_EQ(takeNext(), QStringLiteral("No.20110311001"));

    rule(QStringLiteral("Y"), QStringLiteral("4002"));
    EXPECT_EQ(takeNext(), QStringLiteral("Y201101"));
    now = at(2011, 12, 31);
    EXPECT_EQ(takeNext(), QStringLiteral("Y201102")); // same year, same sequence
    now = at(2012, 1, 1);
    EXPECT_EQ(takeNext(), QStringLiteral("Y201201"));
}

TEST_F(Numbering, AtMidnightTheDateIsReadOnce)
{
    // The first reading is the old year's last millisecond, every later one the new year.
    auto first = std::make_shared<bool>(true);
    Clock::SetNow([first] {
        const QDateTime t = *first ? QDateTime(QDate(2011, 12, 31), QTime(23, 59, 59, 999)) : at(2012, 1, 1, 0);
        *first = false;
        return t;
    });
    EXPECT_EQ(dmGetNewBianHao(*dm, QStringLiteral("shdzbst")), QStringLiteral("No.20111231001"));
}

TEST_F(Numbering, AnExhaustedSequenceGoesOnOneDigitLonger)
{
    notes({QStringLiteral("No.20110310999")});
    EXPECT_EQ(takeNext(), QStringLiteral("No.201103101000"));
    EXPECT_EQ(takeNext(), QStringLiteral("No.201103101001"));
    EXPECT_EQ(takeNext(), QStringLiteral("No.201103101002"));
    // A shorter number typed by hand at the longer length does not take it back.
    notes({QStringLiteral("No.201103100005")});
    EXPECT_EQ(takeNext(), QStringLiteral("No.201103101003"));
    notes({QStringLiteral("No.201103109999")});
    EXPECT_EQ(takeNext(), QStringLiteral("No.2011031010000"));
    EXPECT_EQ(takeNext(), QStringLiteral("No.2011031010001"));
    // The next day starts again at the rule's own width.
    now = at(2011, 3, 11);
    EXPECT_EQ(takeNext(), QStringLiteral("No.20110311001"));

    // One digit of sequence: nine numbers a year, then two digits.
    rule(QStringLiteral("No."), QStringLiteral("4001"));
    notes({QStringLiteral("No.20118"), QStringLiteral("No.2011ABC")});
    EXPECT_EQ(takeNext(), QStringLiteral("No.20119"));
    EXPECT_EQ(takeNext(), QStringLiteral("No.201110"));
    EXPECT_EQ(takeNext(), QStringLiteral("No.201111"));

    // A stored sequence width of 0 has no numbers of its own width at all.
    rule(QStringLiteral("Z"), QStringLiteral("4220"));
    EXPECT_EQ(takeNext(), QStringLiteral("Z201103111"));
    EXPECT_EQ(takeNext(), QStringLiteral("Z201103112"));
}

TEST_F(Numbering, FailedReadsGiveNoNumberAndAreLogged)
{
    // The search: no such view.
    EXPECT_EQ(dmGetNewBianHao(*dm, QStringLiteral("nosuchview")), QString());
    EXPECT_TRUE(log().contains(QStringLiteral("错误号：20100316\r\n"))) << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral(" sql:select djbh from nosuchview where djbh like 'No.20110310%' and "
                                              "CHAR_LENGTH(djbh) = 14 order by djbh desc rows 1 to 1")));

    // The rule itself.
    exec({QStringLiteral("drop table bhgz")});
    EXPECT_EQ(dmGetNewBianHao(*dm, QStringLiteral("shdzbst")), QString());
    EXPECT_TRUE(log().startsWith(QStringLiteral("2011-03-10 10:00:00 错误号：201102241446\r\n    错误内容：取编号规则失败！\r\n")))
        << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("错误号：201003162138")));
    EXPECT_TRUE(ui->errors.isEmpty()); // only logged
}

} // namespace
