/*
 * Drives the delivery-note editor through its list window the way a user would, and checks both
 * the widgets and the rows that land in the shdzb and shdcb tables. Each test opens the list with
 * openList and then the editor through one of its buttons. It works the editor with keys, cell
 * typing and clicks, then reads back messages from ui->tiShi and data with query or scalar.
 * Look-ups are answered in advance with pickNext and modal dialogs with ui->onModal, so the
 * blocking call that opens the dialog must come after the handler is set. Settings live in the
 * ShdXxSname section of ZtInfo.IniFile and in ShdXxSnamedb2.db, and several tests check that they
 * are restored when the editor opens again.
 */
#include "NotesUiFixture.h"

#include "columns/DefaultColInfos.h"
#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "masterdata/ui/JiBenZiLiaoGuanLi.h"
#include "platform/MyStringGrid.h"
#include "data/User.h"
#include "users/SystemSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using Editor = NotesUi;

// Returns the current text of the named line edit on the given window; ctl looks the widget up by
// object name.
QString text(QWidget *w, const char *name)
{
    return ctl<QLineEdit>(w, name)->text();
}

QWidget *focus()
{
    return QApplication::focusWidget();
}

// Where the focus is: the field's name, or "grid r,c" while in the line grid.
QString focusAt(TMyStringGrid *g)
{
    QWidget *f = focus();
    // isAncestorOf also catches the cell editor the grid opens as a child widget, so typing inside
    // a cell still counts as being in the grid.
    if (f && (f == g || g->isAncestorOf(f)))
        return QStringLiteral("grid %1,%2").arg(g->currentRow()).arg(g->currentColumn());
    // With no focused widget the result is "nothing", so a lost focus shows up as a plain mismatch
    // in the expectations.
    return f ? f->objectName() : QStringLiteral("nothing");
}

