/*
 * Checks the account-set database's constraints, cascades, triggers, views and detail procedures
 * through the data module. SetUp builds a product category tree A > B > C with D beside A, one
 * partner and one employee category, two products in different categories, two partners with and
 * without a category, and three employees of whom two share a name. note() and line() build the
 * inserts for a note and its lines. refusal() runs a batch through dmExcSql and returns the
 * refusal text. switches() rewrites the settings row that decides which unknown names the triggers
 * add on their own.
 */
#include "AccountSetFixture.h"

#include "common/Common.h"
#include "data/YqClasses.h"

namespace {

// The account-set database's own rules, checked through the data module as the windows use it.
class Schema : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // Categories three levels deep for products, one for partners and employees.
        exec({QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('A', '五金', null, 1)"),
              QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('B', '工具', 'A', 2)"),
              QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('C', '扳手', 'B', 3)"),
              QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('D', '电器', null, 1)"),
              QStringLiteral("insert into wldwfl (lbbh, lbmc, flbh, cc) values ('W', '客户', null, 1)"),
              QStringLiteral("insert into ygfl (lbbh, lbmc, flbh, cc) values ('Y', '销售部', null, 1)"),
              QStringLiteral("insert into spzl (id, spmc, xhgg, lbbh) values ('p1', '扳手', 'M3', 'C')"),
              QStringLiteral("insert into spzl (id, spmc, xhgg, lbbh) values ('p2', '扳手', 'M4', 'B')"),
              QStringLiteral("insert into wldwzl (id, dwmc, lbbh) values ('w1', '甲公司', 'W')"),
              QStringLiteral("insert into wldwzl (id, dwmc, lbbh) values ('w2', '乙物流', null)"),
              QStringLiteral("insert into ygzl (id, ygxm, kdl, lbbh) values (001, '默认员工', 1, 'Y')"),
              QStringLiteral("insert into ygzl (id, ygxm, kdl, lbbh) values ('e2', '王五', 0, null)"),
              QStringLiteral("insert into ygzl (id, ygxm, kdl, lbbh) values ('e3', '王五', 1, 'Y')")});
    }

    static QString note(const QString &lsh, const QString &djbh, const QString &khmc, const QString &jsr,
                        const QString &cydw = QString())
    {
        // Every note is dated 2011-3-10 with yinsje and yisje both 100. Each value goes through
        // QuotedStr so it is written as a literal.
        return QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, cydw, ywrq, yinsje, yisje) "
                              "values (%1, %2, %3, %4, %5, '2011-3-10', 100, 100)")
            .arg(QuotedStr(lsh), QuotedStr(djbh), QuotedStr(khmc), QuotedStr(jsr), QuotedStr(cydw));
    }
    static QString line(const QString &lsh, int xh, const QString &spmc, const QString &xhgg)
    {
        // Every line is 2.5 × 4 = 10; xh is inserted unquoted as a number.
        return QStringLiteral("insert into shdcb (lsh, xh, spmc, xhgg, dj, sl, je) values (%1, %2, %3, %4, 2.5, 4, 10)")
            .arg(QuotedStr(lsh)).arg(xh).arg(QuotedStr(spmc), QuotedStr(xhgg));
    }
    // The reason a write was refused ("" when it was committed).
    QString refusal(const QStringList &sqls)
    {
        QString reason;
        // dmExcSql runs all statements as one batch and fills reason when it refuses them. After a
        // commit the data module's command list is emptied and an empty reason is returned.
        if (dm->dmExcSql(sqls, std::nullopt, reason, TCommandInfo())) {
            dm->CmdList().Clear();
            return QString();
        }
        return reason;
    }
    void switches(int products, int employees, int partners)
    {
        // Deleting first leaves exactly one settings row. The three arguments go to zdjxsp, zdjxyg
        // and zdjxwldw in that order.
        exec({QStringLiteral("delete from xtsz"),
              QStringLiteral("insert into xtsz (djxsw, slxsw, jexsw, zdjxsp, zdjxyg, zdjxwldw) values (2, 2, 2, %1, %2, %3)")
                  .arg(products).arg(employees).arg(partners)});
    }
};

