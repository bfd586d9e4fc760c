/*
 * Tests the reading of a product's price history from notes against a real account set. A fixture
 * writes six notes with raw SQL, and each test reads the results back through PriceHistoryRows.
 * The tests cover PriceHistorySql's filter and newest-first order, ReadPriceHistory's split into
 * the customer's part and anyone's part with the audited state, the row limit, and
 * CustomerLastPricesSql's newest line per product. A derived fixture applies a chain of edits that
 * build on one another and, after each one, checks that the module's statements give the same rows
 * as plain joins over the note tables.
 */
#include "AccountSetFixture.h"

#include "common/Common.h"
#include "common/DataPacket.h"
#include "documents/PriceHistory.h"

namespace {

// Notes of two customers over a few days: audited, unaudited and void ones, two notes on one day,
// and a product without a model saved once with '' and once without the column (null).
class PriceHistoryTest : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // If the base fixture stopped on a fatal failure, there is no usable account set, so
        // nothing is inserted.
        if (HasFatalFailure())
            return;
        exec({QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e1', '张三', 1)"),
              QStringLiteral("insert into wldwzl (id, dwmc) values ('w1', '甲公司')"),
              QStringLiteral("insert into wldwzl (id, dwmc) values ('w2', '乙公司')")});
        // The arguments are number, customer, date, valid, audited and lines. Each line is
        // product, model, price and quantity. N1's washer line stores the model as '', while N6
        // later stores it as null.
        note("N1", "甲公司", "2011-3-1", true, true, {{"螺丝", "M6", "1.5", "10"}, {"垫片", "", "0.25", "4"}});
        note("N2", "甲公司", "2011-3-5", true, false, {{"螺丝", "M6", "1.6", "5"}});
        // N3 is void and carries the highest price. Any result that shows 9.99 has therefore let a
        // void note through.
        note("N3", "甲公司", "2011-3-6", false, false, {{"螺丝", "M6", "9.99", "1"}});
        note("N4", "乙公司", "2011-3-4", true, true, {{"螺丝", "M6", "1.55", "2"}, {"螺丝", "M8", "2", "1"}});
        note("N5", "甲公司", "2011-3-5", true, true, {{"螺丝", "M6", "1.65", "3"}});
        note("N6", "甲公司", "2011-3-7", true, true, {{"垫片", nullptr, "0.3", "8"}});
    }

    struct Line
    {
        // A null model leaves xhgg out of the insert, so the column keeps its null. An empty
        // string is written as ''.
        const char *product, *model, *price, *quantity; // no model: the column is left out
    };
    // The note's key sorts as its number does, as keys made one after the other do.
    void note(const char *number, const char *customer, const char *date, bool valid, bool audited,
              const QVector<Line> &lines)
    {
        // The key is "2011" followed by the number, so N5's key sorts after N2's. That settles the
        // order of the two notes that share 5 March.
        const QString lsh = QStringLiteral("2011%1").arg(QLatin1String(number));
        // yx holds the valid flag and ysh the audited flag. sh names the auditor only when the
        // note is audited and is null otherwise.
        QStringList sqls{QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, ywrq, yx, ysh, sh) values "
                                        "(%1, %2, %3, '张三', %4, %5, %6, %7)")
                             .arg(QuotedStr(lsh), QuotedStr(QLatin1String(number)), QuotedStr(QString::fromUtf8(customer)),
                                  QuotedStr(QLatin1String(date)))
                             .arg(valid ? 1 : 0)
                             .arg(audited ? 1 : 0)
                             .arg(audited ? QStringLiteral("'张三'") : QStringLiteral("null"))};
        // Line numbers start at 1 and follow the order of the list. The statements break ties
        // within one note by this xh.
        int xh = 0;
        for (const Line &l : lines) {
            const QString model = l.model ? QStringLiteral(", xhgg") : QString();
            const QString modelValue = l.model ? QStringLiteral(", ") + QuotedStr(QString::fromUtf8(l.model)) : QString();
            // je is always 0, and the optional model value is appended straight after it. For
            // example, a line with model M6 gives "0, 'M6'" under the column list "je, xhgg".
            sqls << QStringLiteral("insert into shdcb (lsh, xh, spmc, dj, sl, je%1) values (%2, %3, %4, %5, %6, 0%7)")
                        .arg(model, QuotedStr(lsh))
                        .arg(++xh)
                        .arg(QuotedStr(QString::fromUtf8(l.product)), QLatin1String(l.price), QLatin1String(l.quantity),
                             modelValue);
        }
        exec(sqls);
    }

    // Keeps only the note numbers, in the order the statement returns them, so each case compares
    // order as well as membership.
    QStringList numbers(const QString &sql)
    {
        QStringList out;
        for (const TPriceHistoryRow &r : PriceHistoryRows(query(sql)))
            out << r.Number;
        return out;
    }
};