TEST_F(Editor, ANoteIsTypedFromTheKeyboardAlone)
{
    // btn5 on the list opens a fresh editor whose title carries the add suffix checked below.
    TFrmSonHuoDanGuanLi *list = openList();
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn5");
    ASSERT_TRUE(e);
    TMyStringGrid *g = grid(e);
    EXPECT_EQ(e->windowTitle(), "送货单信息 @ 添加");
    EXPECT_EQ(text(e, "EdtDjbh"), "No.20110310001"); // provisional
    EXPECT_EQ(text(e, "EdtJinSouRen"), "张三");
    EXPECT_EQ(ctl<QDateEdit>(e, "dtpYeWuRiQi")->date(), QDate(2011, 3, 10));
    // A new note starts with the focus on the customer field, not on the note number.
    EXPECT_EQ(focusAt(g), "EdtKeHuMin");
    // A new note shows its amounts as a saved one does, in the settings' places.
    for (const char *amount : {"EdtYuSuFeiYon", "EdtYouHuiJinE", "EdtYiSouJinE", "EdtDanJuJinE", "EdtYinSouJinE"})
        EXPECT_EQ(text(e, amount), "0.00") << amount;

    // Enter in the empty customer field looks the customer up; the focus goes on to the order number.
    pickNext(QStringLiteral("DWMC"), QStringLiteral("甲公司"));
    // pickNext above gives the look-up its answer by the DWMC value, so the Enter returns at once
    // with that customer.
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(text(e, "EdtKeHuMin"), "甲公司");
    // Picking the customer also fills its address and contact fields from the same record,
    // although those fields may be hidden.
    EXPECT_EQ(text(e, "EdtDfdz1"), "文三路1号");
    EXPECT_EQ(text(e, "EdtDflxr1"), "王经理");
    EXPECT_EQ(focusAt(g), "EdtDdh1");
    ctl<QLineEdit>(e, "EdtDdh1")->insert(QStringLiteral("D-1"));
    QTest::keyClick(focus(), Qt::Key_Return);
    // Enter on the filled order number leaves the header for the grid's product column, row 0
    // column 1; column 0 holds the line number.
    EXPECT_EQ(focusAt(g), "grid 0,1");

    // Enter on the empty product name looks the product up; the focus lands on the price.
    pickNext(QStringLiteral("SPMC"), QStringLiteral("螺丝"));
    key(g, Qt::Key_Return);
    // row() lists columns 1 to 7: name, model, unit, price, quantity, amount and remark. The price
    // 1.50 is the product's preset price, and quantity and amount start at 0.00.
    EXPECT_EQ(row(g, 0), QStringList({"螺丝", "M6", "个", "1.50", "0.00", "0.00", ""}));
    EXPECT_EQ(focusAt(g), "grid 0,4");
    typeCell(g, QStringLiteral("2"));  // a new price
    EXPECT_EQ(focusAt(g), "grid 0,5");
    typeCell(g, QStringLiteral("3"));  // the quantity; the amount is not typed
    // Enter on the quantity skips column 6, because the amount is computed: 2.00 × 3 = 6.00.
    EXPECT_EQ(focusAt(g), "grid 0,7");
    EXPECT_EQ(row(g, 0), QStringList({"螺丝", "M6", "个", "2.00", "3.00", "6.00", ""}));
    // An empty remark confirmed with Enter moves to the product column of the next row.
    typeCell(g, QString());
    EXPECT_EQ(focusAt(g), "grid 1,1");

    // F4 looks up as Enter does; Alt+Down too.
    pickNext(QStringLiteral("SPMC"), QStringLiteral("螺母"));
    key(g, Qt::Key_F4);
    // F4 moves on just as Enter does, landing on the price of row 1.
    EXPECT_EQ(focusAt(g), "grid 1,4");
    key(g, Qt::Key_Return);
    typeCell(g, QStringLiteral("10"));
    typeCell(g, QStringLiteral("备用"));
    pickNext(QStringLiteral("SPMC"), QStringLiteral("垫片"));
    key(g, Qt::Key_Down, Qt::AltModifier);
    key(g, Qt::Key_Return);
    typeCell(g, QStringLiteral("4"));
    // The amounts are traced as 0.80 × 10 = 8.00 and 0.25 × 4 = 1.00. The preset prices 0.80 and
    // 0.25 stay because Enter left them unchanged.
    EXPECT_EQ(row(g, 1), QStringList({"螺母", "M6", "个", "0.80", "10.00", "8.00", "备用"}));
    EXPECT_EQ(row(g, 2), QStringList({"垫片", "", "片", "0.25", "4.00", "1.00", ""}));
    // The note total is 6.00 + 8.00 + 1.00 = 15.00. With no discount the receivable equals it.
    EXPECT_EQ(text(e, "EdtDanJuJinE"), "15.00");
    EXPECT_EQ(text(e, "EdtYinSouJinE"), "15.00");

    // A cancelled look-up leaves the focus where it was.
    typeCell(g, QString());
    // An empty pick stands for a cancelled look-up.
    pickNext(QStringLiteral("SPMC"), QString());
    key(g, Qt::Key_F4);
    EXPECT_EQ(focusAt(g), "grid 3,1");

    // Ctrl+S saves; the window stays for the next note with a new provisional number.
    QTest::keyClick(focus(), Qt::Key_S, Qt::ControlModifier);
    // tiShi collects every message shown during the test, in order. A single entry means no
    // warning came with the save.
    EXPECT_EQ(ui->tiShi, QStringList({"保存成功！"}));
    // After the save the number moves on to the next provisional value, the header and grid are
    // cleared, and the handler is kept.
    EXPECT_EQ(text(e, "EdtDjbh"), "No.20110310002");
    EXPECT_EQ(text(e, "EdtKeHuMin"), "");
    EXPECT_EQ(row(g, 0), QStringList({"", "", "", "", "", "", ""}));
    EXPECT_EQ(text(e, "EdtJinSouRen"), "张三");
    const TDataPacket saved = query(QStringLiteral(
        "select z.djbh, z.khmc, z.ddh, z.shdz, z.djje, z.yinsje, z.czy, z.ywrq, c.xh, c.spmc, c.sl, c.je, c.bz "
        "from shdzb z join shdcb c on c.lsh = z.lsh order by c.xh"));
    ASSERT_EQ(saved.RecordCount(), 3);
    EXPECT_EQ(saved.Value(0, QStringLiteral("djbh")).toString(), "No.20110310001");
    EXPECT_EQ(saved.Value(0, QStringLiteral("ddh")).toString(), "D-1");
    EXPECT_EQ(saved.Value(0, QStringLiteral("shdz")).toString(), "文三路1号");
    // The stored amounts come back as unformatted numbers, so 15.00 reads as "15".
    EXPECT_EQ(saved.Value(0, QStringLiteral("djje")).toString(), "15");
    EXPECT_EQ(saved.Value(0, QStringLiteral("czy")).toString(), "张三");
    EXPECT_EQ(saved.Value(0, QStringLiteral("ywrq")).toDate(), QDate(2011, 3, 10));
    // Rows are ordered by xh, so record 2 is the third line typed and record 1 the second.
    EXPECT_EQ(saved.Value(2, QStringLiteral("spmc")).toString(), "垫片");
    EXPECT_EQ(saved.Value(1, QStringLiteral("bz")).toString(), "备用");
}

TEST_F(Editor, EnterPastTheLastRowAddsOneAndHeaderPicksGoOn)
{
    TFrmSonHuoDanGuanLi *list = openList();
    // Written before the editor opens, because the editor reads the row count while opening. A
    // stored 2 gives one data row.
    WriteIniInt(QStringLiteral("StrGrd1RowCount"), QStringLiteral("ShdXxSname"), 2, ZtInfo.IniFile);
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn5");
    ASSERT_TRUE(e);
    TMyStringGrid *g = grid(e);
    ASSERT_EQ(g->rowCount(), 1);
    g->setFocus();
    typeCell(g, QStringLiteral("手写商品"));
    EXPECT_EQ(focusAt(g), "grid 0,2");
    // A filled model moves on; so does an empty unit.
    typeCell(g, QStringLiteral("X1"));
    typeCell(g, QString());
    // The price cell takes no letters, so it keeps the formatted 0.00 it was given.
    typeCell(g, QStringLiteral("abc")); // no letters in a price: nothing arrives
    EXPECT_EQ(g->Cells(4, 0), "0.00");
    typeCell(g, QStringLiteral("1"));
    typeCell(g, QString());
    // Enter past the last row appends a row, 1 → 2, and moves to its product column.
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(focusAt(g), "grid 1,1");
    // An empty last row lets the focus go on to the amounts.
    g->setCurrentCell(1, 7);
    key(g, Qt::Key_Return);
    EXPECT_EQ(focusAt(g), "EdtYuSuFeiYon");
    EXPECT_EQ(g->rowCount(), 2);

    // Handler and carrier: F4 looks them up, the focus goes on.
    ctl<QCheckBox>(e, "ChkWuLiuXinXi")->setChecked(true);
    pickNext(QStringLiteral("YGXM"), QStringLiteral("李四"));
    ctl<QLineEdit>(e, "EdtJinSouRen")->setFocus();
    // F4 in the handler field looks up by YGXM and then moves on to the customer field.
    QTest::keyClick(focus(), Qt::Key_F4);
    EXPECT_EQ(text(e, "EdtJinSouRen"), "李四");
    EXPECT_EQ(focusAt(g), "EdtKeHuMin");
    pickNext(QStringLiteral("DWMC"), QStringLiteral("顺丰"));
    ctl<QLineEdit>(e, "EdtCenYunDanWei")->setFocus();
    // The carrier look-up uses the same DWMC key as the customer look-up and fills the carrier's
    // contact and phone from the picked record.
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(text(e, "EdtCenYunDanWei"), "顺丰");
    EXPECT_EQ(text(e, "EdtCenYunRen"), "赵师傅");
    EXPECT_EQ(text(e, "EdtCenYunDianHua"), "95338");
    EXPECT_EQ(focusAt(g), "EdtYunDanHao");
    // A filled field moves on with Enter.
    ctl<QLineEdit>(e, "EdtCenYunDanWei")->setFocus();
    // Only an empty field triggers a look-up on Enter; a filled one just moves to the next field.
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(focusAt(g), "EdtCenYunRen");
}

