#include "AccountSetFixture.h"

#include "columns/DefaultColInfos.h"
#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "columns/PagedList.h"

#include <QFile>
#include <QSignalSpy>

namespace {

TEST(PagedListText, PagesAndTheStatusLine)
{
    struct Case
    {
        int records, perPage, pages;
    };
    for (const Case &c : {Case{120, 50, 3}, Case{100, 50, 2}, Case{0, 50, 0}, Case{1, 50, 1}, Case{51, 50, 2}})
        EXPECT_EQ(PagesCount(c.records, c.perPage), c.pages) << c.records << "/" << c.perPage;

    TPageFigures f{120, 50, 3, 1, 50};
    EXPECT_EQ(PageStatusText(f), "共120条. 50条/页.共3页第1页.当前页：50条");
    // Each figure is found after the one before: the second 50 is the rows on the page, not the
    // page size again.
    const QString text = PageStatusText(f);
    QStringList bold;
    for (const auto &[at, len] : PageStatusNumbers(f))
        bold << QString::number(at) + u':' + text.mid(at, len);
    EXPECT_EQ(bold, QStringList({"1:120", "7:50", "14:3", "17:1", "24:50"}));

    // While the count is still being made.
    f.CountKnown = false;
    EXPECT_EQ(PageStatusText(f), "共…条. 50条/页.共…页第1页.当前页：50条");
    EXPECT_EQ(PageStatusNumbers(f).size(), 5);
}

TEST(PagedListText, PageQueryCutsTheRowsOfThePage)
{
    TCols_yq cols;
    SangPinLbzdSetPro(cols);
    const QString rowSql = RowSql(cols, QStringLiteral("spzl"), QStringLiteral(" where lbbh = 'A'"));
    EXPECT_EQ(CountSql(QStringLiteral("spzl"), QStringLiteral(" where lbbh = 'A'")),
              "select count(*) as jls from spzl where lbbh = 'A'");
    const QString key = QStringLiteral("ID");
    // The key comes last so equal names keep one order from page to page.
    EXPECT_EQ(PageSql(rowSql, cols, key, 3, 50, 0).Sql,
              "select SPMC,XHGG,DW,DJ,BZ,LBBH,JM,ID from spzl where lbbh = 'A' order by SPMC DESC,ID DESC rows 101 to 150");

    cols.SortType = MuiltFieldSort;
    cols.SortFields = {QStringLiteral("DW"), QStringLiteral("DJ")};
    cols.SortValues = {QStringLiteral("asc"), QStringLiteral("desc")};
    EXPECT_EQ(PageSql(QStringLiteral("select ID from spzl"), cols, key, 1, 20, 0).Sql,
              "select ID from spzl order by DW asc,DJ desc,ID desc rows 1 to 20");
    cols.SortFields = {QStringLiteral("id"), QStringLiteral("DJ")};
    EXPECT_EQ(PageOrder(cols, key), "id asc,DJ desc");
    cols.SortType = TSortType(7); // from a hand-edited column file: ordered like multi sorting
    EXPECT_EQ(SortOrder(cols), "id asc,DJ desc");
}

TEST(PagedListText, PagesInTheBackHalfAreReadFromTheEnd)
{
    TCols_yq cols;
    SangPinLbzdSetPro(cols);
    const QString sql = QStringLiteral("select ID from spzl");
    struct
    {
        int page, perPage, count;
        bool reversed;
        const char *tail;
    } cases[] = {
        {1, 50, 121, false, " order by SPMC DESC,ID DESC rows 1 to 50"},
        {2, 50, 121, false, " order by SPMC DESC,ID DESC rows 51 to 100"}, // row 51 of 121: not past the middle
        {3, 50, 121, true, " order by SPMC asc,ID asc rows 1 to 21"},
        {2, 50, 100, true, " order by SPMC asc,ID asc rows 1 to 50"},
        {3, 50, 120, true, " order by SPMC asc,ID asc rows 1 to 20"},
        {2000, 50, 100000, true, " order by SPMC asc,ID asc rows 1 to 50"},
        {3, 50, 0, false, " order by SPMC DESC,ID DESC rows 101 to 150"},   // count unknown
        {4, 50, 121, false, " order by SPMC DESC,ID DESC rows 151 to 200"}, // past the end
    };
    for (const auto &c : cases) {
        const TPageQuery q = PageSql(sql, cols, QStringLiteral("ID"), c.page, c.perPage, c.count);
        EXPECT_EQ(q.Reversed, c.reversed) << c.page << "/" << c.count;
        EXPECT_EQ(q.Sql, sql + QString::fromLatin1(c.tail)) << c.page << "/" << c.count;
    }
}

TEST(PagedListText, TypedPageNumbersAndSizes)
{
    int n = 0;
    EXPECT_TRUE(ParsePageNumber(QStringLiteral(" 3 "), 3, n));
    EXPECT_EQ(n, 3);
    for (const char *bad : {"0", "4", "-1", "2.5", "abc", ""})
        EXPECT_FALSE(ParsePageNumber(QString::fromLatin1(bad), 3, n)) << bad;
    EXPECT_TRUE(ParsePageSize(QStringLiteral("1000"), n));
    EXPECT_EQ(n, 1000);
    for (const char *bad : {"0", "-5", "x"})
        EXPECT_FALSE(ParsePageSize(QString::fromLatin1(bad), n)) << bad;
}

// 120 products P001 to P120 (ids p001 to p120), every second one in category A; the product
// column set (name descending) and a list over all of them, 40 to a page.
class PagedList : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        if (HasFatalFailure())
            return;
        QStringList sqls{QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('A', '五金', null, 1)")};
        for (int i = 1; i <= 120; ++i)
            sqls << QStringLiteral("insert into spzl (id, spmc, lbbh) values ('p%1', 'P%1', %2)")
                        .arg(i, 3, 10, QLatin1Char('0'))
                        .arg(i % 2 ? QStringLiteral("'A'") : QStringLiteral("null"));
        exec(sqls);
        SangPinLbzdSetPro(cols);
        list.SetRecordInAPage(40);
        list.SetQuery(RowSql(cols, QStringLiteral("spzl"), QString()), CountSql(QStringLiteral("spzl"), QString()));
    }

