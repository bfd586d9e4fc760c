/*
 * Drives the sales statistics and reconciliation windows through the main window's menu actions,
 * as a user would, and checks what they show, filter, sort, print and save. The fixture pins Clock
 * to 15 March 2011, so period presets resolve to fixed dates. It also seeds a customer category
 * tree and March notes: one audited, one voided and one whose lines cancel. open<T>() triggers a
 * named action, takes the newest child form and lets events run; controls are found by object name
 * through ctl and click. Dialogs answer through handlers queued on ui before the click that opens
 * them. Messages collect in ui->tiShi in order, so tests index them.
 */
#include "AccountSetFixture.h"
#include "Controls.h"
#include "SalesData.h"

#include "common/Clock.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "documents/ui/DanJuXinXiBase.h"
#include "masterdata/ui/CategoryTree.h"
#include "platform/ColorBox.h"
#include "platform/DbChart.h"
#include "platform/DbGridEh.h"
#include "reports/ui/BaoBiaoDaYinBase.h"
#include "reports/ui/DanJuTonJiBase.h"
#include "reports/ui/ConditionPanel.h"
#include "reports/ui/XiaoSouTonJiBase.h"
#include "shell/ZuCuangKou.h"
#include "data/User.h"
#include "users/SystemSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using sales::Line;

// March 2011 seen from 15 March: notes of two customers, one voided, one audited, a return that
// cancels a sale, categories for the pickers. A main window holds the windows; every permission.
class StatisticsUi : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // The rest needs an open account set; stopping here lets the base failure stand alone.
        if (HasFatalFailure())
            return;
        // Set before any window opens, so presets such as 前1月 count from 15 March. TearDown
        // restores the clock with an empty function.
        Clock::SetNow([] { return QDateTime(QDate(2011, 3, 15), QTime(10, 0)); });
        QStringList sqls = sales::EmployeeSql({QStringLiteral("张三"), QStringLiteral("李四")});
        // W1 is a top category with W2 and W3 below it (flbh W1, cc 2). c1 goes under W2 and c2
        // under W3, which the category picker test relies on.
        sqls << QStringLiteral("insert into wldwfl (lbbh, lbmc, flbh, cc) values ('W1', '华东', null, 1)")
             << QStringLiteral("insert into wldwfl (lbbh, lbmc, flbh, cc) values ('W2', '杭州', 'W1', 2)")
             << QStringLiteral("insert into wldwfl (lbbh, lbmc, flbh, cc) values ('W3', '宁波', 'W1', 2)")
             << QStringLiteral("insert into wldwzl (id, dwmc, lbbh) values ('c1', 'ABC五金', 'W2')")
             << QStringLiteral("insert into wldwzl (id, dwmc, lbbh) values ('c2', '乙公司', 'W3')");
        // yx defaults to 1 (valid) and sh to empty (not audited). The SQL is only collected, and
        // everything runs in the one exec below.
        const auto note = [&](const char *lsh, QDate d, const char *khmc, const char *jsr, QVector<Line> lines,
                              int yx = 1, const char *sh = "") {
            sales::Note n = sales::MakeNote(QLatin1String(lsh), d, QString::fromUtf8(khmc), QString::fromUtf8(jsr),
                                            std::move(lines));
            n.yx = yx;
            n.sh = QString::fromUtf8(sh);
            sqls << sales::NoteSql(n);
        };
        // The valid amounts are n1 20, n2 45, n3 20 − 20 = 0 and n4 5, so March totals 70. v1's
        // 1000 must never show.
        const QDate d3(2011, 3, 3), d4(2011, 3, 4), d10(2011, 3, 10);
        note("n1", d3, "ABC五金", "张三", {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("2"), QStringLiteral("20")}});
        note("n2", d3, "乙公司", "李四", {{QStringLiteral("螺母"), QStringLiteral("M8"), QStringLiteral("3"), QStringLiteral("45")}}, 1, "李审核");
        note("n3", d4, "ABC五金", "张三",
             {{QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("2"), QStringLiteral("20")},
              {QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("-2"), QStringLiteral("-20")}});
        note("n4", d10, "乙公司", "张三", {{QStringLiteral("垫片"), QString(), QStringLiteral("10"), QStringLiteral("5")}});
        note("v1", d10, "乙公司", "张三", {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("100"), QStringLiteral("1000")}}, 0);
        exec(sqls);

        main = std::make_unique<TFrmZuCuangKou>();
        // Cleared before show(), so nothing runs on showing the main window.
        main->fStartUpOnShow = false;
        // All 42 permission flags on; tests switch single positions off and back, such as 36 and
        // 37.
        User.QuanXian = QString(42, u'1');
        main->show();
        // Caches the actions once by name; open() looks them up here.
        for (const char *n : {"N17", "N18", "N20", "N21", "N22", "N23", "N24", "N25", "N27", "N28", "N29", "N30", "N31"})
            menu[QLatin1String(n)] = main->Action(QLatin1String(n));
    }
    void TearDown() override
    {
        // Cleared first so closing the windows asks nothing. The main window is destroyed before
        // the clock is restored and the account set is torn down.
        AskOnClose = false;
        main.reset();
        Clock::SetNow({});
        AccountSetFixture::TearDown();
    }

    template<typename T>
    T *open(const char *action)
    {
        menu.value(QLatin1String(action))->trigger();
        // The window the action just opened is expected to be the last child form. A wrong type
        // yields null and a failure naming the action.
        auto *w = dynamic_cast<T *>(main->ChildForms().constLast());
        EXPECT_TRUE(w) << action;
        // Lets queued work from opening the window finish before the test touches it.
        QCoreApplication::processEvents();
        return w;
    }
    static void setPeriod(QWidget *w, QDate from, QDate to)
    {
        ctl<QDateEdit>(w, "dtpQ")->setDate(from);
        ctl<QDateEdit>(w, "dtpZ")->setDate(to);
    }
    static void march(QWidget *w) { setPeriod(w, QDate(2011, 3, 1), QDate(2011, 3, 31)); }
    static QStringList column(const TClientDataSet *cds, const char *field)
    {
        QStringList out;
        // DisplayText gives the text as formatted for display, such as "70.00", so expectations
        // follow the decimal settings.
        const int f = cds->FieldIndex(QLatin1String(field));
        for (int r = 0; r < cds->RecordCount(); ++r)
            out << cds->DisplayText(r, f);
        return out;
    }
    static QString footer(QWidget *w, const char *field)
    {
        // The footer is looked up by field, through the grid column bound to it, not by column
        // position.
        auto *grid = ctl<TDbGridEh>(w, "DbGrdEh1");
        return grid->FooterText(grid->ColumnOfField(QLatin1String(field)));
    }


    std::unique_ptr<TFrmZuCuangKou> main;
    // Filled in SetUp; the values point into the main window, so they are valid only while main
    // lives.
    QHash<QString, QAction *> menu;
};