TEST_F(Editor, ChecksComeInTheirOrderAndTheInputStays)
{
    TFrmSonHuoDanGuanLi *list = openList();
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn5");
    ASSERT_TRUE(e);
    TMyStringGrid *g = grid(e);
    // The checks are fed one fault at a time. Each click on btn1 should add exactly one message,
    // in the order expected at the end.
    ctl<QLineEdit>(e, "EdtDjbh")->setText(QStringLiteral(" "));
    ctl<QLineEdit>(e, "EdtKeHuMin")->setText(QStringLiteral("  甲公司 "));
    click(e, "btn1");
    // The texts are trimmed when saving, and even the inner space goes: "No. 1" comes back as
    // "No.1".
    ctl<QLineEdit>(e, "EdtDjbh")->setText(QStringLiteral("No. 1"));
    click(e, "btn1");
    g->SetCells(1, 0, QStringLiteral("螺丝"));
    // A zero quantity on the only product line is refused before the database is reached.
    g->SetCells(5, 0, QStringLiteral("0"));
    click(e, "btn1");
    g->SetCells(5, 0, QStringLiteral("2"));
    // The handler was deleted meanwhile: the database refuses, the window keeps what was typed.
    ctl<QLineEdit>(e, "EdtJinSouRen")->setText(QStringLiteral("无此人"));
    click(e, "btn1");
    EXPECT_EQ(ui->tiShi, QStringList({"单据编号不能为空！", "至少有一个商品条目！", "商品数量不能为0!", "经手人不存在！"}));
    EXPECT_EQ(text(e, "EdtDjbh"), "No.1");
    EXPECT_EQ(text(e, "EdtKeHuMin"), "甲公司");
    EXPECT_EQ(row(g, 0).mid(0, 6), QStringList({"螺丝", "", "", "0.00", "2.00", "0.00"}));
    EXPECT_TRUE(e->isVisible());
    // No header row was written, so none of the refused saves left partial data.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdzb")), "0");
}

TEST_F(Editor, SaveAndAuditWithoutTheAuditRight)
{
    // The user right at index 10 is cleared before the list opens. The save still succeeds, and
    // the audit step reports the missing right.
    User.QuanXian[10] = u'0';
    TFrmSonHuoDanGuanLi *list = openList();
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn5");
    ASSERT_TRUE(e);
    // Unchecking chkAfterSaveAdd makes the editor close after the save instead of waiting for
    // another note.
    ctl<QCheckBox>(e, "chkAfterSaveAdd")->setChecked(false);
    ctl<QLineEdit>(e, "EdtKeHuMin")->setText(QStringLiteral("乙公司"));
    grid(e)->SetCells(1, 0, QStringLiteral("螺丝"));
    grid(e)->SetCells(5, 0, QStringLiteral("1"));
    click(e, "btn3");
    EXPECT_EQ(ui->tiShi, QStringList({"保存成功！", "当前用户没有“送货单审核”权限！",
                                      "单据已保存成功，但审核时失败！如需审核请到单据管理窗口找到本单据进行审核。错误："}));
    // The close is deferred, so events are processed before the child-form list is checked.
    QApplication::processEvents();
    EXPECT_FALSE(main->ChildForms().contains(e));
    EXPECT_EQ(scalar(QStringLiteral("select ysh from shdzb")), "0");
    // With the right the note is audited at once.
    User.QuanXian[10] = u'1';
    e = openEditor(list, "btn5");
    ASSERT_TRUE(e);
    ctl<QLineEdit>(e, "EdtKeHuMin")->setText(QStringLiteral("乙公司"));
    grid(e)->SetCells(1, 0, QStringLiteral("螺母"));
    grid(e)->SetCells(5, 0, QStringLiteral("1"));
    click(e, "btn3");
    // With the right set, btn3 saves and audits in one step: ysh is 1 and sh holds the operator's
    // name.
    EXPECT_EQ(scalar(QStringLiteral("select sh from shdzb where ysh = 1")), "张三");
}

