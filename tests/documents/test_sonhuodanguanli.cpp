/*
 * Tests the TFrmSonHuoDanGuanLi note list: entering, auditing, voiding and deleting notes, its
 * filters and search, paging and sorting, batch settlement, rights checks and how it reacts to
 * commands from other windows. Helpers read the list's state back as strings: the date tree's
 * labels, the DJBH of each header record in list order, and actions found by objectName. Buttons
 * and actions are found by objectName and clicked or triggered. Dialog handlers and answers are
 * set before the click that opens the dialog or asks the question. After a change, a dm->Tick()
 * call always comes before any check on the lists. Expected strings are compared whole, so the
 * wording and spacing of conditions and status lines matter.
 */
#include "NotesUiFixture.h"

#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "documents/ui/CaKanXuanZeBase.h"
#include "documents/ui/PiLiangJieZang.h"
#include "masterdata/ui/JiBenZiLiaoGuanLi.h"
#include "platform/DbGridEh.h"
#include "platform/MyStringGrid.h"
#include "data/User.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using NoteList = NotesUi;

QStringList treeYears(QWidget *list)
{
    // Lists each top-level item followed by its direct children only, so the month items under a
    // year are not listed.
    auto *tv = ctl<QTreeWidget>(list, "tvYeWuRiQi");
    QStringList out;
    for (int i = 0; i < tv->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tv->topLevelItem(i);
        out << top->text(0);
        for (int c = 0; c < top->childCount(); ++c)
            out << top->child(c)->text(0);
    }
    return out;
}

QTreeWidgetItem *node(QWidget *list, const QString &year, const QString &month = {})
{
    // Looks only under the first top-level item. It returns the year item when no month is given
    // and null when nothing matches.
    auto *tv = ctl<QTreeWidget>(list, "tvYeWuRiQi");
    QTreeWidgetItem *root = tv->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem *y = root->child(i);
        if (y->text(0) != year)
            continue;
        if (month.isEmpty())
            return y;
        for (int m = 0; m < y->childCount(); ++m)
            if (y->child(m)->text(0) == month)
                return y->child(m);
    }
    return nullptr;
}

QStringList numbers(TFrmDanJuGuanLiBase *list)
{
    QStringList out;
    // The order is that of the header dataset, which is the order the list shows.
    const TClientDataSet *cds = list->ClientDataSetZb();
    for (int r = 0; r < cds->RecordCount(); ++r)
        out << cds->Value(r, QStringLiteral("DJBH")).toString();
    return out;
}

void moveTo(TFrmDanJuGuanLiBase *list, const QString &djbh)
{
    // A fatal assertion in a void helper returns from the helper only; the calling test carries on
    // after the failure is recorded.
    ASSERT_TRUE(list->ClientDataSetZb()->Locate(QStringLiteral("DJBH"), djbh)) << djbh.toStdString();
}

QAction *menuItem(QWidget *list, const char *name)
{
    auto *a = list->findChild<QAction *>(QLatin1String(name));
    // The failure message names the action that was not found.
    EXPECT_TRUE(a) << name;
    return a;
}