TEST_F(PriceHistoryTest, NewestFirstWithoutVoidNotes)
{
    struct Case
    {
        const char *product, *model, *customer;
        QStringList expected;
    };
    // Empty strings stand for no model or no customer. An empty customer means notes of any
    // customer.
    const Case cases[] = {
        // N3 is void; N5 and N2 share a day and the later entered comes first.
        {"螺丝", "M6", "甲公司", {"N5", "N2", "N1"}},
        {"螺丝", "M6", "", {"N5", "N2", "N4", "N1"}},
        {"螺丝", "M8", "", {"N4"}},
        {"螺丝", "M8", "甲公司", {}},
        // No model matches both '' and a line saved without the column; a model never matches none.
        {"垫片", "", "甲公司", {"N6", "N1"}},
        {"螺丝", "", "", {}},
        {"垫片", "M6", "", {}},
    };
    for (const Case &c : cases) {
        const QString product = QString::fromUtf8(c.product), model = QString::fromUtf8(c.model),
                      customer = QString::fromUtf8(c.customer);
        EXPECT_EQ(numbers(PriceHistorySql(product, model, customer, kPriceHistoryRows)), c.expected)
            << c.product << " " << c.model << " " << c.customer;
    }
}

TEST_F(PriceHistoryTest, ThePanelReadsTheCustomersPartAndAnyonesWithTheirStates)
{
    TPriceHistory h;
    ASSERT_TRUE(ReadPriceHistory(*dm, QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("甲公司"), h));
    // For 甲公司 the expected rows are N5, N2 and N1, since N3 is void. Anyone's part adds 乙公司's N4
    // from 4 March.
    ASSERT_EQ(h.Customer.size(), 3);
    ASSERT_EQ(h.Anyone.size(), 4);
    const TPriceHistoryRow &n2 = h.Customer[1];
    EXPECT_EQ(n2.Number, "N2");
    EXPECT_EQ(n2.Date, QDate(2011, 3, 5));
    // Both prices are compared as Decimal text, so the test checks the value and not one
    // particular way of writing it.
    EXPECT_EQ(n2.Price.toString(), Decimal::parse(QStringLiteral("1.6"))->toString());
    EXPECT_EQ(n2.Quantity.toString(), Decimal::parse(QStringLiteral("5"))->toString());
    EXPECT_FALSE(n2.Audited);
    EXPECT_EQ(PriceHistoryState(n2), "未审核");
    EXPECT_TRUE(h.Customer[0].Audited);
    EXPECT_EQ(PriceHistoryState(h.Customer[0]), "已审核");
    // Anyone's order is N5, N2, N4, N1, so index 2 is 乙公司's note.
    EXPECT_EQ(h.Anyone[2].Customer, "乙公司");

    // Without a customer only anyone's part is read.
    ASSERT_TRUE(ReadPriceHistory(*dm, QStringLiteral("螺丝"), QStringLiteral("M6"), QString(), h));
    // The same TPriceHistory is reused here, so the customer part must be emptied and not left
    // over from the read above.
    EXPECT_TRUE(h.Customer.isEmpty());
    EXPECT_EQ(h.Anyone.size(), 4);
}

TEST_F(PriceHistoryTest, ThePanelShowsTheNewestTwentyOfEachPart)
{
    // These add 25 notes for 乙公司 on 1 to 25 April, all newer than the March notes, numbered M01 to
    // M25 so their keys sort by day.
    for (int day = 1; day <= 25; ++day)
        note(QStringLiteral("M%1").arg(day, 2, 10, QLatin1Char('0')).toLatin1().constData(), "乙公司",
             QStringLiteral("2011-4-%1").arg(day).toLatin1().constData(), true, true, {{"螺丝", "M6", "2", "1"}});
    TPriceHistory h;
    ASSERT_TRUE(ReadPriceHistory(*dm, QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("甲公司"), h));
    EXPECT_EQ(h.Customer.size(), 3);
    // The customer part still has three rows because the April notes belong to another customer.
    ASSERT_EQ(h.Anyone.size(), kPriceHistoryRows);
    // The newest twenty run from M25 down to M06, so these checks hold only when kPriceHistoryRows
    // is 20.
    EXPECT_EQ(h.Anyone.first().Number, "M25");
    EXPECT_EQ(h.Anyone.last().Number, "M06");
}