TEST_F(Editor, ViewingShowsTheNoteReadOnly)
{
    // Three price decimals affect only the price column, 1.500, while quantity and amount keep two
    // places.
    XtszInfo.DanJiaXiaoSu = 3;
    // putNote lines read name:price:quantity, so 螺丝:1.5:3 gives the amount 4.50. With 0.8 × 2 =
    // 1.60 the total is 6.10.
    putNote(QStringLiteral("N1"), QStringLiteral("甲公司"), QStringLiteral("2011-3-1"),
            {QStringLiteral("螺丝:1.5:3"), QStringLiteral("螺母:0.8:2")});
    TFrmSonHuoDanGuanLi *list = openList();
    // btn4 opens the editor modally, so the checks run inside the handler. qWaitFor waits until
    // the note's number has arrived.
    ui->onModal([](QWidget *w) {
        EXPECT_TRUE(QTest::qWaitFor([w] { return !ctl<QLineEdit>(w, "EdtDjbh")->text().isEmpty(); }));
        EXPECT_EQ(w->windowTitle(), "送货单信息 @ 查看");
        EXPECT_FALSE(ctl<QPushButton>(w, "btn1")->isVisible());
        EXPECT_FALSE(ctl<QPushButton>(w, "btn3")->isVisible());
        EXPECT_EQ(ctl<QPushButton>(w, "btn4")->text(), "打印");
        EXPECT_TRUE(ctl<QLineEdit>(w, "EdtKeHuMin")->isReadOnly());
        EXPECT_TRUE(ctl<QDateEdit>(w, "dtpYeWuRiQi")->isReadOnly());
        EXPECT_FALSE(ctl<QPushButton>(w, "btn6")->isEnabled());
        EXPECT_TRUE(ctl<QRadioButton>(w, "RBtnDhkck")->isChecked());
        TMyStringGrid *g = grid(w);
        EXPECT_FALSE(g->Editable());
        EXPECT_EQ(row(g, 0), QStringList({"螺丝", "", "个", "1.500", "3.00", "4.50", ""}));
        EXPECT_EQ(row(g, 1), QStringList({"螺母", "", "个", "0.800", "2.00", "1.60", ""}));
        EXPECT_EQ(ctl<QLineEdit>(w, "EdtDanJuJinE")->text(), "6.10");
        EXPECT_EQ(ctl<QDateEdit>(w, "dtpYeWuRiQi")->date(), QDate(2011, 3, 1));
        g->setFocus();
        // In a read-only grid, focusing it opens no cell editor.
        EXPECT_EQ(g->Editor(), nullptr);
        return 0;
    });
    click(list, "btn4");
}

TEST_F(Editor, NewDecimalsReachOpenEditors)
{
    putNote(QStringLiteral("N1"), QStringLiteral("甲公司"), QStringLiteral("2011-3-1"), {QStringLiteral("螺丝:1.255:3")});
    TFrmSonHuoDanGuanLi *list = openList();
    TFrmSonHuoDanXinXi *viewer = openEditor(list, "btn4");
    TFrmSonHuoDanXinXi *typing = openEditor(list, "btn5");
    ASSERT_TRUE(viewer && typing);
    // At two places the stored 1.255 shows as 1.26, and 1.255 × 3 = 3.765 shows as 3.77.
    EXPECT_EQ(row(grid(viewer), 0).mid(3, 3), QStringList({"1.26", "3.00", "3.77"}));
    TMyStringGrid *g = grid(typing);
    g->SetCells(1, 0, QStringLiteral("扳手"));
    g->SetCells(4, 0, QStringLiteral("2.125"));
    g->SetCells(5, 0, QStringLiteral("2"));
    // Row 1 has a price but no product, so the reformat below leaves it alone.
    g->SetCells(4, 1, QStringLiteral("7")); // a line without its product yet

    TXtszInfo x = XtszInfo;
    x.DanJiaXiaoSu = 3;
    x.SuLiangXiaoSu = 1;
    x.JinEXiaoSu = 3;
    QString reason;
    ASSERT_TRUE(SaveXtsz(*dm, x, reason)) << reason.toStdString();
    // SaveXtsz only queues its commands. Ticking until the queue is empty lets the new decimals
    // reach both open editors.
    while (dm->CmdList().CommandCount() > 0)
        dm->Tick();

    // The note looked at is read again: the stored values, not the rounded texts, in the new places.
    EXPECT_EQ(row(grid(viewer), 0).mid(3, 3), QStringList({"1.255", "3.0", "3.765"}));
    EXPECT_EQ(text(viewer, "EdtDanJuJinE"), "3.765");
    // The note being typed shows what a save would store.
    EXPECT_EQ(row(g, 0).mid(3, 3), QStringList({"2.125", "2.0", "4.250"}));
    // The row without a product keeps its raw "7" and gets no quantity or amount, since nothing
    // would be saved for it.
    EXPECT_EQ(row(g, 1).mid(3, 3), QStringList({"7", "", ""}));
    // The typed note is recomputed from its cells: 2.125 × 2 = 4.250, and the discount shows as
    // 0.000.
    EXPECT_EQ(text(typing, "EdtDanJuJinE"), "4.250");
    EXPECT_EQ(text(typing, "EdtYouHuiJinE"), "0.000");
    EXPECT_EQ(text(typing, "EdtYinSouJinE"), "4.250");
}

