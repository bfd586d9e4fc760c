/*
 * Exercises the master-data list window TFrmJiBenZiLiaoGuanLiBase opened from the main window. The
 * tests cover paging, category filtering through its tv1 tree, searching, column sorting, saved
 * settings, picking a row and deleting. The fixture seeds 121 products and three categories. Edits
 * go through the product dialog, answered by saveProductAs or an onModal handler, and a saved
 * change reaches any list, the sender included, only after dm->Tick() delivers its broadcast. Many
 * checks read the status text in REdt1, whose figures follow the page size.
 */
#include "Controls.h"
#include "AccountSetFixture.h"

#include "common/Common.h"
#include "data/YqClasses.h"
#include "masterdata/ui/CategoryTree.h"
#include "masterdata/ui/JiBenZiLiaoGuanLi.h"
#include "platform/ZaXiangSeZhiBase.h"
#include "platform/DbGridEh.h"
#include "shell/ZuCuangKou.h"
#include "data/User.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QFile>
#include <QToolButton>

namespace {


// Products: 120 under 五金 (A) > 工具 (B), named P001 to P120 with their number as price, and
// O'Brien under 电器 (C). A main window to hold the lists; every permission granted.
class MasterLists : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        if (HasFatalFailure())
            return;
        QStringList sqls{
            QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('A', '五金', null, 1)"),
            QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('B', '工具', 'A', 2)"),
            QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('C', '电器', null, 1)"),
            QStringLiteral("insert into spzl (id, spmc, dj, lbbh) values ('ob', 'O''Brien', 9.5, 'C')")};
        // The second argument is padded to three digits, so the names run P001 to P120 and sort in
        // numeric order; each price equals the number.
        for (int i = 1; i <= 120; ++i)
            sqls << QStringLiteral("insert into spzl (id, spmc, dj, lbbh) values ('p%1', 'P%2', %1, 'B')")
                        .arg(i)
                        .arg(i, 3, 10, QLatin1Char('0'));
        exec(sqls);
        main = std::make_unique<TFrmZuCuangKou>();
        main->fStartUpOnShow = false;
        User.QuanXian = QString(42, u'1'); // after the main window, which starts with nobody logged in
        main->show();
        // Taken before any list is open: the lists' own menus reuse these item names.
        for (const char *n : {"N13", "N15"})
            menu[QLatin1String(n)] = main->Action(QLatin1String(n));
    }
    void TearDown() override
    {
        AskOnClose = false;
        main.reset();
        AccountSetFixture::TearDown();
    }

    // Opens a list from the main menu and waits for its first page.
    TFrmJiBenZiLiaoGuanLiBase *open(const char *action = "N13")
    {
        menu.value(QLatin1String(action))->trigger();
        auto *w = qobject_cast<TFrmJiBenZiLiaoGuanLiBase *>(main->ChildForms().constLast());
        EXPECT_TRUE(w);
        if (w) {
            EXPECT_TRUE(QTest::qWaitFor([w] { return w->ClientDataSetZb()->Active(); }, 5000));
        }
        return w;
    }
    static QString status(QWidget *w) { return ctl<QTextEdit>(w, "REdt1")->toPlainText(); }
    // Reads a field of the record at RecNo, the list's current row.
    static QString current(TFrmJiBenZiLiaoGuanLiBase *w, const char *field = "SPMC")
    {
        const TClientDataSet *cds = w->ClientDataSetZb();
        return cds->Value(cds->RecNo(), QLatin1String(field)).toString();
    }
    static bool has(TFrmJiBenZiLiaoGuanLiBase *w, const QString &spmc)
    {
        return w->ClientDataSetZb()->FindRow(QStringLiteral("SPMC"), {spmc}) >= 0;
    }
    static void moveTo(TFrmJiBenZiLiaoGuanLiBase *w, const QString &spmc)
    {
        // An ASSERT inside a helper returns only from the helper, so the calling test goes on
        // after a failed locate.
        ASSERT_TRUE(w->ClientDataSetZb()->Locate(QStringLiteral("SPMC"), spmc));
    }
    // The product dialog: types the name and saves.
    void saveProductAs(const QString &name)
    {
        // This only queues the handler. It runs when the next button opens the dialog, so it must
        // come before the click on btn5 or btn6.
        ui->onModal([name](QWidget *dlg) {
            ctl<QLineEdit>(dlg, "edtSpmc")->setText(name);
            click(dlg, "btn1");
            return 0;
        });
    }
    static void search(QWidget *w, const QString &column, const QString &op, const QString &value)
    {
        // Sets the column, the operator and the value, then btn12 runs the search.
        ctl<QComboBox>(w, "cbb1")->setCurrentText(column);
        ctl<QComboBox>(w, "cbb2")->setCurrentText(op);
        ctl<QLineEdit>(w, "Edt1")->setText(value);
        click(w, "btn12");
    }

    std::unique_ptr<TFrmZuCuangKou> main;
    QHash<QString, QAction *> menu;
};