TEST_F(StatisticsUi, NoteReconciliationListsValidNotesWithTotals)
{
    auto *w = open<TFrmSonHuoDanJuTonJi>("N18");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "送货单据对账");
    EXPECT_EQ(ctl<QLabel>(w, "pnl5")->text(), "送货单据对账");
    // 前1月 seen from 15 March.
    EXPECT_EQ(ctl<QComboBox>(w, "cbb3")->currentText(), "前1月");
    // 前1月 from 15 March is the whole of February.
    EXPECT_EQ(ctl<QDateEdit>(w, "dtpQ")->date(), QDate(2011, 2, 1));
    EXPECT_EQ(ctl<QDateEdit>(w, "dtpZ")->date(), QDate(2011, 2, 28));
    EXPECT_FALSE(ctl<QWidget>(w, "productSection")->isVisibleTo(w));
    // Opening a window queries nothing; rows appear only after btn5.
    EXPECT_TRUE(w->ClientDataSetZb()->IsEmpty());

    march(w);
    click(w, "btn5");
    const TClientDataSet *cds = w->ClientDataSetZb();
    // Four valid notes, newest number first; v1 is void and absent. The footer 70 = 20 + 45 + 0 +
    // 5.
    EXPECT_EQ(column(cds, "LSH"), (QStringList{"n4", "n3", "n2", "n1"}));
    EXPECT_EQ(footer(w, "DJJE"), "70.00");
    EXPECT_EQ(footer(w, "YSYE"), "70.00");
    EXPECT_EQ(footer(w, "LSH"), "合计");
    EXPECT_EQ(w->SqlTiaoJian(), " where yx = 1 and ywrq >= '2011-3-1' and ywrq <='2011-3-31'");
    // The note reconciliation hides the product section, so its printed conditions have no PinMin
    // field.
    EXPECT_EQ(w->CdsTonJiTiaoJian()->FieldIndex(QStringLiteral("PinMin")), -1);

    // Title clicks: another column sorts ascending, the same one flips.
    auto *grid = ctl<TDbGridEh>(w, "DbGrdEh1");
    const int khmc = grid->ColumnOfField(QStringLiteral("KHMC"));
    // A first click on a column sorts it ascending and moves the arrow off LSH. A second click on
    // the same column flips it to descending.
    emit grid->TitleClick(khmc);
    EXPECT_EQ(column(cds, "KHMC").first(), "ABC五金");
    EXPECT_TRUE(grid->ColumnTitle(khmc).endsWith(u'↑'));
    EXPECT_FALSE(grid->ColumnTitle(grid->ColumnOfField(QStringLiteral("LSH"))).contains(u'↓'));
    emit grid->TitleClick(khmc);
    EXPECT_EQ(column(cds, "KHMC").first(), "乙公司");
    EXPECT_TRUE(grid->ColumnTitle(khmc).endsWith(u'↓'));

    // The customer filter.
    click(w, "customerCheck");
    // The padding must be trimmed when Return is pressed. Only n2 and n4 belong to 乙公司.
    ctl<QLineEdit>(w, "customerName")->setText(QStringLiteral("  乙公司 "));
    QTest::keyClick(ctl<QLineEdit>(w, "customerName"), Qt::Key_Return); // Enter produces the list
    EXPECT_EQ(ctl<QLineEdit>(w, "customerName")->text(), "乙公司");
    EXPECT_EQ(column(cds, "KHMC"), (QStringList{"乙公司", "乙公司"}));
    EXPECT_EQ(w->CdsTonJiTiaoJian()->Value(0, QStringLiteral("WangLaiDanWeiMin")).toString(), "乙公司");
    EXPECT_TRUE(ui->shown.isEmpty()) << ui->shown.join(u'\n').toStdString();
}