TEST_F(Editor, ChangingANoteRewritesItsLines)
{
    const QString lsh = putNote(QStringLiteral("N1"), QStringLiteral("甲公司"), QStringLiteral("2011-3-1"),
                                {QStringLiteral("A:1:1"), QStringLiteral("B:2:1"), QStringLiteral("C:3:1")});
    TFrmSonHuoDanGuanLi *list = openList();
    // btn6 opens the current note for changing. The save-and-add checkbox is hidden in that mode.
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn6");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->windowTitle(), "送货单信息 @ 修改");
    EXPECT_FALSE(ctl<QCheckBox>(e, "chkAfterSaveAdd")->isVisible());
    TMyStringGrid *g = grid(e);
    g->setFocus();
    g->setCurrentCell(0, 1);
    // The action found by the object name N1 deletes the grid's current row.
    QAction *remove = e->findChild<QAction *>(QStringLiteral("N1"));
    ASSERT_TRUE(remove);
    remove->trigger(); // line A goes, B and C move up
    // After the removal, row 1 holds line C, price 3. A quantity of 5 gives 3 × 5 = 15, and the
    // total becomes 2 + 15 = 17.
    g->setCurrentCell(1, 5);
    typeCell(g, QStringLiteral("5"));
    ctl<QLineEdit>(e, "EdtDjbh")->setText(QStringLiteral("N1-改"));
    click(e, "btn1");
    EXPECT_EQ(ui->tiShi, QStringList({"保存成功！"}));
    const TDataPacket lines = query(QStringLiteral("select xh, spmc, je from shdcb order by xh"));
    ASSERT_EQ(lines.RecordCount(), 2);
    EXPECT_EQ(lines.Value(0, QStringLiteral("spmc")).toString(), "B");
    // The kept lines are renumbered from 1, so line C is stored with xh 2.
    EXPECT_EQ(lines.Value(1, QStringLiteral("xh")).toInt(), 2);
    EXPECT_EQ(lines.Value(1, QStringLiteral("je")).toString(), "15");
    EXPECT_EQ(scalar(QStringLiteral("select djbh from shdzb where lsh = ") + QuotedStr(lsh)), "N1-改");
    EXPECT_EQ(scalar(QStringLiteral("select djje from shdzb where lsh = ") + QuotedStr(lsh)), "17");

    // The list shows the change with its lines.
    dm->Tick();
    EXPECT_EQ(current(list, "DJBH"), "N1-改");
    EXPECT_EQ(list->ClientDataSetCb()->RecordCount(), 2);
}

// Every field the editor shows comes from the note read and goes back into its save: opened for a
// change and saved as it is, a note with every field filled stays as it was, and the change log,
// which keeps what differs, gets nothing.
TEST_F(Editor, AnUnchangedNoteSavesAsItWasRead)
{
    const QString lsh = putNote(QStringLiteral("N1"), QStringLiteral("甲公司"), QStringLiteral("2011-3-1"),
                                {QStringLiteral("螺丝:1.5:3"), QStringLiteral("螺母:0.8:2")});
    // Every optional header and line field is filled, so the round trip below covers them all.
    exec({QStringLiteral("update shdzb set ddh = 'D-1', shr = '王经理', shdh = '0571-1', shdz = '文三路1号', "
                         "cydw = '顺丰', cyr = '赵师傅', cydh = '95338', ydhm = 'Y-9', ysfy = 12.5, yisje = 3.1, "
                         "yhje = 0.1, yinsje = 6, fphm = 'F-1', bz = '备注'"),
          QStringLiteral("update shdcb set xhgg = 'M6', bz = '行' || xh")});
    // Reads the note straight from the database. It blanks the entry time and operator, which
    // every save rewrites.
    const auto read = [&] {
        DeliveryNote note;
        bool found = false;
        QString reason;
        EXPECT_TRUE(ReadNote(dm->SqlConZt(), lsh, note, found, reason)) << reason.toStdString();
        EXPECT_TRUE(found);
        // Kept by the save itself: when and by whom.
        note.Entered = {};
        note.Operator.clear();
        return note;
    };
    const DeliveryNote before = read();
    ASSERT_EQ(before.Lines.size(), 2);
    ASSERT_EQ(before.Lines[1].Remark, "行2");
    TFrmSonHuoDanGuanLi *list = openList();
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn6");
    ASSERT_TRUE(e);
    click(e, "btn1");
    EXPECT_EQ(ui->tiShi, QStringList({"保存成功！"}));
    // DeliveryNote equality compares the whole note, header and lines, before and after a save
    // with no changes.
    EXPECT_EQ(read(), before);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shd_note_log")), "0");
}