TEST_F(MasterLists, TwoListsOfOneTableFollowEveryChange)
{
    TFrmJiBenZiLiaoGuanLiBase *a = open();
    TFrmJiBenZiLiaoGuanLiBase *b = open();
    ASSERT_TRUE(a && b && a != b);
    // 121 rows (120 P products and O'Brien) at 50 a page make 3 pages.
    EXPECT_EQ(status(a), "共121条. 50条/页.共3页第1页.当前页：50条");
    moveTo(b, QStringLiteral("P117"));

    // Added in a: both lists get the row, only a moves to it.
    saveProductAs(QStringLiteral("扳手"));
    click(a, "btn5");
    EXPECT_TRUE(ui->tiShi.contains("保存成功！"));
    // Before the tick, not even the list that saved the row shows it.
    EXPECT_FALSE(has(a, QStringLiteral("扳手")));
    dm->Tick();
    EXPECT_TRUE(has(a, QStringLiteral("扳手")));
    EXPECT_TRUE(has(b, QStringLiteral("扳手")));
    EXPECT_EQ(current(a), "扳手");
    EXPECT_EQ(current(b), "P117");
    // The count follows the row that came in; it stands at its place in the order (names
    // descending: first) and the page keeps its size.
    EXPECT_EQ(status(b), "共122条. 50条/页.共3页第1页.当前页：50条");
    EXPECT_EQ(b->ClientDataSetZb()->Value(0, QStringLiteral("SPMC")).toString(), "扳手");

    // Changed in b: both show the new name, only b moves to it.
    moveTo(a, QStringLiteral("P120"));
    moveTo(b, QStringLiteral("扳手"));
    moveTo(b, QStringLiteral("P110"));
    moveTo(b, QStringLiteral("扳手"));
    saveProductAs(QStringLiteral("大扳手"));
    click(b, "btn6");
    // b leaves the edited row before the tick, yet it is expected back on 大扳手 because b sent the
    // change.
    moveTo(b, QStringLiteral("P110"));
    dm->Tick();
    EXPECT_TRUE(has(a, QStringLiteral("大扳手")));
    EXPECT_FALSE(has(a, QStringLiteral("扳手")));
    EXPECT_EQ(current(b), "大扳手");
    EXPECT_EQ(current(a), "P120");

    // Deleted in a: gone from both; b stays where it was.
    moveTo(a, QStringLiteral("大扳手"));
    moveTo(b, QStringLiteral("P101"));
    ui->answerQueRen(true);
    click(a, "btn7");
    EXPECT_EQ(ui->tiShi.constLast(), "删除成功！");
    dm->Tick();
    EXPECT_FALSE(has(a, QStringLiteral("大扳手")));
    EXPECT_FALSE(has(b, QStringLiteral("大扳手")));
    EXPECT_EQ(current(b), "P101");
    // After the deletion a's first page is still full at 50 rows.
    EXPECT_EQ(a->ClientDataSetZb()->RecordCount(), 50);
    EXPECT_TRUE(ui->allAnswersUsed());
}