TEST_F(NoteList, ANoteFromEntryToDeletionSeenInTwoLists)
{
    TFrmSonHuoDanGuanLi *a = openList();
    TFrmSonHuoDanGuanLi *b = openList();
    ASSERT_TRUE(a && b);
    // The status for an empty list: no records and no pages.
    EXPECT_EQ(status(a), "共0条. 50条/页.共0页第1页.当前页：0条");
    EXPECT_EQ(treeYears(a), QStringList({"(所有日期)", "2011年"}));
    // A year in the tree always holds all twelve months, even with no notes in it.
    EXPECT_EQ(node(a, QStringLiteral("2011年"))->childCount(), 12);

    // Entered in the editor opened from a: three lines.
    TFrmSonHuoDanXinXi *e = openEditor(a, "btn5");
    ASSERT_TRUE(e);
    ctl<QCheckBox>(e, "chkAfterSaveAdd")->setChecked(false);
    pickNext(QStringLiteral("DWMC"), QStringLiteral("甲公司"));
    click(e, "btn6");
    TMyStringGrid *g = grid(e);
    g->setFocus();
    // For each product, Return takes the picked product. The three typeCell calls then move on
    // past the price, the quantity and the remark.
    for (const char *product : {"螺丝", "螺母", "垫片"}) {
        pickNext(QStringLiteral("SPMC"), QString::fromUtf8(product));
        key(g, Qt::Key_Return);
        typeCell(g, QString());              // the preset price
        typeCell(g, QStringLiteral("10"));   // the quantity
        typeCell(g, QString());              // no remark: the next row
    }
    // The note total is the sum of the three lines, each of quantity 10 at its preset price.
    EXPECT_EQ(ctl<QLineEdit>(e, "EdtDanJuJinE")->text(), "25.50");
    click(e, "btn1");
    EXPECT_EQ(ui->tiShi, QStringList({"保存成功！"}));
    QApplication::processEvents();

    // The broadcast: a (the opener) goes to the note and shows its lines; b keeps its place.
    dm->Tick();
    EXPECT_EQ(numbers(a), QStringList({"No.20110310001"}));
    EXPECT_EQ(numbers(b), QStringList({"No.20110310001"}));
    EXPECT_EQ(current(a, "KHMC"), "甲公司");
    // The lines dataset holds the three lines of the current note.
    EXPECT_EQ(a->ClientDataSetCb()->RecordCount(), 3);
    auto *lines = ctl<TDbGridEh>(a, "DbGrdEhCb");
    EXPECT_EQ(lines->FooterText(lines->ColumnOfField(QStringLiteral("JE"))), "25.50");
    EXPECT_EQ(lines->FooterText(lines->ColumnOfField(QStringLiteral("XH"))), "合计");
    EXPECT_EQ(status(a), "共1条. 50条/页.共1页第1页.当前页：1条");

    // Audited in a, seen in b; b cannot modify it, then unaudits, voids, restores and deletes.
    ui->tiShi.clear();
    // Each action in one list is followed by a Tick before the other list is checked.
    click(a, "btn28");
    dm->Tick();
    EXPECT_EQ(current(b, "SH"), "张三");
    click(b, "btn6");
    click(b, "btn29");
    dm->Tick();
    EXPECT_EQ(current(a, "SH"), "");
    click(b, "btn1");
    dm->Tick();
    EXPECT_EQ(current(a, "YX"), "0");
    click(a, "btn3");
    dm->Tick();
    EXPECT_EQ(current(b, "YX"), "1");
    // The delete asks for confirmation, so the answer is set before the click.
    ui->answerQueRen(true);
    click(b, "btn7");
    dm->Tick();
    // One prompt per action in click order. The second is b's refused modify, because the note was
    // audited at that moment.
    EXPECT_EQ(ui->tiShi, QStringList({"单据审核成功！", "单据已审核，如需修改请先反审本单！", "单据反审成功！",
                                      "单据作废成功！", "单据恢复成功！", "单据删除成功！"}));
    EXPECT_TRUE(numbers(a).isEmpty());
    EXPECT_TRUE(numbers(b).isEmpty());
    EXPECT_EQ(status(a), "共0条. 50条/页.共0页第1页.当前页：0条");
    EXPECT_EQ(a->ClientDataSetCb()->RecordCount(), 0);
    // Deleting the note removed its lines from the table too.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdcb")), "0");

    // Nothing left to act on.
    click(a, "btn1");
    // With no record left, an action gets only this prompt.
    EXPECT_EQ(ui->tiShi.constLast(), "当前没有可供操作的记录！");
}