// Model, unit and remark can be switched off in the entry grid's columns. A note saved again then
// keeps what its lines had in them; a line the user adds, or a row given another product, has none.
TEST_F(Editor, ColumnsSwitchedOffKeepTheirTextsWhenANoteIsSavedAgain)
{
    const QString lsh = putNote(QStringLiteral("N1"), QStringLiteral("甲公司"), QStringLiteral("2011-3-1"),
                                {QStringLiteral("螺丝:1.5:3"), QStringLiteral("螺母:0.8:2"), QStringLiteral("垫片:0.1:9")});
    exec({QStringLiteral("update shdcb set xhgg = 'M' || xh, dw = '个', bz = '行' || xh")});
    TCols_yq columns;
    SonHuoDanCbzdSetPro(columns);
    // Columns whose DbZdm is XHGG, DW or BZ get ltxBuTian. The file saved below is the one the
    // editor loads its grid columns from.
    for (TColInfo_yq &c : columns.ColInfos)
        if (c.DbZdm == QStringLiteral("XHGG") || c.DbZdm == QStringLiteral("DW") || c.DbZdm == QStringLiteral("BZ"))
            c.TXfs = ltxBuTian;
    ASSERT_TRUE(columns.SaveToFile(ZtInfo.Path + QStringLiteral("ShdXxSnamedb2.db")));

    TFrmSonHuoDanGuanLi *list = openList();
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn6");
    ASSERT_TRUE(e);
    TMyStringGrid *g = grid(e);
    // With model, unit and remark off, the grid keeps only number, product, price, quantity and
    // amount.
    ASSERT_EQ(g->columnCount(), 5); // number, product, price, quantity, amount
    g->setFocus();
    g->setCurrentCell(0, 3);
    typeCell(g, QStringLiteral("4")); // line 1: another quantity
    g->setCurrentCell(1, 1);
    typeCell(g, QStringLiteral("垫圈")); // line 2: another product
    g->setCurrentCell(2, 1);
    e->findChild<QAction *>(QStringLiteral("N1"))->trigger(); // line 3 goes
    // insertRow at rowCount appends an empty line at the end.
    g->insertRow(g->rowCount());
    g->setCurrentCell(g->rowCount() - 1, 1);
    typeCell(g, QStringLiteral("螺母")); // a new line of a product the note had
    typeCell(g, QStringLiteral("1"));
    // The two entries are the price and the quantity of the new line.
    typeCell(g, QStringLiteral("1"));
    click(e, "btn1");
    EXPECT_EQ(ui->tiShi, QStringList({"保存成功！"}));

    const TDataPacket lines =
        query(QStringLiteral("select spmc, sl, xhgg, dw, bz from shdcb where lsh = ") + QuotedStr(lsh) + QStringLiteral(" order by xh"));
    ASSERT_EQ(lines.RecordCount(), 3);
    const auto text = [&](int r, const char *field) {
        const QVariant v = lines.Value(r, QString::fromLatin1(field));
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    };
    EXPECT_EQ(QStringList({text(0, "spmc"), text(0, "sl"), text(0, "xhgg"), text(0, "dw"), text(0, "bz")}),
              QStringList({"螺丝", "4", "M1", "个", "行1"}));
    EXPECT_EQ(QStringList({text(1, "spmc"), text(1, "xhgg"), text(1, "dw"), text(1, "bz")}),
              QStringList({"垫圈", "<null>", "<null>", "<null>"}));
    EXPECT_EQ(QStringList({text(2, "spmc"), text(2, "xhgg"), text(2, "dw"), text(2, "bz")}),
              QStringList({"螺母", "<null>", "<null>", "<null>"}));
}

TEST_F(Editor, PriceFillFromTheLastNote)
{
    putNote(QStringLiteral("N1"), QStringLiteral("乙公司"), QStringLiteral("2011-3-1"), {QStringLiteral("螺丝:1.7:1")});
    exec({QStringLiteral("update shdcb set xhgg = 'M6'")});
    TFrmSonHuoDanGuanLi *list = openList();
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn5");
    ASSERT_TRUE(e);
    TMyStringGrid *g = grid(e);
    auto *choice = ctl<QComboBox>(e, "cbbZiDonDanJia");
    EXPECT_EQ(choice->currentText(), "预设单价");
    // Each case picks a price rule and a customer, looks up 螺丝 in a fresh row, and checks the
    // price filled in. The note N1 gave 乙公司 the last price 1.70, and the product's preset price is
    // 1.50.
    const struct
    {
        const char *choice;
        const char *customer;
        const char *price;
    } cases[] = {
        {"单价为0", "", "0.00"},
        {"预设单价", "", "1.50"},
        {"上次单价", "", "1.70"},
        {"当前客户上次单价", "甲公司", "0.00"},
        {"当前客户上次单价", "乙公司", "1.70"},
        {"当前客户上次单价", "", "1.50"},
    };
    int r = 0;
    for (const auto &c : cases) {
        choice->setCurrentText(QString::fromUtf8(c.choice));
        ctl<QLineEdit>(e, "EdtKeHuMin")->setText(QString::fromUtf8(c.customer));
        g->setFocus();
        g->setCurrentCell(r, 1);
        pickNext(QStringLiteral("SPMC"), QStringLiteral("螺丝"));
        key(g, Qt::Key_F4);
        key(g, Qt::Key_Return); // leave the price as filled
        EXPECT_EQ(g->Cells(4, r), c.price) << c.choice << " " << c.customer;
        // A new row is inserted below for each case, so every look-up starts on an empty product
        // cell.
        g->insertRow(++r);
    }
    // The choice is kept for the next time.
    e->close();
    QApplication::processEvents();
    // Closing stores the combo index the last case left selected.
    EXPECT_EQ(ReadIniInt(QStringLiteral("CbbziDonDanJiaIndex"), QStringLiteral("ShdXxSname"), ZtInfo.IniFile, -1), 3);
}