TEST_F(StatisticsUi, ColumnAndSortDialogsChangeTheList)
{
    auto *w = open<TFrmSonHuoDanJuTonJi>("N18");
    ASSERT_TRUE(w);
    auto *grid = ctl<TDbGridEh>(w, "DbGrdEh1");
    march(w);
    click(w, "btn5");

    // The column dialog hides 订单号; the rows stay, the totals follow the new columns.
    ui->onModal([](QWidget *dlg) {
        // Selects the row whose second cell reads 订单号, then presses the dialog's buttons. The
        // handler runs when the click below opens the dialog.
        auto *rows = ctl<QTableWidget>(dlg, "StrGrd1");
        for (int r = 0; r < rows->rowCount(); ++r)
            if (rows->item(r, 1) && rows->item(r, 1)->text() == QStringLiteral("订单号"))
                rows->selectRow(r);
        click(dlg, "btn5");
        click(dlg, "btn2");
        return 0;
    });
    // Hiding a column must not re-query: the four rows stay, and the DJJE footer still reads
    // 70.00.
    click(w, "btn2");
    EXPECT_FALSE(grid->Column(grid->ColumnOfField(QStringLiteral("DDH"))).Visible);
    EXPECT_EQ(w->ClientDataSetZb()->RecordCount(), 4);
    EXPECT_EQ(footer(w, "DJJE"), "70.00");

    // Multi-column sorting: the list is read again in that order; titles outside it do nothing.
    ui->onModal([](QWidget *dlg) {
        // RBtn2 chooses multi-column sorting, after which LSH shows descending. A title click on
        // KHMC, which is outside the sort, leaves the order as it is. A click on LSH flips it to
        // ascending.
        ctl<QRadioButton>(dlg, "RBtn2")->click();
        click(dlg, "btn1");
        return 0;
    });
    click(w, "btn22");
    EXPECT_EQ(ctl<QPushButton>(w, "btn22")->text(), "多列排序");
    EXPECT_TRUE(grid->ColumnTitle(grid->ColumnOfField(QStringLiteral("LSH"))).endsWith(u'↓'));
    emit grid->TitleClick(grid->ColumnOfField(QStringLiteral("KHMC")));
    EXPECT_EQ(column(w->ClientDataSetZb(), "LSH"), (QStringList{"n4", "n3", "n2", "n1"}));
    emit grid->TitleClick(grid->ColumnOfField(QStringLiteral("LSH")));
    EXPECT_EQ(column(w->ClientDataSetZb(), "LSH"), (QStringList{"n1", "n2", "n3", "n4"}));

    // Kept in the column file for the next opening.
    w->close();
    // Lets the close finish so the settings are written before the window is opened again.
    QCoreApplication::processEvents();
    w = open<TFrmSonHuoDanJuTonJi>("N18");
    grid = ctl<TDbGridEh>(w, "DbGrdEh1");
    EXPECT_FALSE(grid->Column(grid->ColumnOfField(QStringLiteral("DDH"))).Visible);
    // The hidden column and the sort type both come back from the saved settings.
    EXPECT_EQ(w->Zbzd.SortType, MuiltFieldSort);
}

TEST_F(StatisticsUi, LineReconciliationWithProductsAndSumsOfLines)
{
    auto *w = open<TFrmSonHuoMinXiTonJi>("N17");
    ASSERT_TRUE(w);
    // The line reconciliation shows the product section.
    EXPECT_TRUE(ctl<QWidget>(w, "productSection")->isVisibleTo(w));
    march(w);
    click(w, "productCheck");
    ctl<QComboBox>(w, "productRelation")->setCurrentText(QStringLiteral("包含"));
    ctl<QLineEdit>(w, "productName")->setText(QStringLiteral("螺"));
    click(w, "btn5");
    // Lines whose name holds 螺: n1 (2/20), n2 (3/45) and n3's two lines (2/20, −2/−20), while 垫片
    // is left out. SL is 2 + 3 + 2 − 2 = 5 and JE is 20 + 45 + 20 − 20 = 65.
    EXPECT_EQ(w->ClientDataSetZb()->RecordCount(), 4);
    EXPECT_EQ(footer(w, "SL"), "5.00");
    EXPECT_EQ(footer(w, "JE"), "65.00");
    EXPECT_TRUE(w->SqlTiaoJian().endsWith(" and yx = 1 and spmc  like '%螺%'"));
    EXPECT_EQ(w->CdsTonJiTiaoJian()->Value(0, QStringLiteral("PinMinGx")).toString(), "包含");

    // Switched off after filling in: neither the query nor the printed conditions keep it.
    click(w, "productCheck");
    // With the box off, all five valid lines come back, and the printed conditions read 不限 for
    // PinMin.
    click(w, "btn5");
    EXPECT_EQ(w->ClientDataSetZb()->RecordCount(), 5);
    EXPECT_EQ(w->CdsTonJiTiaoJian()->Value(0, QStringLiteral("PinMin")).toString(), "不限");
}

TEST_F(StatisticsUi, RefusalsAndBadInputQueryNothing)
{
    auto *w = open<TFrmSonHuoDanJuTonJi>("N18");
    ASSERT_TRUE(w);
    march(w);
    // Position 36 guards this window. Generating must only show the message and leave the list
    // empty; the flag is restored for the steps after.
    User.QuanXian[36] = u'0';
    click(w, "btn5");
    EXPECT_EQ(ui->tiShi.value(0), "当前用户没有“送货单据对账”的权限");
    EXPECT_TRUE(w->ClientDataSetZb()->IsEmpty());
    User.QuanXian[36] = u'1';

    // The end day lies before the start day. Each refusal below adds one message in order, hence
    // indices 1 to 3.
    setPeriod(w, QDate(2011, 3, 2), QDate(2011, 3, 1));
    click(w, "btn5");
    EXPECT_EQ(ui->tiShi.value(1), "统计时间段中止日应该大于等于起日！");
    march(w);
    click(w, "handlerCheck");
    // A name of spaces counts as empty.
    ctl<QLineEdit>(w, "handlerName")->setText(QStringLiteral("   "));
    click(w, "btn5");
    EXPECT_EQ(ui->tiShi.value(2), "选择了按经手人名统计，则经手人姓名不能为空！");
    click(w, "handlerByCategory");
    click(w, "btn5");
    EXPECT_EQ(ui->tiShi.value(3), "选择了按经手人分类统计，则必须指定经手人分类！");
    EXPECT_TRUE(w->ClientDataSetZb()->IsEmpty());

    // btn4 with an empty list must refuse with the no-records message.
    for (const char *b : {"btn4"}) {
        click(w, b);
        EXPECT_EQ(ui->tiShi.constLast(), "当前没有可供操作的记录！") << b;
    }

    auto *s = open<TFrmXiaoSouMinXiTonJiAnRi>("N20");
    // Position 37 guards the sales statistics. Refused, the result panel stays hidden.
    User.QuanXian[37] = u'0';
    click(s, "btn5");
    EXPECT_EQ(ui->tiShi.constLast(), "当前用户没有“销售情况统计”的权限");
    EXPECT_FALSE(ctl<QWidget>(s, "Panel1")->isVisible());
}