TEST_F(MasterLists, AddedRecordOutsideTheSelectedCategoryStaysOut)
{
    TFrmJiBenZiLiaoGuanLiBase *w = open();
    auto *tv1 = ctl<TCategoryTree>(w, "tv1");
    ctl<QCheckBox>(w, "ChkZiFenLei")->click(); // sub-categories off
    tv1->setCurrentItem(FindFenLeiNode(tv1, QStringLiteral("A")));
    // A holds no products itself, since all 120 are under B, so with sub-categories off the list
    // is empty.
    EXPECT_EQ(w->ClientDataSetZb()->RecordCount(), 0);
    // Added under A's sibling C (the dialog's category is what the tree preset: A; change it).
    ui->onModal([](QWidget *dlg) {
        ctl<QLineEdit>(dlg, "edtSpmc")->setText(QStringLiteral("灯泡"));
        // Typing C overrides the category the tree preset, A.
        ctl<QLineEdit>(dlg, "edtLbbh")->setText(QStringLiteral("C"));
        click(dlg, "btn1");
        return 0;
    });
    click(w, "btn5");
    dm->Tick();
    // 灯泡 belongs to C, outside A, so it does not enter the list.
    EXPECT_EQ(w->ClientDataSetZb()->RecordCount(), 0);
    // Under its own category it is added and becomes the current row.
    saveProductAs(QStringLiteral("锤子"));
    click(w, "btn5");
    dm->Tick();
    ASSERT_EQ(w->ClientDataSetZb()->RecordCount(), 1);
    EXPECT_EQ(current(w), "锤子");
    // The preset category was kept, so the product is stored under A.
    EXPECT_EQ(scalar("select lbbh from spzl where spmc = '锤子'"), "A");

    // The root without sub-categories takes in only records without a category; with them, all.
    const auto addUnder = [this, w](const QString &name, const QString &lbbh) {
        ui->onModal([name, lbbh](QWidget *dlg) {
            ctl<QLineEdit>(dlg, "edtSpmc")->setText(name);
            ctl<QLineEdit>(dlg, "edtLbbh")->setText(lbbh);
            click(dlg, "btn1");
            return 0;
        });
        click(w, "btn5");
        dm->Tick();
    };
    tv1->setCurrentItem(CategoryRoot(tv1));
    addUnder(QStringLiteral("插座"), QStringLiteral("C"));
    addUnder(QStringLiteral("胶带"), QString());
    EXPECT_FALSE(has(w, QStringLiteral("插座")));
    EXPECT_TRUE(has(w, QStringLiteral("胶带")));
    ctl<QCheckBox>(w, "ChkZiFenLei")->click();
    addUnder(QStringLiteral("开关"), QStringLiteral("C"));
    EXPECT_TRUE(has(w, QStringLiteral("开关")));
}

TEST_F(MasterLists, PagingThroughEqualNamesShowsEveryRecordOnce)
{
    // Names that repeat, so that only the key keeps one order; the back pages are read from the end.
    QStringList sqls{QStringLiteral("update spzl set spmc = 'S' || mod(cast(substring(id from 2) as integer), 7), xhgg = id "
                                    "where id starting with 'p'")};
    // Names become S0 to S6 from the id number modulo 7, so many rows share a name and only the id
    // breaks ties. O'Brien's id does not start with p, so that row keeps its name.
    exec(sqls);
    TFrmJiBenZiLiaoGuanLiBase *w = open();
    QStringList shown;
    // Collects the 50, 50 and 21 rows of the three pages in display order.
    for (int page = 1; page <= 3; ++page) {
        const TClientDataSet *cds = w->ClientDataSetZb();
        for (int r = 0; r < cds->RecordCount(); ++r)
            shown << cds->Value(r, "ID").toString();
        if (page < 3)
            click(w, "btn20");
    }
    QStringList expected;
    // The expected order runs over all 121 rows: name descending, then id descending.
    const TDataPacket all = query(QStringLiteral("select id from spzl order by spmc desc, id desc"));
    for (const QVariantList &row : all.Rows())
        expected << row[0].toString();
    EXPECT_EQ(shown, expected);
    // The last page straight from the first gives the same rows.
    click(w, "btn17");
    click(w, "btn16");
    QStringList last;
    for (int r = 0; r < w->ClientDataSetZb()->RecordCount(); ++r)
        last << w->ClientDataSetZb()->Value(r, "ID").toString();
    // mid(100) keeps rows 101 to 121, the 21 rows of the last page.
    EXPECT_EQ(last, expected.mid(100));
}