TEST_F(NoteList, FiltersMakeTheCondition)
{
    putNote(QStringLiteral("A"), QStringLiteral("甲公司"), QStringLiteral("2011-3-5"), {QStringLiteral("x:1:1")});
    putNote(QStringLiteral("B"), QStringLiteral("乙公司"), QStringLiteral("2011-3-6"), {QStringLiteral("x:1:2")}, 1,
            QStringLiteral("张三"));
    putNote(QStringLiteral("C"), QStringLiteral("甲公司"), QStringLiteral("2010-12-1"), {QStringLiteral("x:1:3")});
    putNote(QStringLiteral("D"), QStringLiteral("甲公司"), QStringLiteral("2011-3-7"), {QStringLiteral("x:1:4")}, 0);
    TFrmSonHuoDanGuanLi *list = openList();
    // By default the condition keeps only valid notes, so the void D is missing. The rest run C,
    // B, A, newest sequence number first, not by date.
    EXPECT_EQ(list->fSqlTiaoJian, " where  (yx  = 1)");
    EXPECT_EQ(numbers(list), QStringList({"C", "B", "A"}));
    EXPECT_EQ(treeYears(list).filter(QStringLiteral("年")), QStringList({"2011年", "2010年"}));

    // Not audited, valid, March 2011: the worked example.
    click(list, "ChkSenHeZuangTai");
    // With the audit filter ticked, the unaudited radio chosen and 2011 › 3月 picked, the clauses
    // are joined with "and" in the order audit, valid, date. Only A fits: B is audited, C is from
    // 2010 and D is void.
    click(list, "RBtnWeiSenHe");
    ctl<QTreeWidget>(list, "tvYeWuRiQi")->setCurrentItem(node(list, QStringLiteral("2011年"), QStringLiteral("3月")));
    EXPECT_EQ(list->fSqlTiaoJian, " where  (coalesce(sh, '')  = '') and  (yx  = 1) and (extract(year from ywrq) = "
                                  "2011 and extract(month from ywrq) = 3)");
    EXPECT_EQ(numbers(list), QStringList({"A"}));

    // By customer category, with the sub-categories: 乙公司 sits in 华东 itself.
    click(list, "ChkSenHeZuangTai");
    // The handler runs when the category dialog opens. It sets the category code, path and set,
    // ticks ChkHzfl and confirms with btn3.
    ui->onModal([](QWidget *w) {
        click(w, "RBtnFenLei");
        auto *dlg = static_cast<TFrmCaKanXuanZeBase *>(w);
        dlg->EdtLbbh->setText(QStringLiteral("K1"));
        dlg->EdtLbPath->setText(QStringLiteral("(所有)\\华东"));
        dlg->EdtFlQuan->setText(QStringLiteral("'K1','K2'"));
        dlg->ChkHzfl->setChecked(true);
        click(w, "btn3");
        return 0;
    });
    click(list, "ChkKeHuMin");
    EXPECT_TRUE(ctl<QCheckBox>(list, "ChkKeHuMin")->isChecked());
    EXPECT_EQ(ctl<QLineEdit>(list, "EdtKhLbPath")->text(), "(所有)\\华东");
    EXPECT_TRUE(list->fSqlTiaoJian.contains(QStringLiteral("(wldwlbbh in('K1','K2'))")));
    EXPECT_EQ(numbers(list), QStringList({"B", "A"}));

    // Cancelling the dialog after ticking leaves the tick off and the list as it was.
    ui->onModal([](QWidget *) { return 0; });
    // This handler returns without clicking anything, which cancels the dialog.
    click(list, "ChkJinSouRen");
    EXPECT_FALSE(ctl<QCheckBox>(list, "ChkJinSouRen")->isChecked());
    EXPECT_EQ(numbers(list), QStringList({"B", "A"}));

    // The root and the void filter off: everything.
    click(list, "ChkKeHuMin");
    click(list, "ChkDanJuZuangTai");
    ctl<QTreeWidget>(list, "tvYeWuRiQi")->setCurrentItem(ctl<QTreeWidget>(list, "tvYeWuRiQi")->topLevelItem(0));
    EXPECT_EQ(list->fSqlTiaoJian, "");
    EXPECT_EQ(numbers(list).size(), 4);
}

TEST_F(NoteList, SearchReplacesTheFiltersUntilANodeIsChosen)
{
    putNote(QStringLiteral("A"), QStringLiteral("甲公司"), QStringLiteral("2011-3-5"), {QStringLiteral("x:50:1")});
    putNote(QStringLiteral("B"), QStringLiteral("乙公司"), QStringLiteral("2011-3-6"), {QStringLiteral("x:150:1")});
    putNote(QStringLiteral("V"), QStringLiteral("甲公司"), QStringLiteral("2011-3-7"), {QStringLiteral("x:200:1")}, 0);
    TFrmSonHuoDanGuanLi *list = openList();
    ctl<QComboBox>(list, "cbb1")->setCurrentText(QStringLiteral("单据金额"));
    // The operator defaults to "=".
    EXPECT_EQ(ctl<QComboBox>(list, "cbb2")->currentText(), "=");
    ctl<QLineEdit>(list, "Edt1")->setText(QStringLiteral("12a"));
    click(list, "btn12");
    // "12a" is refused before any query runs.
    EXPECT_EQ(ui->tiShi, QStringList({"请输入正确的“数字”"}));
    ctl<QComboBox>(list, "cbb2")->setCurrentText(QStringLiteral(">"));
    ctl<QLineEdit>(list, "Edt1")->setText(QStringLiteral("100"));
    click(list, "btn12");
    // The search condition replaces every filter: it has no yx clause, so the void V (200) is kept
    // while A (50) is not.
    EXPECT_EQ(list->fSqlTiaoJian, " where  DJJE > 100");
    EXPECT_EQ(numbers(list), QStringList({"V", "B"})); // the void one too: no filters
    EXPECT_EQ(treeYears(list).constLast(), "(查找结果)");

    // While searching, new and changed notes stay out; deleted ones go.
    const QString c = putNote(QStringLiteral("C"), QStringLiteral("甲公司"), QStringLiteral("2011-3-8"), {QStringLiteral("x:500:1")});
    // C's amount of 500 meets DJJE > 100, yet it does not join the search result.
    TCommandInfo cmd;
    cmd.MessageID = Msg::RecordAdded;
    cmd.Par1 = QStringLiteral("SHDZBST");
    cmd.NeiRon = {query(QStringLiteral("select * from shdzbst where lsh = ") + QuotedStr(c))};
    dm->CmdList().AddCommand(cmd);
    dm->Tick();
    EXPECT_EQ(numbers(list), QStringList({"V", "B"}));
    moveTo(list, QStringLiteral("V"));
    ui->answerQueRen(true);
    click(list, "btn7");
    dm->Tick();
    EXPECT_EQ(numbers(list), QStringList({"B"}));
    EXPECT_EQ(status(list), "共1条. 50条/页.共1页第1页.当前页：1条");

    // A node ends the search: the filters come back.
    ctl<QTreeWidget>(list, "tvYeWuRiQi")->setCurrentItem(node(list, QStringLiteral("2011年")));
    // The date clause for a year alone has a space after "extract", unlike the month form above,
    // and the exact string is compared.
    EXPECT_EQ(list->fSqlTiaoJian, " where  (yx  = 1) and (extract (year from ywrq) = 2011)");
    EXPECT_FALSE(treeYears(list).contains(QStringLiteral("(查找结果)")));
    // Back under the filters, C (valid, 2011) is listed and the void V is not.
    EXPECT_EQ(numbers(list), QStringList({"C", "B", "A"}));
}