TEST_F(StatisticsUi, SectionsEnableTheirControlsByBoxAndRadio)
{
    auto *w = open<TFrmSonHuoMinXiTonJi>("N17");
    ASSERT_TRUE(w);
    // Returns one character per control, '1' if enabled, so a whole section's state compares as a
    // string.
    const auto enabled = [w](std::initializer_list<const char *> names) {
        QString on;
        for (const char *n : names)
            on += ctl<QWidget>(w, n)->isEnabled() ? u'1' : u'0';
        return on;
    };
    const auto customer = {"customerByName", "customerByCategory", "customerRelation", "customerName", "customerPick",
                           "customerCategory", "customerCategoryPick", "customerSubCategories",
                           "customerCategoryRelation"};
    // With the box off, every control is disabled. With it on, the name controls work by default.
    // By category, both radios stay enabled along with the category controls.
    EXPECT_EQ(enabled(customer), "000000000");
    click(w, "customerCheck");
    EXPECT_EQ(enabled(customer), "111110000");
    click(w, "customerByCategory");
    EXPECT_EQ(enabled(customer), "110001110");
    ctl<QLineEdit>(w, "customerName")->setText(QStringLiteral("留着"));
    // Unchecking disables everything but keeps the typed name and the chosen radio.
    click(w, "customerCheck");
    EXPECT_EQ(enabled(customer), "000000000");
    EXPECT_EQ(ctl<QLineEdit>(w, "customerName")->text(), "留着");
    EXPECT_TRUE(ctl<QRadioButton>(w, "customerByCategory")->isChecked());

    const auto product = {"productNameCheck", "productRelation", "productName", "productModelCheck",
                          "productModelRelation", "productModel", "productPick", "productCategory"};
    click(w, "productCheck");
    // The product name check starts on, enabling its relation and text; productCategory is
    // disabled until by-category is chosen. Turning model on and name off moves the enabled
    // controls to the model. By category, only productCategory is enabled.
    EXPECT_EQ(enabled(product), "11110010");
    click(w, "productModelCheck");
    click(w, "productNameCheck");
    EXPECT_EQ(enabled(product), "10011110");
    click(w, "productByCategory");
    EXPECT_EQ(enabled(product), "00000001");

    // The settlement state follows its check box.
    EXPECT_FALSE(ctl<QWidget>(w, "settledState")->isEnabled());
    click(w, "settledCheck");
    EXPECT_TRUE(ctl<QWidget>(w, "settledState")->isEnabled());
}

TEST_F(StatisticsUi, CategoryPickerGivesThePathAndTheSubCategories)
{
    auto *w = open<TFrmSonHuoDanJuTonJi>("N18");
    ASSERT_TRUE(w);
    march(w);
    click(w, "customerCheck");
    click(w, "customerByCategory");
    // Queues a handler that selects the given node, or the root when id is empty, and confirms. It
    // must be called before each click that opens the picker.
    const auto pick = [this](const QString &id) {
        ui->onModal([id](QWidget *dlg) {
            auto *tv = ctl<QTreeWidget>(dlg, "tv1");
            tv->setCurrentItem(id.isEmpty() ? CategoryRoot(tv) : FindFenLeiNode(tv, id));
            click(dlg, "btn1");
            return 0;
        });
    };
    // The root stands for all categories and is refused with a message, leaving the field empty.
    pick(QString());
    click(w, "customerCategoryPick");
    EXPECT_EQ(ui->tiShi.value(0),
              "所选择分类为：(所有) ，请选择一个有效的分类，在为所有分类时，则无须选择按分类查看！");
    EXPECT_EQ(ctl<QLineEdit>(w, "customerCategory")->text(), "");

    pick(QStringLiteral("W1"));
    click(w, "customerCategoryPick");
    // The picked category shows as its path from the root.
    EXPECT_EQ(ctl<QLineEdit>(w, "customerCategory")->text(), "(所有)\\华东");
    // With sub-categories on, W1 expands to W1, W2 and W3, so the notes of both customers (4) are
    // found.
    click(w, "customerSubCategories");
    click(w, "btn5");
    EXPECT_TRUE(w->SqlTiaoJian().endsWith(" and WLDWLBBH in ('W1','W2','W3')")) << w->SqlTiaoJian().toStdString();
    EXPECT_EQ(w->ClientDataSetZb()->RecordCount(), 4);
    EXPECT_EQ(w->CdsTonJiTiaoJian()->Value(0, QStringLiteral("WangLaiDanWeiFenLei")).toString(), "(所有)\\华东");
    EXPECT_TRUE(w->CdsTonJiTiaoJian()->Value(0, QStringLiteral("WangLaiDanWeiHanZiLei")).toBool());

    // The picker preselects the chosen category; deleted meanwhile, it is refused with a message.
    pick(QStringLiteral("W3"));
    // The second click turns sub-categories off again: W3 alone gives 乙公司's n2 and n4.
    click(w, "customerCategoryPick");
    click(w, "customerSubCategories");
    click(w, "btn5");
    EXPECT_EQ(w->ClientDataSetZb()->RecordCount(), 2);
    // Moves the notes away and deletes W3. Generating again must refuse with a message, and the
    // list keeps the two rows from before.
    exec({QStringLiteral("update shdzb set khmc = 'ABC五金' where khmc = '乙公司'"),
          QStringLiteral("delete from wldwfl where lbbh = 'W3'")});
    click(w, "btn5");
    EXPECT_EQ(ui->tiShi.constLast(), "所选择的往来单位分类已被删除，请重新选择分类！");
    EXPECT_EQ(w->ClientDataSetZb()->RecordCount(), 2);
}