TEST_F(PriceHistoryTest, ACustomersProductsWithTheLastPriceOfEach)
{
    // For 垫片, N6 on 7 March is newer than N1, so its price is 0.30. For 螺丝 M6, N5 and N2 tie on 5
    // March and N5 wins by its key, so the price is 1.65.
    const QVector<TPriceHistoryRow> rows = PriceHistoryRows(query(CustomerLastPricesSql(QStringLiteral("甲公司"))));
    QStringList got;
    for (const TPriceHistoryRow &r : rows)
        got << r.Product + u'|' + r.Model + u'|' + r.Number + u'|' + FormatXiaoSu(2, r.Price);
    // 垫片 saved with '' and without a model is one product; the void N3 does not count.
    EXPECT_EQ(got, QStringList({"垫片||N6|0.30", "螺丝|M6|N5|1.65"}));
    // 丙公司 has no notes, so the result is empty rather than a row of nulls.
    EXPECT_TRUE(PriceHistoryRows(query(CustomerLastPricesSql(QStringLiteral("丙公司")))).isEmpty());
}

// Keeps the fixture's six notes and checks the module's statements against hand-written ones on
// the same tables.
class PriceHistoryAfterChanges : public PriceHistoryTest
{
protected:
    // Every row of a statement, as text: what the windows show and the audited mark.
    QStringList rows(const QString &sql)
    {
        QStringList out;
        for (const TPriceHistoryRow &r : PriceHistoryRows(query(sql)))
            out << QStringList{r.Date.toString(Qt::ISODate), r.Number, r.Customer, r.Product, r.Model,
                               FormatXiaoSu(4, r.Price), FormatXiaoSu(4, r.Quantity), r.Audited ? "a" : "u"}
                       .join(u'|');
        return out;
    }

    // The statements as they read the notes themselves: the date, customer and valid flag of the
    // note, no model as '' or null.
    static QString plainHistory(const QString &product, const QString &model, const QString &customer, int first)
    {
        // A null model and '' both match an empty model through coalesce. Only notes with yx = 1
        // count. Order is by date, then note key, then line number, all descending.
        return QStringLiteral("select first %1 z.ywrq, z.djbh, z.khmc, c.spmc, c.xhgg, c.dj, c.sl, z.ysh "
                              "from shdcb c join shdzb z on z.lsh = c.lsh where c.spmc = %2 and coalesce(c.xhgg, '') = %3 "
                              "and z.yx = 1%4 order by z.ywrq desc, z.lsh desc, c.xh desc")
            .arg(first)
            .arg(QuotedStr(product), QuotedStr(model),
                 customer.isEmpty() ? QString() : QStringLiteral(" and z.khmc = ") + QuotedStr(customer));
    }
    static QString plainLastPrices(const QString &customer)
    {
        // row_number numbers each product's lines newest first, with '' and null models in one
        // partition. Only the first line of each partition is kept and then joined back for its
        // columns.
        return QStringLiteral("select z.ywrq, z.djbh, z.khmc, c.spmc, c.xhgg, c.dj, c.sl, z.ysh "
                              "from (select c.lsh, c.xh, row_number() over (partition by c.spmc, coalesce(c.xhgg, '') "
                              "order by z.ywrq desc, z.lsh desc, c.xh desc) n "
                              "from shdcb c join shdzb z on z.lsh = c.lsh where z.khmc = %1 and z.yx = 1) t "
                              "join shdcb c on c.lsh = t.lsh and c.xh = t.xh join shdzb z on z.lsh = t.lsh "
                              "where t.n = 1 order by c.spmc, c.xhgg")
            .arg(QuotedStr(customer));
    }

    // Compares every product, model and customer there is, and a few there are not, with the
    // plain statements; the limit of 2 rows shows the order holds where the list is cut.
    void expectSameAsPlainStatements(const char *after)
    {
        // The null QString means any customer. 丙公司 starts with no notes and gains them through the
        // rename and the added N7.
        const QStringList customers{QString(), QStringLiteral("甲公司"), QStringLiteral("乙公司"), QStringLiteral("丙公司")};
        const QList<QPair<QString, QString>> products{{QStringLiteral("螺丝"), QStringLiteral("M6")},
                                                      {QStringLiteral("螺丝"), QStringLiteral("M8")},
                                                      {QStringLiteral("螺丝"), QString()},
                                                      {QStringLiteral("垫片"), QString()},
                                                      {QStringLiteral("垫片"), QStringLiteral("M6")},
                                                      {QStringLiteral("螺母"), QStringLiteral("M6")}};
        for (const QString &customer : customers) {
            // A limit of 2 cuts the list inside the 5 March tie, so a wrong tiebreak shows up even
            // where the full list would look right.
            for (const auto &[product, model] : products)
                for (int first : {2, kPriceHistoryRows})
                    EXPECT_EQ(rows(PriceHistorySql(product, model, customer, first)),
                              rows(plainHistory(product, model, customer, first)))
                        << after << ": " << product.toStdString() << " " << model.toStdString() << " "
                        << customer.toStdString() << " first " << first;
            // The last-prices statement needs a customer, so the any-customer entry is skipped.
            if (!customer.isEmpty()) {
                EXPECT_EQ(rows(CustomerLastPricesSql(customer)), rows(plainLastPrices(customer)))
                    << after << ": last prices of " << customer.toStdString();
            }
        }
    }
};