    QStringList shownIds() const
    {
        QStringList ids;
        for (int r = 0; r < cds.RecordCount(); ++r)
            ids << cds.Value(r, QStringLiteral("ID")).toString();
        return ids;
    }
    QStringList idsInOrder()
    {
        QStringList ids;
        const TDataPacket all = query(QStringLiteral("select id from spzl order by spmc desc, id desc"));
        for (const QVariantList &row : all.Rows())
            ids << row[0].toString();
        return ids;
    }
    QString currentName() const { return cds.Value(cds.RecNo(), QStringLiteral("SPMC")).toString(); }
    // A record command as the edit window sends it: the row as the list selects it.
    TCommandInfo recordCmd(int message, const QString &id, quintptr sender)
    {
        TCommandInfo cmd;
        cmd.MessageID = message;
        cmd.Par1 = QStringLiteral("spzl");
        cmd.Par2 = id;
        cmd.CtrlFormHandle = sender;
        if (message != Msg::RecordsDeleted)
            cmd.NeiRon = {query(RowSql(cols, QStringLiteral("spzl"), QStringLiteral(" where id = ") + QuotedStr(id)))};
        return cmd;
    }

    static constexpr quintptr Self = 7;
    static constexpr quintptr Other = 8;
    TCols_yq cols;
    TClientDataSet cds;
    TPagedList list{&cds, &cols, QStringLiteral("ID")};
};

TEST_F(PagedList, PagesComeInOrderForwardAndFromTheEnd)
{
    ASSERT_TRUE(list.Load());
    const QStringList all = idsInOrder();
    EXPECT_EQ(PageStatusText(list.Figures()), "共120条. 40条/页.共3页第1页.当前页：40条");
    EXPECT_EQ(shownIds(), all.mid(0, 40));
    EXPECT_FALSE(cds.DisplayFormat(cds.FieldIndex(QStringLiteral("DJ"))).isEmpty()) << "formatted by the column set";
    ASSERT_TRUE(list.LastPage()); // read from the end
    EXPECT_EQ(list.CurrentPage(), 3);
    EXPECT_EQ(shownIds(), all.mid(80));
    ASSERT_TRUE(list.PreviousPage());
    EXPECT_EQ(shownIds(), all.mid(40, 40));

    // Thirty more records arrive from elsewhere: the last page read from the end with the old
    // count would cut the wrong rows, so the page is read again with the new one.
    QStringList more;
    for (int i = 121; i <= 150; ++i)
        more << QStringLiteral("insert into spzl (id, spmc) values ('p%1', 'P%1')").arg(i);
    exec(more);
    ASSERT_TRUE(list.GoToPage(3));
    EXPECT_EQ(list.RecordCount(), 150);
    EXPECT_EQ(list.PagesCount(), 4);
    EXPECT_EQ(shownIds(), idsInOrder().mid(80, 40));
}