TEST_F(StatisticsUi, ProductPickFillsNameAndModel)
{
    auto *w = open<TFrmSonHuoMinXiTonJi>("N17");
    ASSERT_TRUE(w);
    click(w, "productCheck");
    // The name check is cleared first, so the pick must switch it back on.
    ctl<QCheckBox>(w, "productNameCheck")->setChecked(false);
    ui->onModal([](QWidget *list) {
        // The product list fills asynchronously; the handler waits up to 5 s before locating the
        // M6 row.
        EXPECT_TRUE(QTest::qWaitFor([list] { return !ctl<TDbGridEh>(list, "DbGrdEh1")->DataSet()->IsEmpty(); }, 5000));
        auto *cds = ctl<TDbGridEh>(list, "DbGrdEh1")->DataSet();
        EXPECT_TRUE(cds->Locate(QStringLiteral("XHGG"), QStringLiteral("M6")));
        click(list, "btn10");
        return 0;
    });
    // Picking sets both name and model, checks both boxes and sets the model relation to 等于.
    click(w, "productPick");
    EXPECT_TRUE(ctl<QCheckBox>(w, "productNameCheck")->isChecked());
    EXPECT_TRUE(ctl<QCheckBox>(w, "productModelCheck")->isChecked());
    EXPECT_EQ(ctl<QLineEdit>(w, "productName")->text(), "螺丝");
    EXPECT_EQ(ctl<QLineEdit>(w, "productModel")->text(), "M6");
    EXPECT_EQ(ctl<QComboBox>(w, "productModelRelation")->currentText(), "等于");
    EXPECT_TRUE(ctl<QWidget>(w, "productModel")->isEnabled());
}

TEST_F(StatisticsUi, ViewNoteOpensTheEditorAsItsSettingsSay)
{
    auto *w = open<TFrmSonHuoMinXiTonJi>("N17");
    ASSERT_TRUE(w);
    // Nothing generated yet, so viewing a note is refused.
    click(w, "btn1");
    EXPECT_EQ(ui->tiShi.value(0), "当前没有可供操作的记录！");
    march(w);
    click(w, "btn5");
    // Locate makes n2 the current row, and that is the note the editor must open.
    ASSERT_TRUE(w->ClientDataSetZb()->Locate(QStringLiteral("LSH"), QStringLiteral("n2")));
    ui->onModal([](QWidget *editor) {
        auto *e = dynamic_cast<TFrmDanJuXinXiBase *>(editor);
        EXPECT_TRUE(e && e->fLSH == "n2" && e->DanJuXianShiFangShi == djmView);
        return 0;
    });
    click(w, "btn1");

    // With this setting false, the editor opens as a child window of the main window, not as a
    // modal dialog.
    WriteIniBool(QStringLiteral("IsShowModal"), QStringLiteral("ShdXxSname"), false, ZtInfo.IniFile);
    click(w, "btn1");
    auto *e = dynamic_cast<TFrmDanJuXinXiBase *>(main->ChildForms().constLast());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->fLSH, "n2");
    EXPECT_EQ(e->DanJuXianShiFangShi, djmView);
}