TEST_F(MasterLists, PagingCategoriesAndTheirMessages)
{
    TFrmJiBenZiLiaoGuanLiBase *w = open();
    click(w, "btn16");
    // 121 rows at 50 a page leave 21 on the third page.
    EXPECT_EQ(status(w), "共121条. 50条/页.共3页第3页.当前页：21条");
    // The figures stand out, the words do not.
    const auto boldAt = [w](int pos) {
        QTextCursor c(ctl<QTextEdit>(w, "REdt1")->document());
        c.setPosition(pos + 1); // the format of the character before the cursor
        return c.charFormat().fontWeight() == QFont::Bold;
    };
    // Position 1 lies inside 121, position 4 is the word after it, and position 24 is the first
    // digit of the 21 near the end.
    EXPECT_TRUE(boldAt(1));
    EXPECT_FALSE(boldAt(4));
    EXPECT_TRUE(boldAt(24));
    click(w, "btn20");
    click(w, "btn16");
    // On the last page both btn20 and btn16 are refused with the same message.
    EXPECT_EQ(ui->tiShi, QStringList({"当前已是最后一页!", "当前已是最后一页!"}));
    // Row 20 is the last of the 21. In descending name order O'Brien sorts after every P name.
    EXPECT_EQ(w->ClientDataSetZb()->Value(20, "SPMC").toString(), "O'Brien");

    // A category starts at its first page; with sub-categories A holds B's records.
    auto *tv1 = ctl<TCategoryTree>(w, "tv1");
    tv1->setCurrentItem(FindFenLeiNode(tv1, QStringLiteral("A")));
    // With sub-categories on, A takes in B's 120 records, and picking it starts again at page 1.
    EXPECT_EQ(status(w), "共120条. 50条/页.共3页第1页.当前页：50条");
    ctl<QCheckBox>(w, "ChkZiFenLei")->click();
    // With sub-categories off A has no records: zero pages, while the page number stays 1.
    EXPECT_EQ(status(w), "共0条. 50条/页.共0页第1页.当前页：0条");
    ui->tiShi.clear();
    click(w, "btn20");
    click(w, "btn19");
    EXPECT_EQ(ui->tiShi, QStringList({"当前已是最后一页!", "当前已是第一页!"}));

    tv1->setCurrentItem(FindFenLeiNode(tv1, QStringLiteral("B")));
    // The answers are used in order. B has 120 rows at 50 a page, so 3 pages. btn15 asks for page
    // 7, outside 1 to 3, and is refused. btn18 is given 0, refused, then 100.
    ui->answerInput(QStringLiteral("7"));
    ui->answerInput(QStringLiteral("0"));
    ui->answerInput(QStringLiteral("100"));
    click(w, "btn15");
    click(w, "btn18");
    click(w, "btn18");
    EXPECT_EQ(ui->tiShi.mid(2), QStringList({"输入的值应该为1到总页数之间!", "输入的值应该为大于0的整数!"}));
    // 120 rows at 100 a page make 2 pages, the first of them full.
    EXPECT_EQ(status(w), "共120条. 100条/页.共2页第1页.当前页：100条");
    EXPECT_TRUE(ui->allAnswersUsed());
}