TEST_F(PagedList, PagingCommandsSayWhyTheyDoNothing)
{
    ASSERT_TRUE(list.Load());
    EXPECT_FALSE(list.PreviousPage());
    EXPECT_FALSE(list.FirstPage());
    ASSERT_TRUE(list.LastPage());
    EXPECT_FALSE(list.NextPage());
    EXPECT_FALSE(list.LastPage());
    ui->answerInput(QStringLiteral("4"));
    EXPECT_FALSE(list.AskPage());
    ui->answerInput(QStringLiteral("2"));
    EXPECT_TRUE(list.AskPage());
    EXPECT_EQ(list.CurrentPage(), 2);
    ui->answerInput(QStringLiteral("0"));
    EXPECT_FALSE(list.AskPageSize());
    ui->answerInput(QStringLiteral("200"));
    EXPECT_TRUE(list.AskPageSize());
    EXPECT_EQ(PageStatusText(list.Figures()), "共120条. 200条/页.共1页第1页.当前页：120条");
    EXPECT_FALSE(list.AskPage());
    EXPECT_EQ(ui->tiShi, QStringList({"当前已是第一页!", "当前已是第一页!", "当前已是最后一页!", "当前已是最后一页!",
                                      "输入的值应该为1到总页数之间!", "输入的值应该为大于0的整数!", "共计仅有一页!"}));

    // Without records the last page is page 1.
    ui->tiShi.clear();
    list.SetQuery(RowSql(cols, QStringLiteral("spzl"), QStringLiteral(" where lbbh = 'none'")),
                  CountSql(QStringLiteral("spzl"), QStringLiteral(" where lbbh = 'none'")));
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(PageStatusText(list.Figures()), "共0条. 200条/页.共0页第1页.当前页：0条");
    EXPECT_FALSE(list.NextPage());
    EXPECT_FALSE(list.LastPage());
    EXPECT_EQ(ui->tiShi, QStringList({"当前已是最后一页!", "当前已是最后一页!"}));
}