TEST_F(StatisticsUi, PrintsTheListWithItsConditions)
{
    auto *w = open<TFrmSonHuoMinXiTonJi>("N17");
    ASSERT_TRUE(w);
    // An empty list cannot be printed.
    click(w, "btn3");
    EXPECT_EQ(ui->tiShi.value(0), "当前没有可供操作的记录！");
    march(w);
    click(w, "productCheck");
    ctl<QComboBox>(w, "productRelation")->setCurrentText(QStringLiteral("包含"));
    ctl<QLineEdit>(w, "productName")->setText(QStringLiteral("螺"));
    click(w, "btn5");

    // The preview: the rows as "明细表", the conditions with the window's groups.
    chooseTemplate(*ui, QStringLiteral("送货明细对账表"), "btn3");
    // The preview gets the four 螺 lines as 明细表, no 主表, and 18 condition fields.
    ui->onModal([](QWidget *window) {
        auto *p = dynamic_cast<TFrmBaoBiaoDaYinBase *>(window);
        EXPECT_TRUE(p);
        if (!p)
            return 0;
        EXPECT_EQ(p->windowTitle(), "送货明细打印");
        const rpt::ReportData data = p->ReportData();
        EXPECT_TRUE(data.find(QStringLiteral("明细表")));
        EXPECT_FALSE(data.find(QStringLiteral("主表")));
        EXPECT_EQ(data.find(QStringLiteral("明细表"))->rowCount(), 4);
        EXPECT_EQ(data.find(QStringLiteral("统计条件"))->fieldCount(), 18);
        EXPECT_TRUE(p->Document() && p->Document()->problems.isEmpty());
        return 0;
    });
    click(w, "btn3");

    // Printed straight to the PDF printer: the totals and the conditions are in the file.
    QTemporaryDir dir;
    // QTemporaryDir removes the PDF when the test ends. pdftotext must be on the path; if it
    // cannot start, waitForFinished fails the assertion.
    const QString pdf = dir.filePath(QStringLiteral("明细.pdf"));
    chooseTemplate(*ui, QStringLiteral("送货明细对账表"), "btn1");
    ui->answerSaveFile(pdf);
    click(w, "btn3");
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // The printed total is 65.00, the same as the JE footer above.
    EXPECT_TRUE(printed.contains(QStringLiteral("65.00"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("品名包含“螺”"))) << printed.toStdString();

    // The detail statistic by handler prints without handler conditions, whatever was filtered.
    auto *s = open<TFrmXiaoSouTonJiBase>("N24");
    // The handler filter is set, yet the printed conditions must not carry a handler name. 主表 has
    // one row, the one handler.
    march(s);
    click(s, "handlerCheck");
    ctl<QLineEdit>(s, "handlerName")->setText(QStringLiteral("张三"));
    click(s, "btn5");
    chooseTemplate(*ui, QStringLiteral("销售明细情况经手人报表"), "btn3");
    ui->onModal([](QWidget *window) {
        auto *p = dynamic_cast<TFrmBaoBiaoDaYinBase *>(window);
        EXPECT_TRUE(p);
        if (!p)
            return 0;
        EXPECT_EQ(p->windowTitle(), "销售明细情况报表打印");
        // The data are kept while their sets are read: find() points into them.
        const rpt::ReportData data = p->ReportData();
        // data must outlive c, because find() returns a pointer into it.
        const rpt::DataSet *c = data.find(QStringLiteral("统计条件"));
        EXPECT_EQ(c->fieldIndex(QStringLiteral("经手人名")), -1);
        EXPECT_GE(c->fieldIndex(QStringLiteral("商品名称")), 0);
        EXPECT_EQ(data.find(QStringLiteral("主表"))->rowCount(), 1);
        return 0;
    });
    click(s, "btn3");
    // Only the first no-records message was shown; every print step after it ran without one.
    EXPECT_EQ(ui->tiShi.size(), 1) << ui->tiShi.join(u'\n').toStdString();
}

TEST_F(StatisticsUi, DetailByDayShowsGridAndChart)
{
    auto *w = open<TFrmXiaoSouMinXiTonJiAnRi>("N20");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "销售明细情况日报表");
    EXPECT_EQ(ctl<QLabel>(w, "pnl4")->text(), "销售明细情况日报表");
    EXPECT_EQ(ctl<QTabWidget>(w, "pgc2")->tabText(0), "折线图");
    march(w);
    click(w, "btn5");
    const TClientDataSet *cds = w->ClientDataSetZb();
    // Three days; the void note of 10 March adds nothing.
    EXPECT_EQ(column(cds, "RQ"), (QStringList{"2011-03-03", "2011-03-04", "2011-03-10"}));
    EXPECT_EQ(column(cds, "ZSL"), (QStringList{"5.00", "0.00", "10.00"}));
    // 4 March has a quantity of 0 and so no average (empty). 10 March is 5 / 10 = 0.50. The PJJ
    // footer is left empty, since averages are not added up.
    EXPECT_EQ(column(cds, "PJJ"), (QStringList{"13.00", "", "0.50"}));
    EXPECT_EQ(footer(w, "ZSL"), "15.00");
    EXPECT_EQ(footer(w, "ZJE"), "70.00");
    EXPECT_EQ(footer(w, "RQ"), "合计");
    EXPECT_EQ(footer(w, "PJJ"), "");

    // One point per row; the average series carries a null where the grid shows none.
    TDbChart *chart = w->Chart();
    // The drawing comes from its module, found from the tests' folder as from the program's.
    QString missing;
    // missing receives what could not be found, for the failure message.
    EXPECT_TRUE(chart->Drawn(&missing)) << missing.toStdString();
    ASSERT_EQ(chart->SeriesCount(), 3);
    EXPECT_EQ(chart->Labels(), column(cds, "RQ"));
    EXPECT_EQ(chart->SeriesName(1), "LineSJunJia");
    const QVector<std::optional<double>> average{13.0, std::nullopt, 0.5};
    EXPECT_EQ(chart->Values(1), average);
    EXPECT_EQ(chart->SeriesColor(0), QColor(Qt::red));

    // A series' box switches its line and its colour drop-down; a colour applies at once.
    click(w, "ChkJunJia");
    // Unchecking a series hides its line and disables its colour box. A chosen colour applies at
    // once: clNavy is (0, 0, 128).
    EXPECT_FALSE(chart->SeriesVisible(1));
    EXPECT_FALSE(ctl<QWidget>(w, "ColorBoxJunJia")->isEnabled());
    ctl<TColorBox>(w, "ColorBoxZonJinE")->SetColorName(QStringLiteral("clNavy"));
    EXPECT_EQ(chart->SeriesColor(2), QColor(0, 0, 128));
    click(w, "Chk1");
    EXPECT_TRUE(chart->View3D());

    // Nothing found: an empty grid and chart, totals of zero.
    setPeriod(w, QDate(2012, 1, 1), QDate(2012, 1, 31));
    // An empty period clears the grid and the chart, and the footers show zero.
    click(w, "btn5");
    EXPECT_TRUE(cds->IsEmpty());
    EXPECT_TRUE(chart->Labels().isEmpty());
    EXPECT_TRUE(chart->Values(0).isEmpty());
    EXPECT_EQ(footer(w, "ZJE"), "0.00");

    // The colours survive closing and opening again.
    w->close();
    QCoreApplication::processEvents();
    // The colour is written to the ini file on closing and read back on opening.
    EXPECT_EQ(ReadIniStr(QStringLiteral("ColorBoxZonJinE"), QStringLiteral("XsMxtjAnRSName"), ZtInfo.IniFile, QString()),
              "clNavy");
    w = open<TFrmXiaoSouMinXiTonJiAnRi>("N20");
    EXPECT_EQ(ctl<TColorBox>(w, "ColorBoxZonJinE")->ColorName(), "clNavy");
    EXPECT_EQ(w->Chart()->SeriesColor(2), QColor(0, 0, 128));
}