TEST_F(Schema, RefusalsCarryTheWordsTheProgramLooksFor)
{
    // With all switches off, an unknown name on a note is refused instead of being added.
    switches(0, 0, 0);
    // Note n1 holds No.1, which the duplicate-number case collides with. The other note cases can
    // all reuse lsh n2 because each of them is refused.
    exec({note(QStringLiteral("n1"), QStringLiteral("No.1"), QStringLiteral("甲公司"), QStringLiteral("王五"))});
    // Each case is tried alone and its reason must contain every listed word, ignoring case. For
    // example, renaming A to 电器 collides with D, the other top-level category of that name, and
    // inserting X as 工具 under A collides with B.
    struct
    {
        const char *what;
        QString sql;
        QStringList words;
    } cases[] = {
        {"sibling category twice", QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('X', '工具', 'A', 2)"), {"UNIQUE KEY"}},
        {"top-level category twice", QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('X', '五金', null, 1)"), {"UNIQUE KEY"}},
        {"category renamed onto a sibling", QStringLiteral("update spfl set lbmc = '电器' where lbbh = 'A'"), {"UNIQUE KEY"}},
        {"record in a missing category", QStringLiteral("insert into spzl (id, spmc, lbbh) values ('p9', '锤子', 'nope')"), {"FOREIGN KEY"}},
        {"duplicate product", QStringLiteral("insert into spzl (id, spmc, xhgg) values ('p9', '扳手', 'M3')"), {"PRIMARY or UNIQUE KEY"}},
        {"duplicate partner", QStringLiteral("insert into wldwzl (id, dwmc) values ('w9', '甲公司')"), {"PRIMARY or UNIQUE KEY"}},
        {"duplicate id", QStringLiteral("insert into ygzl (id, ygxm) values ('e2', '赵六')"), {"PRIMARY or UNIQUE KEY"}},
        {"unknown customer", note(QStringLiteral("n2"), QStringLiteral("No.2"), QStringLiteral("丙公司"), QStringLiteral("王五")), {"FOREIGN KEY", "wldw"}},
        {"unknown carrier", note(QStringLiteral("n2"), QStringLiteral("No.2"), QStringLiteral("甲公司"), QStringLiteral("王五"), QStringLiteral("丁物流")), {"FOREIGN KEY", "wldw"}},
        {"unknown handler", note(QStringLiteral("n2"), QStringLiteral("No.2"), QStringLiteral("甲公司"), QStringLiteral("赵六")), {"FOREIGN KEY", "ygzl"}},
        {"duplicate note number", note(QStringLiteral("n2"), QStringLiteral("No.1"), QStringLiteral("甲公司"), QStringLiteral("王五")), {"PRIMARY or UNIQUE KEY"}},
        {"deleting an operator", QStringLiteral("delete from ygzl where id = '1'"), {"CtrlMemberCanNotDelete"}},
    };
    for (const auto &c : cases) {
        const QString reason = refusal({c.sql});
        EXPECT_FALSE(reason.isEmpty()) << c.what;
        for (const QString &w : c.words)
            EXPECT_TRUE(reason.contains(w, Qt::CaseInsensitive)) << c.what << ": " << reason.toStdString();
    }
    // No carrier at all is fine, written either way.
    EXPECT_EQ(refusal({note(QStringLiteral("n3"), QStringLiteral("No.3"), QStringLiteral("甲公司"), QStringLiteral("王五"))}), QString());
    // This time the carrier is written as an explicit null, the second way.
    EXPECT_EQ(refusal({QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, cydw) values ('n4', 'No.4', '甲公司', '王五', null)")}),
              QString());
    // A non-operator of a shared name may go.
    EXPECT_EQ(refusal({QStringLiteral("delete from ygzl where id = 'e2'")}), QString());
}

TEST_F(Schema, DeletesCascadeDownTheTreeAndToTheLines)
{
    exec({note(QStringLiteral("n1"), QStringLiteral("No.1"), QStringLiteral("甲公司"), QStringLiteral("王五")),
          line(QStringLiteral("n1"), 1, QStringLiteral("扳手"), QStringLiteral("M3")),
          line(QStringLiteral("n1"), 2, QStringLiteral("扳手"), QStringLiteral("M4"))});
    // Deleting A also removes B and C below it, and with them p1 (in C) and p2 (in B), so no
    // product is left.
    exec({QStringLiteral("delete from spfl where lbbh = 'A'")});
    EXPECT_EQ(scalar(QStringLiteral("select list(lbbh) from spfl")), QStringLiteral("D"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from spzl")), QStringLiteral("0"));
    // The note's two lines go with it.
    exec({QStringLiteral("delete from shdzb where lsh = 'n1'")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdcb")), QStringLiteral("0"));
}

TEST_F(Schema, NewNamesOnANoteAreRememberedWhenSwitchedOn)
{
    // An empty settings table: products and partners on, employees off.
    EXPECT_EQ(refusal({note(QStringLiteral("n1"), QStringLiteral("No.1"), QStringLiteral("新客户"), QStringLiteral("王五"),
                            QStringLiteral("新物流")),
                       line(QStringLiteral("n1"), 1, QStringLiteral("新商品"), QStringLiteral("X1"))}),
              QString());
    // The new customer and the new carrier were both added as partners, and the new product was
    // added with its model.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from wldwzl where dwmc in ('新客户', '新物流')")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from spzl where spmc = '新商品' and xhgg = 'X1'")), QStringLiteral("1"));
    // Employees are off when the settings table is empty, so a new handler is refused and the
    // reason names ygzl.
    EXPECT_TRUE(refusal({note(QStringLiteral("n2"), QStringLiteral("No.2"), QStringLiteral("甲公司"), QStringLiteral("新员工"))})
                    .contains(QStringLiteral("ygzl")));

    // A refused note remembers nothing.
    switches(1, 1, 1);
    // n4 repeats No.1, so the whole batch is refused and none of n3's new names survive.
    EXPECT_FALSE(refusal({note(QStringLiteral("n3"), QStringLiteral("No.3"), QStringLiteral("丙公司"), QStringLiteral("新员工")),
                          line(QStringLiteral("n3"), 1, QStringLiteral("甲商品"), QString()),
                          note(QStringLiteral("n4"), QStringLiteral("No.1"), QStringLiteral("甲公司"), QStringLiteral("王五"))})
                     .isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from wldwzl where dwmc = '丙公司'")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ygzl where ygxm = '新员工'")), QStringLiteral("0"));

    // Two new products in one batch get two keys.
    exec({note(QStringLiteral("n5"), QStringLiteral("No.5"), QStringLiteral("甲公司"), QStringLiteral("新员工")),
          line(QStringLiteral("n5"), 1, QStringLiteral("乙商品"), QString()), line(QStringLiteral("n5"), 2, QStringLiteral("丙商品"), QString())});
    // Two products added in the same batch still get distinct ids.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct id) from spzl where spmc in ('乙商品', '丙商品')")), QStringLiteral("2"));
    // An employee the trigger adds gets kdl 0.
    EXPECT_EQ(scalar(QStringLiteral("select kdl from ygzl where ygxm = '新员工'")), QStringLiteral("0"));

    // With all switches off again, an unknown customer is refused as a foreign key.
    switches(0, 0, 0);
    EXPECT_TRUE(refusal({note(QStringLiteral("n6"), QStringLiteral("No.6"), QStringLiteral("丁公司"), QStringLiteral("王五"))})
                    .contains(QStringLiteral("FOREIGN KEY")));
}

TEST_F(Schema, SwitchesNeverStoredReadAlikeInTheTriggersAndTheProgram)
{
    // The switch columns are left null.
    exec({QStringLiteral("insert into xtsz (djxsw, slxsw, jexsw) values (2, 2, 2)")});
    // These are set to the opposite of what a null should read, so GetXtsz visibly overwrites
    // them.
    XtszInfo.ZiDonJiKeHu = XtszInfo.ZiDonJiSangPin = false;
    XtszInfo.ZiDonJiYuanGon = true;
    ASSERT_TRUE(GetXtsz());
    // A null reads as on for partners and products and off for employees.
    EXPECT_TRUE(XtszInfo.ZiDonJiKeHu);
    EXPECT_TRUE(XtszInfo.ZiDonJiSangPin);
    EXPECT_FALSE(XtszInfo.ZiDonJiYuanGon);
    // The triggers: a new customer and product are remembered, a new handler is refused.
    EXPECT_EQ(refusal({note(QStringLiteral("n1"), QStringLiteral("No.1"), QStringLiteral("新客户"), QStringLiteral("王五")),
                       line(QStringLiteral("n1"), 1, QStringLiteral("新商品"), QString())}),
              QString());
    // The triggers follow the same rule: the customer and the product were added.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from wldwzl where dwmc = '新客户'")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from spzl where spmc = '新商品'")), QStringLiteral("1"));
    EXPECT_TRUE(refusal({note(QStringLiteral("n2"), QStringLiteral("No.2"), QStringLiteral("甲公司"), QStringLiteral("新员工"))})
                    .contains(QStringLiteral("ygzl")));
}

TEST_F(Schema, ViewsGiveOneRowPerNoteAndLineWithDerivedColumns)
{
    // n2 is made void (yx 0) before its line is added, and its customer 乙物流 has no category.
    exec({note(QStringLiteral("n1"), QStringLiteral("No.1"), QStringLiteral("甲公司"), QStringLiteral("王五")),
          note(QStringLiteral("n2"), QStringLiteral("No.2"), QStringLiteral("乙物流"), QStringLiteral("默认员工")),
          line(QStringLiteral("n1"), 1, QStringLiteral("扳手"), QStringLiteral("M4")),
          line(QStringLiteral("n1"), 2, QStringLiteral("扳手"), QStringLiteral("M3")),
          QStringLiteral("update shdzb set yx = 0 where lsh = 'n2'"), line(QStringLiteral("n2"), 1, QStringLiteral("扳手"), QString())});

    const TDataPacket z = query(QStringLiteral("select lsh, wldwlbbh, yglbbh, ysye, yjq from shdzbst order by lsh"));
    ASSERT_EQ(z.RecordCount(), 2); // 王五 is two employees, still one row
    EXPECT_EQ(z.Value(0, QStringLiteral("wldwlbbh")).toString(), QStringLiteral("W"));
    EXPECT_EQ(z.Value(0, QStringLiteral("yglbbh")).toString(), QStringLiteral("Y")); // the operator of that name
    EXPECT_TRUE(z.Value(1, QStringLiteral("wldwlbbh")).isNull());
    // ysye is yinsje minus yisje, 100 - 100 = 0, and the test expects yjq 1 with nothing left to
    // pay.
    EXPECT_EQ(z.Value(0, QStringLiteral("ysye")).value<Decimal>(), Decimal(0));
    EXPECT_EQ(z.Value(0, QStringLiteral("yjq")).toInt(), 1);

    // Now 100 - 60 leaves 40, and yjq is expected to drop to 0.
    exec({QStringLiteral("update shdzb set yisje = 60 where lsh = 'n1'")});
    const TDataPacket z1 = query(QStringLiteral("select ysye, yjq from shdzbst where lsh = 'n1'"));
    EXPECT_EQ(z1.Value(0, QStringLiteral("ysye")).value<Decimal>(), Decimal(40));
    EXPECT_EQ(z1.Value(0, QStringLiteral("yjq")).toInt(), 0);

    // One row per line, including the void note's line, ordered by note and line number.
    const TDataPacket m = query(QStringLiteral("select lsh, xh, splbbh, yx, yjq, djbh from shdMxSt order by lsh, xh"));
    ASSERT_EQ(m.RecordCount(), 3);
    // Lines reach their category through the product of the same name and model.
    EXPECT_EQ(m.Value(0, QStringLiteral("splbbh")).toString(), QStringLiteral("B")); // model M4
    EXPECT_EQ(m.Value(1, QStringLiteral("splbbh")).toString(), QStringLiteral("C")); // model M3
    EXPECT_EQ(m.Value(2, QStringLiteral("yx")).toInt(), 0); // a void note's line is still listed
    // Only n1's two lines are on a valid note; n2's line is excluded by yx = 1.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdmxst where yx = 1 and ywrq >= '2011-1-1'")), QStringLiteral("2"));
}

TEST_F(Schema, DetailProceduresGiveTheCategoryPath)
{
    // The path starts at the given root label and adds each category from the top down, joined by
    // backslashes: p1 sits in C under B under A. A record without a category gets the root alone.
    struct { const char *sql; const char *path; } cases[] = {
        {"select * from fun_spxq('p1', '(所有)')", "(所有)\\五金\\工具\\扳手"},
        {"select * from fun_wldwxq('w1', '(所有)')", "(所有)\\客户"},
        {"select * from fun_wldwxq('w2', '(所有)')", "(所有)"},
        {"select * from fun_ygxxxq('1', '(所有)')", "(所有)\\销售部"},
    };
    for (const auto &c : cases) {
        const TDataPacket p = query(QString::fromUtf8(c.sql));
        ASSERT_EQ(p.RecordCount(), 1) << c.sql;
        EXPECT_EQ(p.Value(0, QStringLiteral("LBPATH")).toString(), QString::fromUtf8(c.path)) << c.sql;
    }
    const TDataPacket p = query(QStringLiteral("select * from fun_spxq('p1', '(所有)')"));
    EXPECT_EQ(p.Value(0, QStringLiteral("xhgg")).toString(), QStringLiteral("M3"));
    // An unknown id returns no row.
    EXPECT_EQ(query(QStringLiteral("select * from fun_spxq('none', '(所有)')")).RecordCount(), 0);
}

TEST_F(Schema, AnAccountSetCachesEnoughPagesForADesktop)
{
    // The engine's default of 2,048 pages is overrun many times by a year's statistic.
    EXPECT_EQ(scalar(QStringLiteral("select mon$page_buffers from mon$database")), QStringLiteral("65536"));
}

} // namespace