TEST_F(Editor, OpensAsTheNextStartModeSays)
{
    TFrmSonHuoDanGuanLi *list = openList();
    // Default: a dialog. Choosing "标签窗口" there makes the next opening a tab.
    ui->onModal([](QWidget *w) {
        // The start-mode dialog opened by btn5 shows the dialog option checked by default. btn2
        // closes it after the tab option is chosen.
        EXPECT_TRUE(ctl<QRadioButton>(w, "RBtnDhkck")->isChecked());
        click(w, "RBtnBqck");
        click(w, "btn2");
        return 0;
    });
    click(list, "btn5");
    // The choice is written at once, so the next btn5 reads IsShowModal as false.
    EXPECT_FALSE(ReadIniBool(QStringLiteral("IsShowModal"), QStringLiteral("ShdXxSname"), ZtInfo.IniFile, true));
    const qsizetype before = main->ChildForms().size();
    click(list, "btn5");
    ASSERT_EQ(main->ChildForms().size(), before + 1);
    // The new editor is the last child form and opens as an MDI child with the tab option checked.
    auto *e = main->ChildForms().constLast();
    EXPECT_TRUE(ctl<QRadioButton>(e, "RBtnBqck")->isChecked());
    EXPECT_TRUE(e->IsMdiChild());
}

TEST_F(Editor, SettingsComeBackAndTheGridColumnsCanBeChosen)
{
    TFrmSonHuoDanGuanLi *list = openList();
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn5");
    ASSERT_TRUE(e);
    // The address field and grp3 start hidden and appear when chkWldw and ChkWuLiuXinXi are
    // clicked.
    EXPECT_FALSE(ctl<QWidget>(e, "EdtDfdz1")->isVisible());
    EXPECT_FALSE(ctl<QWidget>(e, "grp3")->isVisible());
    click(e, "chkWldw");
    click(e, "ChkWuLiuXinXi");
    EXPECT_TRUE(ctl<QWidget>(e, "EdtDfdz1")->isVisible());
    EXPECT_TRUE(ctl<QWidget>(e, "grp3")->isVisible());
    TMyStringGrid *g = grid(e);
    EXPECT_EQ(g->rowCount(), 7);
    // Going by the counts checked later, the N2 action adds a grid row, taking 7 rows to 8.
    e->findChild<QAction *>(QStringLiteral("N2"))->trigger();
    g->setColumnWidth(7, 150);
    e->close();
    QApplication::processEvents();
    const QString section = QStringLiteral("ShdXxSname");
    EXPECT_TRUE(ReadIniBool(QStringLiteral("ChkWldwChecked"), section, ZtInfo.IniFile, false));
    EXPECT_TRUE(ReadIniBool(QStringLiteral("ChkWuLiuXinxiChecked"), section, ZtInfo.IniFile, false));
    // The stored row count is one more than the grid's rows: 8 rows store 9, matching the 2 → 1
    // case above.
    EXPECT_EQ(ReadIniInt(QStringLiteral("StrGrd1RowCount"), section, ZtInfo.IniFile, 0), 9);
    EXPECT_TRUE(QFile::exists(ZtInfo.Path + QStringLiteral("ShdXxSnamedb2.db")));

    e = openEditor(list, "btn5");
    ASSERT_TRUE(e);
    g = grid(e);
    EXPECT_TRUE(ctl<QWidget>(e, "EdtDfdz1")->isVisible());
    EXPECT_TRUE(ctl<QWidget>(e, "grp3")->isVisible());
    // Reopening restores both checkboxes, the eight rows and the widened column 7.
    EXPECT_EQ(g->rowCount(), 8);
    EXPECT_EQ(g->columnWidth(7), 150);

    // The column dialog empties the grid: asked first; "备注" is then not filled in.
    g->SetCells(1, 0, QStringLiteral("螺丝"));
    // The column dialog clears the grid, so btn8 first asks for confirmation. A refusal keeps the
    // typed product.
    ui->answerQueRen(false);
    click(e, "btn8");
    EXPECT_EQ(g->Cells(1, 0), "螺丝");
    ui->answerQueRen(true);
    // In the column dialog, row 6 of StrGrd1 is the remark column. Selecting it and clicking btn5
    // removes it, and btn2 closes the dialog.
    ui->onModal([](QWidget *w) {
        auto *t = ctl<QTableWidget>(w, "StrGrd1");
        EXPECT_EQ(t->rowCount(), 7);
        EXPECT_EQ(t->item(6, 1)->text(), "备注");
        t->selectRow(6);
        click(w, "btn5");
        click(w, "btn2");
        return 0;
    });
    click(e, "btn8");
    // Both the refused and the accepted btn8 asked, so two confirmations were shown.
    EXPECT_EQ(ui->shown.filter(QStringLiteral("确认:")).size(), 2);
    // The grid drops from eight columns to seven and is emptied, as the confirmation warned.
    EXPECT_EQ(g->columnCount(), 7);
    EXPECT_EQ(g->Cells(1, 0), "");
    g->SetCells(1, 0, QStringLiteral("螺丝"));
    g->SetCells(5, 0, QStringLiteral("1"));
    ctl<QLineEdit>(e, "EdtKeHuMin")->setText(QStringLiteral("甲公司"));
    click(e, "btn1");
    EXPECT_EQ(ui->tiShi.constLast(), "保存成功！");
    // With the remark column gone, the saved line gets a null bz.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdcb where bz is null and spmc = '螺丝'")), "1");
}