TEST_F(StatisticsUi, NewDecimalsShowInTheRowsAlreadyProduced)
{
    auto *notes = open<TFrmSonHuoDanJuTonJi>("N18");
    auto *byDay = open<TFrmXiaoSouMinXiTonJiAnRi>("N20");
    ASSERT_TRUE(notes && byDay);
    // Both windows are generated before the settings change, so the change must reach rows already
    // shown.
    for (QWidget *w : {static_cast<QWidget *>(notes), static_cast<QWidget *>(byDay)}) {
        march(w);
        click(w, "btn5");
    }
    auto *grid = ctl<TDbGridEh>(notes, "DbGrdEh1");
    const int khmc = grid->ColumnOfField(QStringLiteral("KHMC"));
    // Sorted by KHMC so the test can check below that the order and the arrow survive the change.
    emit grid->TitleClick(khmc);
    const QStringList order = column(notes->ClientDataSetZb(), "LSH");
    QStringList amounts = column(notes->ClientDataSetZb(), "DJJE");
    // Each "xx.xx" gains a third place, "xx.xx0", matching JinEXiaoSu = 3.
    for (QString &a : amounts)
        a += u'0'; // two places become three

    // Quantities go to 0 decimals and amounts to 3; the windows are not generated again.
    TXtszInfo x = XtszInfo;
    x.SuLiangXiaoSu = 0;
    x.JinEXiaoSu = 3;
    QString reason;
    ASSERT_TRUE(SaveXtsz(*dm, x, reason)) << reason.toStdString();
    dm->Tick();

    // Same rows and order, new formatting: quantities 5, 0, 10 and totals 70.000.
    EXPECT_EQ(column(notes->ClientDataSetZb(), "DJJE"), amounts);
    EXPECT_EQ(footer(notes, "DJJE"), "70.000");
    EXPECT_EQ(column(notes->ClientDataSetZb(), "LSH"), order);
    EXPECT_TRUE(grid->ColumnTitle(khmc).endsWith(u'↑'));
    EXPECT_EQ(column(byDay->ClientDataSetZb(), "ZSL"), (QStringList{"5", "0", "10"}));
    EXPECT_EQ(footer(byDay, "ZSL"), "15");
    EXPECT_EQ(footer(byDay, "ZJE"), "70.000");
}