TEST_F(PagedList, BroadcastRowsJoinChangeAndLeaveThePageWithTheFigures)
{
    const QString where = QStringLiteral(" where lbbh = 'A'");
    list.SetQuery(RowSql(cols, QStringLiteral("spzl"), where), CountSql(QStringLiteral("spzl"), where));
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(PageStatusText(list.Figures()), "共60条. 40条/页.共2页第1页.当前页：40条");
    ASSERT_TRUE(cds.Locate(QStringLiteral("SPMC"), QStringLiteral("P111")));
    const auto inA = [](const TDataPacket &row) { return row.Value(0, QStringLiteral("lbbh")).toString() == "A"; };

    // Added elsewhere: outside the filter it stays out; inside it joins, the cursor stays put and
    // the figures follow.
    exec({QStringLiteral("insert into spzl (id, spmc, lbbh) values ('x1', 'X1', null)"),
          QStringLiteral("insert into spzl (id, spmc, lbbh) values ('x2', 'X2', 'A')")});
    EXPECT_FALSE(list.AddRow(recordCmd(Msg::RecordAdded, QStringLiteral("x1"), Other), Self, inA));
    ASSERT_TRUE(list.AddRow(recordCmd(Msg::RecordAdded, QStringLiteral("x2"), Other), Self, inA));
    EXPECT_EQ(currentName(), "P111");
    // At its place in the list's order (names descending), the page keeping its size.
    EXPECT_EQ(cds.Value(0, QStringLiteral("ID")).toString(), "x2");
    EXPECT_EQ(PageStatusText(list.Figures()), "共61条. 40条/页.共2页第1页.当前页：40条");
    // Heard twice (a command read again after a reconnect): the row is not doubled.
    ASSERT_TRUE(list.AddRow(recordCmd(Msg::RecordAdded, QStringLiteral("x2"), Other), Self, inA));
    EXPECT_EQ(PageStatusText(list.Figures()), "共61条. 40条/页.共2页第1页.当前页：40条");
    EXPECT_EQ(cds.FindRow(QStringLiteral("ID"), {QStringLiteral("x2")}), 0);
    EXPECT_EQ(cds.Value(1, QStringLiteral("ID")).toString(), "p119");
    // Added here: the cursor moves to it.
    exec({QStringLiteral("insert into spzl (id, spmc, lbbh) values ('x3', 'X3', 'A')")});
    ASSERT_TRUE(list.AddRow(recordCmd(Msg::RecordAdded, QStringLiteral("x3"), Self), Self, inA));
    EXPECT_EQ(currentName(), "X3");

    // Changed: replaced where it stands; the sender's list moves to it, another stays put.
    exec({QStringLiteral("update spzl set spmc = 'P111改' where id = 'p111'")});
    QSignalSpy moved(&cds, &TClientDataSet::CursorMoved);
    ASSERT_TRUE(list.ChangeRow(recordCmd(Msg::RecordChanged, QStringLiteral("p111"), Other), Self));
    EXPECT_EQ(currentName(), "X3");
    EXPECT_EQ(moved.count(), 0); // the grid is not scrolled about
    EXPECT_GE(cds.FindRow(QStringLiteral("SPMC"), {QStringLiteral("P111改")}), 0);
    ASSERT_TRUE(list.ChangeRow(recordCmd(Msg::RecordChanged, QStringLiteral("p111"), Self), Self));
    EXPECT_EQ(currentName(), "P111改");
    // Not on this page: nothing to do.
    EXPECT_FALSE(list.ChangeRow(recordCmd(Msg::RecordChanged, QStringLiteral("p001"), Other), Self));

    // Deleted: the row and one record go.
    exec({QStringLiteral("delete from spzl where id in ('x2', 'x3', 'p119')")});
    for (const char *id : {"x2", "x3", "p119"})
        ASSERT_TRUE(list.DropRow(recordCmd(Msg::RecordsDeleted, QString::fromLatin1(id), Other), Self)) << id;
    EXPECT_EQ(currentName(), "P111改");
    // The next page's first row moves up: the page stays full.
    EXPECT_EQ(PageStatusText(list.Figures()), "共59条. 40条/页.共2页第1页.当前页：40条");
    EXPECT_FALSE(list.DropRow(recordCmd(Msg::RecordsDeleted, QStringLiteral("p001"), Other), Self));
    EXPECT_EQ(list.RecordCount(), 59);

    // The page count follows across a page boundary, both ways.
    list.SetRecordInAPage(59);
    ASSERT_TRUE(list.GoToPage(1));
    EXPECT_EQ(PageStatusText(list.Figures()), "共59条. 59条/页.共1页第1页.当前页：59条");
    exec({QStringLiteral("insert into spzl (id, spmc, lbbh) values ('x4', 'X4', 'A')")});
    ASSERT_TRUE(list.AddRow(recordCmd(Msg::RecordAdded, QStringLiteral("x4"), Other), Self, inA));
    EXPECT_EQ(PageStatusText(list.Figures()), "共60条. 59条/页.共2页第1页.当前页：59条");
    ASSERT_TRUE(list.DropRow(recordCmd(Msg::RecordsDeleted, QStringLiteral("x4"), Other), Self));
    EXPECT_EQ(PageStatusText(list.Figures()), "共59条. 59条/页.共1页第1页.当前页：59条");
}

TEST_F(PagedList, ACommandWithoutItsRowIsLoggedAndIgnored)
{
    ASSERT_TRUE(list.Load());
    TCommandInfo cmd;
    cmd.MessageID = Msg::RecordAdded;
    cmd.Par1 = QStringLiteral("spzl");
    EXPECT_FALSE(list.AddRow(cmd, Self));
    cmd.MessageID = Msg::RecordChanged;
    EXPECT_FALSE(list.ChangeRow(cmd, Self));
    EXPECT_EQ(list.RecordCount(), 120);
    EXPECT_EQ(cds.RecordCount(), 40);
    QFile log(AppInfo.LogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("201010052128")), 2);
}

} // namespace