TEST_F(Editor, AmountFieldsTakeNumbersOnly)
{
    TFrmSonHuoDanGuanLi *list = openList();
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn5");
    ASSERT_TRUE(e);
    auto *discount = ctl<QLineEdit>(e, "EdtYouHuiJinE");
    discount->selectAll();
    // The field drops what is not part of a number: the letter, the second point and the trailing
    // minus, leaving -12.55.
    QTest::keyClicks(discount, QStringLiteral("-1a2.5.5-"));
    EXPECT_EQ(discount->text(), "-12.55");
    discount->selectAll();
    // An insert longer than the column can hold is refused whole, not cut, so the old text stays.
    discount->insert(QStringLiteral("123456789012345")); // pasted: more than the column holds
    EXPECT_EQ(discount->text(), "-12.55");
    auto *freight = ctl<QLineEdit>(e, "EdtYuSuFeiYon");
    freight->setFocus();
    freight->selectAll();
    QTest::keyClicks(freight, QStringLiteral("7.5"));
    // Leaving reformats; the discount makes the receivable.
    discount->setFocus();
    // Focus passes through the discount to EdtYiSouJinE, so both amount fields are left and
    // reformatted.
    ctl<QLineEdit>(e, "EdtYiSouJinE")->setFocus();
    EXPECT_EQ(freight->text(), "7.50");
    EXPECT_EQ(discount->text(), "-12.55");
    // With no lines the receivable is 0 − (−12.55) = 12.55, and the freight of 7.50 does not enter
    // it.
    EXPECT_EQ(ctl<QLineEdit>(e, "EdtYinSouJinE")->text(), "12.55");
}

TEST_F(Editor, AThousandLinesLoadAndSaveAgain)
{
    QStringList lines;
    // Line i is named with its number, has price 1 and quantity i, so its amount is i.
    for (int i = 1; i <= 1000; ++i)
        lines << QStringLiteral("商品%1:1:%1").arg(i);
    putNote(QStringLiteral("N1"), QStringLiteral("甲公司"), QStringLiteral("2011-3-1"), lines);
    TFrmSonHuoDanGuanLi *list = openList();
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn6");
    ASSERT_TRUE(e);
    TMyStringGrid *g = grid(e);
    ASSERT_EQ(g->rowCount(), 1000);
    EXPECT_EQ(row(g, 999).first(), "商品1000");
    // Column 0 numbers the lines, so row 999 shows 1000.
    EXPECT_EQ(g->Cells(0, 999), "1000");
    click(e, "btn1");
    EXPECT_EQ(ui->tiShi, QStringList({"保存成功！"}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdcb")), "1000");
    // The total is 1 + 2 + … + 1000 = 1000 × 1001 / 2 = 500500.
    EXPECT_EQ(scalar(QStringLiteral("select djje from shdzb")), "500500");
}

TEST_F(Editor, EnterOnAnEmptyModelListsTheModelsOfTheLinesProduct)
{
    // A second 螺丝 model is added, plus an unrelated product that must not be offered.
    exec({QStringLiteral("insert into spzl (id, spmc, xhgg, dw, dj) values ('p4', '螺丝', 'M8', '个', 1.6)"),
          QStringLiteral("insert into spzl (id, spmc, xhgg, dw, dj) values ('p5', '齐心长尾夹', '', '个', 3)")});
    TFrmSonHuoDanGuanLi *list = openList();
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn5");
    ASSERT_TRUE(e);
    TMyStringGrid *g = grid(e);
    g->setFocus();
    g->setCurrentCell(0, 1);
    typeCell(g, QStringLiteral("螺丝")); // the name typed, the model not yet
    ASSERT_EQ(focusAt(g), "grid 0,2");

    QStringList offered;
    ui->onModal([&offered](QWidget *w) {
        // The modal picker is treated as a TFrmJiBenZiLiaoGuanLiBase. Its main dataset is loaded
        // asynchronously, so the handler waits until it is active before reading the offered rows.
        auto *picker = static_cast<TFrmJiBenZiLiaoGuanLiBase *>(w);
        EXPECT_TRUE(QTest::qWaitFor([picker] { return picker->ClientDataSetZb()->Active(); }));
        const TClientDataSet *cds = picker->ClientDataSetZb();
        for (int r = 0; r < cds->RecordCount(); ++r)
            offered << cds->Value(r, QStringLiteral("SPMC")).toString() + u' ' + cds->Value(r, QStringLiteral("XHGG")).toString();
        // A second Enter chooses the row the list stands on.
        QTest::keyClick(w->findChild<QWidget *>(QStringLiteral("DbGrdEh1")), Qt::Key_Return);
        return 0;
    });
    key(g, Qt::Key_Return);
    offered.sort();
    // Only rows with the typed product name are offered, one per model: M6 from the fixture and M8
    // inserted above.
    EXPECT_EQ(offered, QStringList({"螺丝 M6", "螺丝 M8"}));
    EXPECT_EQ(row(g, 0).value(0), "螺丝");
    // Which of the two rows the list stands on is not fixed by the test, so either model is
    // accepted.
    EXPECT_TRUE(QStringList({"M6", "M8"}).contains(row(g, 0).value(1))) << row(g, 0).join(u'|').toStdString();

    // The business date takes a whole date typed over it.
    auto *date = ctl<QDateEdit>(e, "dtpYeWuRiQi");
    date->setFocus();
    // With the year section selected, the eight digits fill year, month and day in turn.
    date->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(date, QStringLiteral("20250301"));
    EXPECT_EQ(date->date(), QDate(2025, 3, 1));
}

} // namespace