TEST_F(StatisticsUi, EachStatisticWindowHasItsSectionsAndPeriods)
{
    // Each row gives an action, its title, its default preset and the dates that preset gives from
    // 15 March. sections holds one '1' or '0' each for customer, handler and product.
    const struct
    {
        const char *action;
        const char *caption;
        const char *period;
        QDate first, last;
        const char *sections; // customer, handler, product shown
    } cases[] = {
        {"N20", "销售明细情况日报表", "前1月", {2011, 2, 1}, {2011, 2, 28}, "111"},
        {"N21", "销售明细情况月报表", "今年", {2011, 1, 1}, {2011, 3, 31}, "111"},
        {"N22", "销售明细情况年报表", "近3年", {2009, 1, 1}, {2011, 12, 31}, "111"},
        {"N23", "销售明细情况客户报表", "前1月", {2011, 2, 1}, {2011, 2, 28}, "011"},
        {"N24", "销售明细情况经手人报表", "前1月", {2011, 2, 1}, {2011, 2, 28}, "111"},
        {"N25", "销售明细统计商品报表", "前1月", {2011, 2, 1}, {2011, 2, 28}, "110"},
        {"N27", "销售整体情况日报表", "前1月", {2011, 2, 1}, {2011, 2, 28}, "110"},
        {"N28", "销售整体情况月报表", "近6月", {2010, 10, 1}, {2011, 3, 31}, "110"},
        {"N29", "销售整体情况年报表", "近3年", {2009, 1, 1}, {2011, 12, 31}, "110"},
        {"N30", "销售整体情况客户报表", "前1月", {2011, 2, 1}, {2011, 2, 28}, "010"},
        {"N31", "销售整体情况经手人报表", "前1月", {2011, 2, 1}, {2011, 2, 28}, "100"},
    };
    // Each window must be enabled in the menu, show its preset and sections, and, over the whole
    // of 2011, give rows and one chart label per row.
    for (const auto &c : cases) {
        ASSERT_TRUE(menu.value(QLatin1String(c.action))->isEnabled()) << c.action;
        auto *w = open<TFrmXiaoSouTonJiBase>(c.action);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(ctl<QComboBox>(w, "cbb3")->currentText(), QString::fromUtf8(c.period)) << c.caption;
        EXPECT_EQ(ctl<QDateEdit>(w, "dtpQ")->date(), c.first) << c.caption;
        EXPECT_EQ(ctl<QDateEdit>(w, "dtpZ")->date(), c.last) << c.caption;
        QString shown;
        for (const char *s : {"customerSection", "handlerSection", "productSection"})
            shown += ctl<QWidget>(w, s)->isVisibleTo(w) ? u'1' : u'0';
        EXPECT_EQ(shown, QLatin1String(c.sections)) << c.caption;
        // Each one runs over the March notes.
        setPeriod(w, QDate(2011, 1, 1), QDate(2011, 12, 31));
        click(w, "btn5");
        EXPECT_FALSE(w->ClientDataSetZb()->IsEmpty()) << c.caption;
        EXPECT_EQ(w->Chart()->Labels().size(), w->ClientDataSetZb()->RecordCount()) << c.caption;
        w->close();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(ui->shown.isEmpty()) << ui->shown.join(u'\n').toStdString();
}

TEST_F(StatisticsUi, MonthAndYearWindowsKeepWholeMonthsAndYears)
{
    // In the detail month window, the end date snaps to the month's end only once editing
    // finishes. The start snaps to the 1st. The preset 近3月 starts on 1 January.
    auto *detail = open<TFrmXiaoSouTonJiBase>("N21");
    auto *dtpZ = ctl<QDateEdit>(detail, "dtpZ");
    dtpZ->setDate(QDate(2011, 3, 15));
    EXPECT_EQ(dtpZ->date(), QDate(2011, 3, 15)); // only on leaving
    emit dtpZ->editingFinished();
    EXPECT_EQ(dtpZ->date(), QDate(2011, 3, 31));
    auto *dtpQ = ctl<QDateEdit>(detail, "dtpQ");
    dtpQ->setDate(QDate(2010, 12, 17));
    emit dtpQ->editingFinished();
    EXPECT_EQ(dtpQ->date(), QDate(2010, 12, 1));
    ctl<QComboBox>(detail, "cbb3")->setCurrentText(QStringLiteral("近3月"));
    EXPECT_EQ(dtpQ->date(), QDate(2011, 1, 1));
    click(detail, "btn5");
    // Only March holds notes, so one month row.
    EXPECT_EQ(column(detail->ClientDataSetZb(), "RQ"), QStringList{"2011年3月"});

    auto *overall = open<TFrmXiaoSouTonJiBase>("N28");
    // The overall month window snaps its end date as soon as it is set, without editingFinished.
    ctl<QDateEdit>(overall, "dtpZ")->setDate(QDate(2011, 5, 17));
    EXPECT_EQ(ctl<QDateEdit>(overall, "dtpZ")->date(), QDate(2011, 5, 31));

    // The year window snaps the start date to 1 January.
    auto *years = open<TFrmXiaoSouTonJiBase>("N29");
    ctl<QDateEdit>(years, "dtpQ")->setDate(QDate(2010, 5, 17));
    emit ctl<QDateEdit>(years, "dtpQ")->editingFinished();
    EXPECT_EQ(ctl<QDateEdit>(years, "dtpQ")->date(), QDate(2010, 1, 1));
}

// The lower-case name is shown upper-cased after generating. The rows are 3 March (n1, 20) and 4
// March (n3, 0). The chart has six series.
TEST_F(StatisticsUi, OverallStatisticsCompareNamesUpperCased)
{
    auto *w = open<TFrmXiaoSouTonJiBase>("N27");
    ASSERT_TRUE(w);
    march(w);
    click(w, "customerCheck");
    ctl<QLineEdit>(w, "customerName")->setText(QStringLiteral("abc五金"));
    click(w, "btn5");
    EXPECT_EQ(ctl<QLineEdit>(w, "customerName")->text(), "ABC五金");
    EXPECT_EQ(column(w->ClientDataSetZb(), "DJZE"), (QStringList{"20.00", "0.00"}));
    EXPECT_EQ(footer(w, "DJZE"), "20.00");
    EXPECT_EQ(footer(w, "YFZE"), "0.00");
    EXPECT_EQ(w->CdsTonJiTiaoJian()->Value(0, QStringLiteral("WangLaiDanWeiMin")).toString(), "ABC五金");
    EXPECT_EQ(w->Chart()->SeriesCount(), 6);
}

TEST_F(StatisticsUi, GenerateStaysInSightOnALowScreen)
{
    // Every section shown, in a main window of 1280 x 800 and a lower one.
    for (const int height : {800, 700}) {
        // Tags failures with the window height.
        SCOPED_TRACE(height);
        main->resize(1280, height);
        auto *w = open<TFrmXiaoSouTonJiBase>("N23");
        ASSERT_TRUE(w);
        w->showMaximized();
        QCoreApplication::processEvents();
        auto *generate = ctl<QPushButton>(w, "btn5");
        // The generate button must be wholly visible. The condition area scrolls, so the last
        // condition can be scrolled into full view.
        EXPECT_EQ(generate->visibleRegion().boundingRect(), generate->rect());
        // The last condition can still be reached.
        auto *last = ctl<QWidget>(w, "productByCategory");
        ctl<QScrollArea>(w, "conditionScroll")->ensureWidgetVisible(last);
        EXPECT_EQ(last->visibleRegion().boundingRect(), last->rect());
        w->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(StatisticsUi, SavesTheListAsAWorkbook)
{
    auto *w = open<TFrmXiaoSouTonJiBase>("N23");
    ASSERT_TRUE(w);
    march(w);
    click(w, "btn5");
    // The answer names an .xls file, and the workbook is written as .xlsx beside it. The offered
    // name is the caption and the period.
    const QString file = folder->path() + QStringLiteral("/客户.xls");
    ui->answerSaveFile(file);
    click(w, "btn4");
    // The name offered says what it is; the file is the user's like any other (not 0600).
    EXPECT_EQ(ui->offeredFiles.value(0), "销售明细情况客户报表 2011-03-01至2011-03-31.xlsx");
    const QFileInfo saved(folder->path() + QStringLiteral("/客户.xlsx"));
    EXPECT_TRUE(saved.size() > 0);
    // A file freshly created by the test gives the permissions a normal user file gets, and the
    // saved workbook must match them.
    QFile plain(folder->path() + QStringLiteral("/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(saved.permissions(), QFileInfo(plain).permissions());
}

} // namespace