TEST_F(MasterLists, SearchKeepsQuotesAndRefusesLettersForNumbers)
{
    TFrmJiBenZiLiaoGuanLiBase *w = open();
    search(w, QStringLiteral("商品名称"), QStringLiteral("等于"), QStringLiteral("O'Brien"));
    ASSERT_EQ(w->ClientDataSetZb()->RecordCount(), 1);
    EXPECT_EQ(current(w), "O'Brien");
    // The typed quote is doubled in the generated condition.
    EXPECT_TRUE(w->List().RowSql().endsWith(" where  SPMC = 'O''Brien'"));
    auto *tv1 = ctl<TCategoryTree>(w, "tv1");
    // Running a search makes the tree's search node current.
    EXPECT_TRUE(IsSearchNode(tv1->currentItem()));

    const QString before = w->List().RowSql();
    // Letters for the number column are refused: the query and the shown rows stay as they were.
    search(w, QStringLiteral("单价"), QStringLiteral(">"), QStringLiteral("abc"));
    EXPECT_EQ(ui->tiShi, QStringList({"请输入正确的“数字”"}));
    EXPECT_EQ(w->List().RowSql(), before);
    EXPECT_EQ(w->ClientDataSetZb()->RecordCount(), 1);

    search(w, QStringLiteral("单价"), QStringLiteral(">"), QStringLiteral(" 115 "));
    // The value box is trimmed in place.
    EXPECT_EQ(ctl<QLineEdit>(w, "Edt1")->text(), "115");
    // Five rows, P116 to P120, are priced above 115; O'Brien at 9.5 is not.
    EXPECT_EQ(w->ClientDataSetZb()->RecordCount(), 5);

    // Picking a category again ends the search and takes the search node away.
    tv1->setCurrentItem(CategoryRoot(tv1));
    // List().RecordCount counts all 121 across the pages, and the search node is no longer the
    // last top-level item.
    EXPECT_EQ(w->List().RecordCount(), 121);
    EXPECT_FALSE(IsSearchNode(tv1->topLevelItem(tv1->topLevelItemCount() - 1)));
}

TEST_F(MasterLists, TitleClicksSortAndMarkTheColumn)
{
    TFrmJiBenZiLiaoGuanLiBase *w = open();
    auto *grid = ctl<TDbGridEh>(w, "DbGrdEh1");
    const int dj = grid->ColumnOfField(QStringLiteral("DJ"));
    const int spmc = grid->ColumnOfField(QStringLiteral("SPMC"));
    // The default sort is by name, descending, and its title carries the mark.
    EXPECT_EQ(grid->ColumnTitle(spmc), "商品名称↓");
    QHeaderView *h = grid->horizontalHeader();
    const auto clickTitle = [&] {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(dj) + h->sectionSize(dj) / 2, h->height() / 2));
    };
    // The first click on the price title sorts ascending and moves the mark there, so P001 at
    // price 1 comes first.
    clickTitle();
    EXPECT_EQ(grid->ColumnTitle(dj), "单价↑");
    EXPECT_EQ(grid->ColumnTitle(spmc), "商品名称");
    EXPECT_EQ(w->ClientDataSetZb()->Value(0, "SPMC").toString(), "P001");
    clickTitle();
    EXPECT_EQ(grid->ColumnTitle(dj), "单价↓");
    // A second click reverses the order, and P120 at 120 comes first.
    EXPECT_EQ(w->ClientDataSetZb()->Value(0, "SPMC").toString(), "P120");
}

TEST_F(MasterLists, SettingsComeBackAfterReopening)
{
    TFrmJiBenZiLiaoGuanLiBase *w = open();
    // btn18 takes the page size from this queued answer.
    ui->answerInput(QStringLiteral("20"));
    click(w, "btn18");
    ctl<QComboBox>(w, "cbb1")->setCurrentText(QStringLiteral("单价"));
    auto *grid = ctl<TDbGridEh>(w, "DbGrdEh1");
    grid->SetColumnWidth(grid->ColumnOfField(QStringLiteral("BZ")), 222);
    // Closing and processing the pending events ends this window; its settings are expected back
    // on the next open.
    w->close();
    QApplication::processEvents();

    w = open();
    EXPECT_EQ(w->List().RecordInAPage(), 20);
    EXPECT_EQ(ctl<QComboBox>(w, "cbb1")->currentText(), "单价");
    EXPECT_EQ(ctl<QComboBox>(w, "cbb2")->currentText(), "=");
    grid = ctl<TDbGridEh>(w, "DbGrdEh1");
    EXPECT_EQ(grid->ColumnWidth(grid->ColumnOfField(QStringLiteral("BZ"))), 222);
}