TEST_F(NoteList, BroadcastsFromOtherWindowsAndTheDateTree)
{
    const QString a = putNote(QStringLiteral("A"), QStringLiteral("甲公司"), QStringLiteral("2011-3-5"), {QStringLiteral("x:1:1")});
    TFrmSonHuoDanGuanLi *list = openList();
    EXPECT_EQ(treeYears(list).filter(QStringLiteral("年")), QStringList({"2011年"}));
    // A note of 2013 from another window: on the page, the tree grows, the place stays.
    const QString b = putNote(QStringLiteral("B"), QStringLiteral("乙公司"), QStringLiteral("2013-1-5"), {QStringLiteral("y:2:1")});
    // Sent as a RecordAdded for shdzbst with CtrlFormHandle 99999 and the new row as content.
    TCommandInfo cmd;
    cmd.MessageID = Msg::RecordAdded;
    cmd.Par1 = QStringLiteral("shdzbst");
    cmd.CtrlFormHandle = 99999;
    cmd.NeiRon = {query(QStringLiteral("select * from shdzbst where lsh = ") + QuotedStr(b))};
    dm->CmdList().AddCommand(cmd);
    dm->Tick();
    // B comes first because the list orders by sequence number, newest first.
    EXPECT_EQ(numbers(list), QStringList({"B", "A"})); // at its place in the list's order
    EXPECT_EQ(current(list, "DJBH"), "A");
    // The lines still belong to A, the current note.
    EXPECT_EQ(list->ClientDataSetCb()->Value(0, QStringLiteral("SPMC")).toString(), "x");
    // Every year from 2013 down to 2011 is added, so the empty 2012 gets its twelve months too.
    EXPECT_EQ(treeYears(list).filter(QStringLiteral("年")), QStringList({"2013年", "2012年", "2011年"}));
    EXPECT_EQ(node(list, QStringLiteral("2012年"))->childCount(), 12);
    // An older one: years appended at the end.
    exec({QStringLiteral("update shdzb set ywrq = '2009-6-1' where lsh = ") + QuotedStr(b)});
    // B's date moved to 2009, sent as a change: years older than the oldest one shown are added at
    // the end.
    cmd.MessageID = Msg::RecordChanged;
    cmd.NeiRon = {query(QStringLiteral("select * from shdzbst where lsh = ") + QuotedStr(b))};
    dm->CmdList().AddCommand(cmd);
    dm->Tick();
    EXPECT_EQ(treeYears(list).filter(QStringLiteral("年")),
              QStringList({"2013年", "2012年", "2011年", "2010年", "2009年"}));
    // Another window changed the note shown: its lines are read again.
    exec({QStringLiteral("update shdcb set spmc = 'x2' where lsh = ") + QuotedStr(a)});
    // A is the note shown, so a change to it reloads its lines and shows the new product name.
    cmd.NeiRon = {query(QStringLiteral("select * from shdzbst where lsh = ") + QuotedStr(a))};
    dm->CmdList().AddCommand(cmd);
    dm->Tick();
    EXPECT_EQ(list->ClientDataSetCb()->Value(0, QStringLiteral("SPMC")).toString(), "x2");
    // Settlement elsewhere reloads the page and keeps the place.
    moveTo(list, QStringLiteral("B"));
    // Every note is settled directly in the table; the command carries no record, only the table
    // name.
    exec({QStringLiteral("update shdzb set yisje = yinsje")});
    TCommandInfo settled;
    settled.MessageID = Msg::SettlementDone;
    settled.Par1 = QStringLiteral("shdzbst");
    dm->CmdList().AddCommand(settled);
    dm->Tick();
    EXPECT_EQ(current(list, "DJBH"), "B");
    EXPECT_EQ(current(list, "YJQ"), "1");
}