TEST_F(PriceHistoryAfterChanges, TheStatementsAgreeWithTheNotesAfterEveryKindOfChange)
{
    struct Change
    {
        const char *what;
        QStringList sqls; // one transaction
    };
    // Changes are never undone, so each one applies to the state the previous ones left. For
    // example, N5 is first moved to 4 March and later to 9 March under 乙公司.
    const Change changes[] = {
        {"as written", {}},
        {"a note's date moved later", {"update shdzb set ywrq = '2011-3-8' where djbh = 'N1'"}},
        {"a note's date moved earlier, onto another's day", {"update shdzb set ywrq = '2011-3-4' where djbh = 'N5'"}},
        {"a note moved to another customer", {"update shdzb set khmc = '甲公司' where djbh = 'N4'"}},
        {"a note voided", {"update shdzb set yx = 0 where djbh = 'N2'"}},
        {"a void note restored", {"update shdzb set yx = 1 where djbh = 'N3'"}},
        {"a note audited and another unaudited",
         {"update shdzb set ysh = 1, sh = '张三' where djbh = 'N3'", "update shdzb set ysh = 0, sh = null where djbh = 'N5'"}},
        {"a line's model taken away, another's changed",
         {"update shdcb set xhgg = null where lsh = '2011N4' and xh = 2",
          "update shdcb set xhgg = 'M8', dj = 7 where lsh = '2011N1' and xh = 1"}},
        {"a line moved to another product", {"update shdcb set spmc = '垫片', xhgg = '' where lsh = '2011N3' and xh = 1"}},
        {"a line deleted", {"delete from shdcb where lsh = '2011N6' and xh = 1"}},
        {"a note saved again: date, customer and lines replaced",
         {"update shdzb set ywrq = '2011-3-9', khmc = '乙公司' where djbh = 'N5'", "delete from shdcb where lsh = '2011N5'",
          "insert into shdcb (lsh, xh, spmc, xhgg, dj, sl, je) values ('2011N5', 1, '螺丝', 'M6', 1.7, 1, 0)",
          "insert into shdcb (lsh, xh, spmc, dj, sl, je) values ('2011N5', 2, '垫片', 0.4, 1, 0)"}},
        {"a note deleted", {"delete from shdzb where djbh = 'N4'"}},
        {"a customer renamed in the master data", {"update wldwzl set dwmc = '丙公司' where dwmc = '乙公司'"}},
        {"a note added on a day that ties with another",
         {"insert into shdzb (lsh, djbh, khmc, jsr, ywrq) values ('2011N7', 'N7', '丙公司', '张三', '2011-3-9')",
          "insert into shdcb (lsh, xh, spmc, xhgg, dj, sl, je) values ('2011N7', 1, '螺丝', 'M6', 1.8, 1, 0)",
          "insert into shdcb (lsh, xh, spmc, xhgg, dj, sl, je) values ('2011N7', 2, '螺丝', 'M6', 1.9, 1, 0)"}},
    };
    for (const Change &c : changes) {
        // The first entry has no statements and checks the data as written.
        if (!c.sqls.isEmpty())
            exec(c.sqls);
        expectSameAsPlainStatements(c.what);
    }
    // The changes reached the history at all: N7's second line is the newest to anyone.
    ASSERT_FALSE(rows(PriceHistorySql(QStringLiteral("螺丝"), QStringLiteral("M6"), QString(), 1)).isEmpty());
    // N7 ties with N5 on 9 March and has the larger key, and its second line has the larger xh, so
    // 1.9 comes first. The trailing u shows the note is unaudited, because the insert leaves out
    // ysh.
    EXPECT_EQ(rows(PriceHistorySql(QStringLiteral("螺丝"), QStringLiteral("M6"), QString(), 1)).first(),
              "2011-03-09|N7|丙公司|螺丝|M6|1.9000|1.0000|u");
}

} // namespace