TEST_F(MasterLists, PickingHandsBackTheChosenRow)
{
    TDataPacket row;
    ui->onModal([](QWidget *w) {
        // The picker loads its list asynchronously, so the handler waits before locating a row.
        EXPECT_TRUE(QTest::qWaitFor([w] { return static_cast<TFrmJiBenZiLiaoGuanLiBase *>(w)->ClientDataSetZb()->Active(); }));
        auto *cds = static_cast<TFrmJiBenZiLiaoGuanLiBase *>(w)->ClientDataSetZb();
        EXPECT_TRUE(cds->Locate(QStringLiteral("SPMC"), QStringLiteral("P100")));
        // The pick button btn10 must be visible inside the picker.
        EXPECT_TRUE(ctl<QToolButton>(w, "btn10")->isVisibleTo(w));
        click(w, "btn10");
        return 0;
    });
    TCols_yq cols;
    // cols is filled with the list's column set, which includes the 单价 column.
    ASSERT_TRUE(PickFromList(new TFrmSangPinZiLiaoGuanLi, row, &cols));
    EXPECT_EQ(row.Value(0, QStringLiteral("id")).toString(), "p100");
    EXPECT_GE(cols.IndexOfCxXsm(QStringLiteral("单价")), 0);

    // Esc, wherever the focus is in the window, closes it without choosing.
    for (const char *focus : {"DbGrdEh1", "pnl3"}) {
        ui->onModal([focus](QWidget *w) {
            EXPECT_TRUE(QTest::qWaitFor([w] { return static_cast<TFrmJiBenZiLiaoGuanLiBase *>(w)->ClientDataSetZb()->Active(); }));
            QWidget *target = w->findChild<QWidget *>(QLatin1String(focus));
            EXPECT_TRUE(target) << focus;
            // Within pnl3 the key goes to its line edit, so Esc typed in an editor must close the
            // window too.
            if (auto *edit = target ? target->findChild<QLineEdit *>() : nullptr)
                target = edit;
            QTest::keyClick(target ? target : w, Qt::Key_Escape);
            EXPECT_FALSE(w->isVisible()) << focus;
            return 0;
        });
        TDataPacket none;
        EXPECT_FALSE(PickFromList(new TFrmSangPinZiLiaoGuanLi, none)) << focus;
    }
}