TEST_F(NoteList, AmountCommandsAndRights)
{
    putNote(QStringLiteral("A"), QStringLiteral("甲公司"), QStringLiteral("2011-3-5"), {QStringLiteral("x:40:1")});
    TFrmSonHuoDanGuanLi *list = openList();
    // "abc" is refused with a prompt, and " 30 " is then accepted with its spaces ignored: 40 − 30
    // leaves a balance of 10.
    ui->answerInput(QStringLiteral("abc"));
    menuItem(list, "N16")->trigger();
    ui->answerInput(QStringLiteral(" 30 "));
    menuItem(list, "N16")->trigger();
    dm->Tick();
    EXPECT_EQ(current(list, "YSYE"), "10");
    // 5.555 is stored as 5.56 with two places, and the receivable drops from 40 to 34.44.
    ui->answerInput(QStringLiteral("5.555"));
    menuItem(list, "N17")->trigger();
    dm->Tick();
    EXPECT_EQ(ui->shown, QStringList({"输入:当前单据应收余额为：40.00 请输入已收金额！", "提示:请输入正确的数字类型！",
                                      "输入:当前单据应收余额为：40.00 请输入已收金额！", "提示:修改已收金额成功！",
                                      "输入:当前单据应收余额为：10.00 请输入优惠金额！", "提示:修改优惠金额成功！"}));
    EXPECT_EQ(current(list, "YINSJE"), "34.44");
    EXPECT_EQ(current(list, "YHJE"), "5.56");

    // Rights are checked before anything happens.
    ui->shown.clear();
    // A rights string of 42 zeros removes every right. The eight buttons and two actions each get
    // one refusal, so the last ten prompts are compared, in click order.
    User.QuanXian = QString(42, u'0');
    for (const char *b : {"btn5", "btn6", "btn1", "btn3", "btn7", "btn28", "btn29", "btn15"})
        click(list, b);
    menuItem(list, "N16")->trigger();
    menuItem(list, "N17")->trigger();
    EXPECT_EQ(ui->tiShi.mid(ui->tiShi.size() - 10),
              QStringList({"当前用户没有“送货单添加”权限！", "当前用户没有“送货单修改”权限！", "当前用户没有“送货单作废”权限！",
                           "当前用户没有“送货单恢复”权限！", "当前用户没有“送货单删除”权限！", "当前用户没有“送货单审核”权限！",
                           "当前用户没有“送货单反审”权限！", "当前用户没有“送货单批量结账”权限！",
                           "当前用户没有“送货单已收金额修改”权限！", "当前用户没有“送货单优惠金额修改”权限！"}));
}

TEST_F(NoteList, BatchSettlementThroughItsDialog)
{
    putNote(QStringLiteral("A"), QStringLiteral("甲公司"), QStringLiteral("2011-2-5"), {QStringLiteral("x:40:1")});
    putNote(QStringLiteral("B"), QStringLiteral("甲公司"), QStringLiteral("2011-3-5"), {QStringLiteral("x:40:1")});
    TFrmSonHuoDanGuanLi *list = openList();
    ui->onModal([this](QWidget *w) {
        auto *dlg = static_cast<TFrmPiLiangJieZang *>(w);
        // Opens on customer and last month.
        EXPECT_TRUE(dlg->rb2->isChecked());
        EXPECT_EQ(dlg->cbb3->currentText(), "上月");
        EXPECT_EQ(dlg->dtpQ->date(), QDate(2011, 2, 1));
        EXPECT_EQ(dlg->dtpZ->date(), QDate(2011, 2, 28));
        // Confirming without a customer gives the first refusal. The second comes from confirming
        // again after moving the start date, still with no customer.
        click(w, "btn1");
        dlg->dtpQ->setDate(QDate(2011, 3, 1));
        click(w, "btn1");
        dlg->dtpQ->setDate(QDate(2011, 2, 1));
        pickNext(QStringLiteral("DWMC"), QStringLiteral("甲公司"));
        click(w, "btn6");
        EXPECT_EQ(dlg->EdtKeHuMin->text(), "甲公司");
        // Answering no to the confirmation keeps the dialog open, and a yes then settles the one
        // February note, A. B falls in March, outside the range.
        ui->answerQueRen(false);
        click(w, "btn1");
        EXPECT_TRUE(w->isVisible());
        ui->answerQueRen(true);
        click(w, "btn1");
        return 0;
    });
    click(list, "btn15");
    EXPECT_EQ(ui->tiShi, QStringList({"客户名称不能为空！", "客户名称不能为空！", "批量结账成功！共结清1张单据。"}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdzbst where yjq = 1")), "1");
    dm->Tick();
    moveTo(list, QStringLiteral("A"));
    EXPECT_EQ(current(list, "YJQ"), "1");

    // The popup item does the same; numbers given, and a cancel settles nothing.
    ui->onModal([](QWidget *w) {
        auto *dlg = static_cast<TFrmPiLiangJieZang *>(w);
        // With rb1 chosen, an empty number list is refused. The btn2 click after typing B leaves
        // the dialog with nothing settled, so B's yisje stays 0.
        click(w, "rb1");
        click(w, "btn1");
        dlg->EdtDanJuBianHao->setText(QStringLiteral("B"));
        click(w, "btn2");
        return 0;
    });
    menuItem(list, "N20")->trigger();
    EXPECT_EQ(ui->tiShi.constLast(), "单据编号不能为空！");
    EXPECT_EQ(scalar(QStringLiteral("select yisje from shdzb where djbh = 'B'")), "0");

    // Numbers separated by commas are settled; those that were not are named.
    ui->onModal([this](QWidget *w) {
        auto *dlg = static_cast<TFrmPiLiangJieZang *>(w);
        click(w, "rb1");
        // The empty item between the commas is skipped and B is settled. A was already settled and
        // Z does not exist, and both are named in the message.
        dlg->EdtDanJuBianHao->setText(QStringLiteral("B,,A,Z"));
        ui->answerQueRen(true);
        click(w, "btn1");
        return 0;
    });
    click(list, "btn15");
    EXPECT_EQ(ui->tiShi.constLast(), "批量结账成功！共结清1张单据。\n以下单据未结账：\nA（已结清）\nZ（不存在）");
    EXPECT_EQ(scalar(QStringLiteral("select yisje from shdzb where djbh = 'B'")), "40");
}

TEST_F(NoteList, SortingMarksAndSettingsComeBack)
{
    putNote(QStringLiteral("A"), QStringLiteral("乙公司"), QStringLiteral("2011-3-5"), {QStringLiteral("x:1:1")});
    putNote(QStringLiteral("B"), QStringLiteral("甲公司"), QStringLiteral("2011-3-6"), {QStringLiteral("x:1:1")});
    TFrmSonHuoDanGuanLi *list = openList();
    auto *g = ctl<TDbGridEh>(list, "DbGrdEhZb");
    const int lsh = g->ColumnOfField(QStringLiteral("LSH"));
    const int khmc = g->ColumnOfField(QStringLiteral("KHMC"));
    // The default sort is the sequence number, descending, shown by the arrow in its title.
    EXPECT_EQ(g->ColumnTitle(lsh), "流水号↓");
    emit g->TitleClick(khmc);
    // Clicking another title sorts by it ascending and moves the arrow; a second click on it turns
    // the order to descending.
    EXPECT_EQ(g->ColumnTitle(khmc), "客户名称↑");
    EXPECT_EQ(g->ColumnTitle(lsh), "流水号");
    EXPECT_EQ(numbers(list), QStringList({"A", "B"})); // 乙 before 甲 in code point order
    emit g->TitleClick(khmc);
    EXPECT_EQ(g->ColumnTitle(khmc), "客户名称↓");
    EXPECT_EQ(numbers(list), QStringList({"B", "A"}));

    // Page size 1 is given through the input prompt, so two notes make two pages.
    ui->answerInput(QStringLiteral("1"));
    click(list, "btn27");
    EXPECT_EQ(status(list), "共2条. 1条/页.共2页第1页.当前页：1条");
    click(list, "btn23");
    EXPECT_EQ(numbers(list), QStringList({"A"}));
    // From the last page, another next-page click only gives a prompt.
    click(list, "btn23");
    EXPECT_EQ(ui->tiShi.constLast(), "当前已是最后一页!");
    ctl<QComboBox>(list, "cbb1")->setCurrentText(QStringLiteral("客户名称"));
    list->close();
    QApplication::processEvents();

    // The reopened list comes back with the page size, the search field and the sort column that
    // were in use when it closed.
    list = openList();
    EXPECT_EQ(list->List().RecordInAPage(), 1);
    EXPECT_EQ(ctl<QComboBox>(list, "cbb1")->currentText(), "客户名称");
    EXPECT_EQ(ctl<TDbGridEh>(list, "DbGrdEhZb")->ColumnTitle(khmc), "客户名称↓");
}

TEST_F(NoteList, NewDecimalPlacesReachBothGrids)
{
    putNote(QStringLiteral("A"), QStringLiteral("甲公司"), QStringLiteral("2011-3-5"), {QStringLiteral("x:1.125:2")});
    TFrmSonHuoDanGuanLi *list = openList();
    auto *lines = ctl<TDbGridEh>(list, "DbGrdEhCb");
    const int dj = lines->ColumnOfField(QStringLiteral("DJ"));
    // 1.125 shown with two decimal places.
    EXPECT_EQ(list->ClientDataSetCb()->DisplayText(0, list->ClientDataSetCb()->FieldIndex(QStringLiteral("DJ"))), "1.13");
    auto *header = ctl<TDbGridEh>(list, "DbGrdEhZb");
    header->SetColumnWidth(header->ColumnOfField(QStringLiteral("KHMC")), 123);
    XtszInfo.DanJiaXiaoSu = 4;
    XtszInfo.JinEXiaoSu = 3;
    TCommandInfo cmd;
    cmd.MessageID = Msg::XtszSaved;
    dm->CmdList().AddCommand(cmd);
    dm->Tick();
    // After the places change to 4 and 3 and the XtszSaved command is handled, the lines show
    // 1.1250. The header amount is 1.125 × 2 = 2.250.
    EXPECT_EQ(list->ClientDataSetCb()->DisplayText(0, list->ClientDataSetCb()->FieldIndex(QStringLiteral("DJ"))), "1.1250");
    EXPECT_EQ(list->ClientDataSetZb()->DisplayText(0, list->ClientDataSetZb()->FieldIndex(QStringLiteral("DJJE"))), "2.250");
    // Reapplying the decimal places keeps the width set by hand.
    EXPECT_EQ(header->ColumnWidth(header->ColumnOfField(QStringLiteral("KHMC"))), 123);
    EXPECT_GE(dj, 0);
}

// Counts how often a widget is shown.
struct ShowCounter : QObject
{
    int shown = 0;
    // Counts each Show event and returns false, so the widget still gets every event.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

TEST_F(NoteList, ALargeListShowsItsFirstPageBeforeItsCountAndSaysWhenItIsBusy)
{
    for (const char *n : {"A", "B", "C"})
        putNote(QLatin1String(n), QStringLiteral("甲公司"), QStringLiteral("2011-3-5"), {QStringLiteral("x:1:1")});
    // A page size of 2 is written before the lists open, so three notes make two pages.
    WriteIniInt(QStringLiteral("fRecordInAPage"), QStringLiteral("ShdGlSname"), 2, ZtInfo.IniFile);

    // The threshold is set after ChuShiZhi and before show, and the filter is installed before
    // show so that the first showing of Panel1 is counted. The helper then waits until
    // IsSouCixianShi turns false.
    const auto open = [](qint64 largeFrom, ShowCounter &busy) {
        auto w = std::make_unique<TFrmSonHuoDanGuanLi>();
        w->ChuShiZhi();
        w->SetLargeListFrom(largeFrom);
        w->findChild<QWidget *>(QStringLiteral("Panel1"))->installEventFilter(&busy);
        w->show();
        EXPECT_TRUE(QTest::qWaitFor([&w] { return !w->IsSouCixianShi; }, 5000));
        return w;
    };

    ShowCounter smallBusy;
    // With kLargeList as the threshold, three notes do not count as large: the full count comes at
    // once and Panel1 is never shown.
    auto small = open(TFrmDanJuGuanLiBase::kLargeList, smallBusy);
    EXPECT_EQ(status(small.get()), QStringLiteral("共3条. 2条/页.共2页第1页.当前页：2条"));
    EXPECT_EQ(smallBusy.shown, 0) << "a small list reads too fast to need the notice";
    small.reset();

    ShowCounter busy;
    // With a threshold of 0 the list counts as large. The first page comes before the count, shown
    // as "…", and Panel1 appears and is hidden again.
    auto w = open(0, busy);
    EXPECT_EQ(status(w.get()), QStringLiteral("共…条. 2条/页.共…页第1页.当前页：2条")) << "the page before the count";
    EXPECT_EQ(numbers(w.get()), (QStringList{"C", "B"}));
    EXPECT_GE(busy.shown, 1);
    EXPECT_FALSE(w->findChild<QWidget *>(QStringLiteral("Panel1"))->isVisible());
    // Once the count is delivered it gives 3 records on 2 pages.
    dm->DeliverBackgroundResults();
    EXPECT_EQ(status(w.get()), QStringLiteral("共3条. 2条/页.共2页第1页.当前页：2条"));

    // A page command while the count is still coming waits for it.
    ctl<QCheckBox>(w.get(), "ChkDanJuZuangTai")->click();
    // Toggling a filter reads the list again, so the count is pending once more.
    EXPECT_EQ(status(w.get()), QStringLiteral("共…条. 2条/页.共…页第1页.当前页：2条"));
    click(w.get(), "btn25");
    // The page command waits for the count and then moves to page 2, which holds only A.
    EXPECT_EQ(status(w.get()), QStringLiteral("共3条. 2条/页.共2页第2页.当前页：1条"));
    EXPECT_EQ(numbers(w.get()), QStringList{"A"});
    EXPECT_TRUE(ui->shown.isEmpty()) << ui->shown.join(u'|').toStdString();
}

TEST_F(NoteList, InsertInTheListAndCtrlNAnywhereOpenANewNote)
{
    // With this setting off, editors open non-modally and appear among the main window's child
    // forms.
    WriteIniBool(QStringLiteral("IsShowModal"), QStringLiteral("ShdXxSname"), false, ZtInfo.IniFile);
    TFrmSonHuoDanGuanLi *list = openList();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // Counts the open editors and checks that each one is in add mode.
    const auto editors = [this] {
        int n = 0;
        for (TFrmBase *f : main->ChildForms())
            if (auto *e = qobject_cast<TFrmSonHuoDanXinXi *>(f)) {
                EXPECT_EQ(e->DanJuXianShiFangShi, djmAdd);
                ++n;
            }
        return n;
    };
    auto *grid = ctl<TDbGridEh>(list, "DbGrdEhZb");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(editors(), 1);

    // The main menu's entry and its key, from whatever window has the focus.
    QAction *entry = main->Action(QStringLiteral("mnuNewNote"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), "新建送货单");
    // The key goes to whichever widget has the focus, or to the main window when none has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main.get(), Qt::Key_N,
                    Qt::ControlModifier);
    EXPECT_EQ(editors(), 2);

    // Without the right nothing opens.
    User.QuanXian = QString(42, u'0');
    // Without rights the action opens no editor, and the count stays at 2.
    entry->trigger();
    EXPECT_EQ(editors(), 2);
    EXPECT_EQ(ui->tiShi.constLast(), "当前用户没有“送货单添加”权限！");
}

TEST_F(NoteList, ANoteFromElsewhereJoinsOnlyAListWhoseFilterItMeets)
{
    putNote(QStringLiteral("A"), QStringLiteral("甲公司"), QStringLiteral("2011-2-5"), {QStringLiteral("x:1:1")});
    TFrmSonHuoDanGuanLi *list = openList();
    // The list is limited to 2011 › 2月, which holds only A.
    ctl<QTreeWidget>(list, "tvYeWuRiQi")->setCurrentItem(node(list, QStringLiteral("2011年"), QStringLiteral("2月")));
    ASSERT_EQ(numbers(list), QStringList{"A"});
    const auto arrives = [&](const QString &lsh) {
        TCommandInfo cmd;
        cmd.MessageID = Msg::RecordAdded;
        cmd.Par1 = QStringLiteral("shdzbst");
        cmd.CtrlFormHandle = 99999;
        cmd.NeiRon = {query(QStringLiteral("select * from shdzbst where lsh = ") + QuotedStr(lsh))};
        dm->CmdList().AddCommand(cmd);
        dm->Tick();
    };
    // Another year, another month, a void note: none of them belongs under 2011 › 2月.
    arrives(putNote(QStringLiteral("B"), QStringLiteral("甲公司"), QStringLiteral("2027-2-5"), {QStringLiteral("x:1:1")}));
    // B is in another year, C in another month and D is void, so none of them passes the filter
    // and the status stays at one record.
    arrives(putNote(QStringLiteral("C"), QStringLiteral("甲公司"), QStringLiteral("2011-3-5"), {QStringLiteral("x:1:1")}));
    arrives(putNote(QStringLiteral("D"), QStringLiteral("甲公司"), QStringLiteral("2011-2-6"), {QStringLiteral("x:1:1")}, 0));
    EXPECT_EQ(numbers(list), QStringList{"A"});
    EXPECT_EQ(status(list), "共1条. 50条/页.共1页第1页.当前页：1条");
    // One that does joins.
    arrives(putNote(QStringLiteral("E"), QStringLiteral("乙公司"), QStringLiteral("2011-2-7"), {QStringLiteral("x:1:1")}));
    // E is valid and in February 2011, so it joins at the top, newest first, and the count becomes
    // 2.
    EXPECT_EQ(numbers(list), QStringList({"E", "A"}));
    EXPECT_EQ(status(list), "共2条. 50条/页.共1页第1页.当前页：2条");
}

} // namespace