TEST_F(MasterLists, DeletingAnOperatorSaysWhy)
{
    // This employee is the only ygzl row, so the N15 list shows exactly one record.
    exec({QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('op', '管理员', 1)")});
    TFrmJiBenZiLiaoGuanLiBase *w = open("N15");
    ASSERT_EQ(w->ClientDataSetZb()->RecordCount(), 1);
    ui->answerQueRen(true);
    // Even with the deletion confirmed, the row stays and the reason is shown.
    click(w, "btn7");
    EXPECT_EQ(ui->tiShi, QStringList({"此员工为操作员类型，不能被删除，如果需要删除，请先从操作员管理中删除该员工！"}));
    EXPECT_EQ(scalar("select count(*) from ygzl where id = 'op'"), "1");
}

} // namespace

namespace {

TEST_F(MasterLists, NewDecimalPlacesKeepTheUsersSorting)
{
    TFrmJiBenZiLiaoGuanLiBase *w = open();
    auto *grid = ctl<TDbGridEh>(w, "DbGrdEh1");
    const int dj = grid->ColumnOfField(QStringLiteral("DJ"));
    // Emitting TitleClick sorts ascending just like a click on the title.
    emit grid->TitleClick(dj);
    ASSERT_EQ(grid->ColumnTitle(dj), "单价↑");
    // Three decimal places plus the settings-saved broadcast: prices redisplay as 1.000 while the
    // sort stays on DJ ascending.
    XtszInfo.DanJiaXiaoSu = 3;
    TCommandInfo cmd;
    cmd.MessageID = Msg::XtszSaved;
    w->ExecuteCmd(cmd);
    EXPECT_EQ(w->ClientDataSetZb()->DisplayText(0, w->ClientDataSetZb()->FieldIndex(QStringLiteral("DJ"))), "1.000");
    EXPECT_EQ(w->Lbzd.SortField + u' ' + w->Lbzd.SortValue, "DJ asc");
    // The next page keeps the user's order too (O'Brien at 9.5 is among the first 50).
    click(w, "btn20");
    EXPECT_EQ(w->ClientDataSetZb()->Value(0, "SPMC").toString(), "P050");
}

} // namespace

namespace {

TEST_F(MasterLists, WithoutTheTreeNextTimeTheListShowsEverything)
{
    TFrmJiBenZiLiaoGuanLiBase *w = open();
    // btn21 hides the left panel and shows >; a second click brings the panel back.
    click(w, "btn21");
    EXPECT_FALSE(ctl<QWidget>(w, "pnlLeft")->isVisible());
    EXPECT_EQ(ctl<QToolButton>(w, "btn21")->text(), ">");
    click(w, "btn21");
    EXPECT_TRUE(ctl<QWidget>(w, "pnlLeft")->isVisible());

    ui->onModal([](QWidget *dlg) {
        // Unticking ChkZaiRuFenLeiSu and accepting with btn1 stores the choice.
        ctl<QCheckBox>(dlg, "ChkZaiRuFenLeiSu")->setChecked(false);
        click(dlg, "btn1");
        return 0;
    });
    w->findChild<QAction *>(QStringLiteral("N8"))->trigger();
    // Only from the next opening on.
    EXPECT_TRUE(ctl<QWidget>(w, "pnlLeft")->isVisible());
    w->close();
    QApplication::processEvents();

    w = open();
    // The next opening has no panel, no spl1 and no btn1, and the list holds all 121 records.
    EXPECT_FALSE(ctl<QWidget>(w, "pnlLeft")->isVisible());
    EXPECT_FALSE(ctl<QWidget>(w, "spl1")->isVisible());
    EXPECT_FALSE(ctl<QToolButton>(w, "btn1")->isVisible());
    EXPECT_EQ(w->List().RecordCount(), 121);
    // A record added anywhere belongs to a list without categories.
    saveProductAs(QStringLiteral("扳手"));
    click(w, "btn5");
    dm->Tick();
    // With no category filter the new record enters and becomes current.
    EXPECT_EQ(current(w), "扳手");
}

} // namespace

namespace {

TEST_F(MasterLists, OtherSettingsIsASettingsDialogThatEscCancels)
{
    TFrmJiBenZiLiaoGuanLiBase *w = open();
    ui->onModal([](QWidget *dlg) {
        // The N8 dialog is a TFrmZaXiangSeZhiBase, and the box starts checked.
        EXPECT_TRUE(qobject_cast<TFrmZaXiangSeZhiBase *>(dlg));
        EXPECT_EQ(ctl<QLabel>(dlg, "lbl1")->text(), "其他设置");
        auto *box = ctl<QCheckBox>(dlg, "ChkZaiRuFenLeiSu");
        EXPECT_TRUE(box->isChecked());
        box->setChecked(false);
        // Esc closes the dialog without storing the unticked box.
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible());
        return 0;
    });
    w->findChild<QAction *>(QStringLiteral("N8"))->trigger();
    // The key was never written, so the default string passed in comes back.
    EXPECT_EQ(ReadIniStr(QStringLiteral("IsLoadFenLeiSu"), QStringLiteral("SpzlGlSname"), ZtInfo.IniFile,
                         QStringLiteral("never written")),
              "never written");
}

TEST_F(MasterLists, ExcelGetsTheLoadedPage)
{
    TFrmJiBenZiLiaoGuanLiBase *w = open();
    // The name ends in .xls, but the file is written with .xlsx.
    ui->answerSaveFile(folder->filePath(QStringLiteral("商品.xls")));
    click(w, "SpeedButton1");
    EXPECT_TRUE(QFile::exists(folder->filePath(QStringLiteral("商品.xlsx"))));
    EXPECT_TRUE(ui->errors.isEmpty());

    auto *tv1 = ctl<TCategoryTree>(w, "tv1");
    tv1->setCurrentItem(FindFenLeiNode(tv1, QStringLiteral("C")));
    ctl<QCheckBox>(w, "ChkZiFenLei")->click();
    // With sub-categories off, A alone has no records, so the export refuses.
    tv1->setCurrentItem(FindFenLeiNode(tv1, QStringLiteral("A")));
    click(w, "SpeedButton1");
    EXPECT_EQ(ui->tiShi, QStringList({"当前没有可供操作的记录！"}));
}

} // namespace
