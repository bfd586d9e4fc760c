/*
 * Drives the ColInfoSet column dialog through ScriptedUi. The onModal callback runs against the
 * dialog as it opens and presses buttons by object name: btn1 cycles the alignment, btn3 and btn4
 * move a row up and down, btn5 toggles the mode, btn2 accepts and btn6 cancels. Messages the
 * dialog shows are collected in ui.tiShi. ColInfoSet returns true only on accept, and only then
 * rewrites the set. The tests cover display mode (Xs), fill mode (Tx), cancel, and a set with no
 * listable rows.
 */
#include "Controls.h"
#include "ScriptedUi.h"

#include "columns/ui/ColInfoSet.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

TColInfo_yq col(const char *field, const char *caption, TLieXianShiFangShi xs = lxsXianShi,
                TLieTianXieFangShi tx = ltxTianXie, TAlignment dq = taLeftJustify)
{
    TColInfo_yq c;
    c.DbZdm = QString::fromLatin1(field);
    c.CxXsm = QString::fromUtf8(caption);
    c.XSFS = xs;
    c.TXfs = tx;
    c.Dqfs = dq;
    return c;
}

// Eight columns, two of them never shown (ID and LBBH) and one always shown (SPMC).
TCols_yq products()
{
    TCols_yq set;
    set.ColInfos = {col("ID", "编号", lxsBiYin, ltxBiBuTian), col("SPMC", "商品名称", lxsBiXian, ltxBiTian),
                    col("XHGG", "型号规格"), col("DW", "单位", lxsYinCang, ltxBuTian),
                    col("DJ", "单价", lxsXianShi, ltxTianXie, taRightJustify), col("LBBH", "类别", lxsBiYin, ltxBiBuTian),
                    col("JM", "简码"), col("BZ", "备注")};
    set.SetSuoDinLieSu(1);
    return set;
}

QStringList fields(const TCols_yq &set)
{
    QStringList f;
    for (const TColInfo_yq &c : set.ColInfos)
        f << c.DbZdm;
    return f;
}

// rowTexts reads the four grid columns: row number, caption, alignment word and mode word.
QTableWidget *grid(QWidget *w) { return w->findChild<QTableWidget *>(QStringLiteral("StrGrd1")); }
QStringList rowTexts(QWidget *w, int row)
{
    QStringList t;
    for (int c = 0; c < 4; ++c)
        t << grid(w)->item(row, c)->text();
    return t;
}

TEST(ColInfoSet, ListsWhatTheUserMayChangeAndSavesTheNewOrder)
{
    ScriptedUi ui;
    TCols_yq set = products();
    ui.onModal([&](QWidget *w) {
        QTableWidget *g = grid(w);
        EXPECT_EQ(w->windowTitle(), "列设置");
        EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("btn5"))->text(), "切换是否显示");
        EXPECT_EQ(g->horizontalHeaderItem(3)->text(), "是否显示");
        // There are six rows, because the two lxsBiYin columns, ID and LBBH, are not listed.
        EXPECT_EQ(g->rowCount(), 6);
        EXPECT_EQ(rowTexts(w, 0), QStringList({"1", "商品名称", "左对齐", "必显"}));
        EXPECT_EQ(rowTexts(w, 2), QStringList({"3", "单位", "左对齐", "隐藏"}));
        EXPECT_EQ(rowTexts(w, 3), QStringList({"4", "单价", "右对齐", "显示"}));
        EXPECT_EQ(g->currentRow(), 0);
        auto *se1 = w->findChild<QSpinBox *>(QStringLiteral("se1"));
        EXPECT_TRUE(se1->isVisible());
        EXPECT_EQ(se1->value(), 1);
        // The spin box starts at the set's frozen count of 1; with six listed rows its maximum is
        // 4.
        EXPECT_EQ(se1->maximum(), 4);

        // Up on the first row and down on the last do nothing.
        click(w, "btn3");
        g->selectRow(5);
        click(w, "btn4");
        EXPECT_EQ(rowTexts(w, 5)[1], "备注");
        // 单位 (third row) to the top; the numbers stay in place.
        g->selectRow(2);
        click(w, "btn3");
        click(w, "btn3");
        EXPECT_EQ(g->currentRow(), 0);
        EXPECT_EQ(rowTexts(w, 0), QStringList({"1", "单位", "左对齐", "隐藏"}));
        EXPECT_EQ(rowTexts(w, 2), QStringList({"3", "型号规格", "左对齐", "显示"}));
        // Shown again, and centred: three presses of the alignment go round once.
        click(w, "btn5");
        for (const char *word : {"右对齐", "中间对齐", "左对齐"}) {
            click(w, "btn1");
            EXPECT_EQ(g->item(0, 2)->text(), word);
        }
        click(w, "btn1");
        click(w, "btn1");
        // 商品名称 is always shown.
        g->selectRow(1);
        click(w, "btn5");
        EXPECT_EQ(rowTexts(w, 1)[3], "必显");
        // The frozen count of 3 is taken when btn2 accepts.
        se1->setValue(3);
        click(w, "btn2");
        return 0;
    });
    ASSERT_TRUE(ColInfoSet(nullptr, set, Xs));
    EXPECT_EQ(ui.tiShi, QStringList{"该列为“必显”或者“必隐”列不能更改显示方式！"});
    // The hidden ID and LBBH follow the listed columns in their old order.
    EXPECT_EQ(fields(set), QStringList({"DW", "SPMC", "XHGG", "DJ", "JM", "BZ", "ID", "LBBH"}));
    EXPECT_EQ(set.ColInfos[0].XSFS, lxsXianShi);
    EXPECT_EQ(set.ColInfos[0].Dqfs, taCenter);
    EXPECT_EQ(set.ColInfos[0].TXfs, ltxBuTian); // the fill mode is not this dialog's business
    EXPECT_EQ(set.ColInfos[1].XSFS, lxsBiXian);
    EXPECT_EQ(set.ColInfos[3].Dqfs, taRightJustify);
    EXPECT_EQ(set.ColInfos[6], products().ColInfos[0]);
    EXPECT_EQ(set.SuoDinLieSu(), 3);
}

TEST(ColInfoSet, FillModesForTheEntryGrid)
{
    ScriptedUi ui;
    TCols_yq set = products();
    set.SetSuoDinLieSu(6); // more than the spin box takes: the entry grid has no use for it
    ui.onModal([&](QWidget *w) {
        EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("btn5"))->text(), "切换是否填写");
        EXPECT_EQ(grid(w)->horizontalHeaderItem(3)->text(), "是否填写");
        EXPECT_FALSE(w->findChild<QSpinBox *>(QStringLiteral("se1"))->isVisible());
        EXPECT_FALSE(w->findChild<QLabel *>(QStringLiteral("lbl1"))->isVisible());
        EXPECT_EQ(grid(w)->rowCount(), 6);
        EXPECT_EQ(rowTexts(w, 0)[3], "必填");
        click(w, "btn5"); // 必填 cannot change
        grid(w)->selectRow(2);
        click(w, "btn5");
        EXPECT_EQ(rowTexts(w, 2)[3], "填写");
        grid(w)->selectRow(3);
        click(w, "btn5");
        EXPECT_EQ(rowTexts(w, 3)[3], "不填");
        click(w, "btn2");
        return 0;
    });
    ASSERT_TRUE(ColInfoSet(nullptr, set, Tx));
    // Pressing btn5 on the 必填 row gave this one message and no change.
    EXPECT_EQ(ui.tiShi, QStringList{"该列为“必填”或者“必不填”列不能更改显示方式！"});
    EXPECT_EQ(fields(set), QStringList({"SPMC", "XHGG", "DW", "DJ", "JM", "BZ", "ID", "LBBH"}));
    EXPECT_EQ(set.ColInfos[2].TXfs, ltxTianXie);
    EXPECT_EQ(set.ColInfos[3].TXfs, ltxBuTian);
    EXPECT_EQ(set.ColInfos[2].XSFS, lxsYinCang);
    EXPECT_EQ(set.SuoDinLieSu(), 6);
}

TEST(ColInfoSet, CancelAndNoRowsLeaveTheSetAlone)
{
    ScriptedUi ui;
    TCols_yq set = products();
    ui.onModal([](QWidget *w) {
        grid(w)->selectRow(3);
        click(w, "btn3");
        click(w, "btn1");
        click(w, "btn6");
        return 0;
    });
    // Cancel returns false, and the move and alignment press made in the dialog are lost.
    EXPECT_FALSE(ColInfoSet(nullptr, set, Xs));
    EXPECT_EQ(set.ColInfos, products().ColInfos);

    TCols_yq hiddenOnly;
    // A set with only an lxsBiYin column shows zero rows, so btn1 and btn5 each report that no
    // column is selected.
    hiddenOnly.ColInfos = {col("ID", "编号", lxsBiYin)};
    ui.onModal([](QWidget *w) {
        click(w, "btn1");
        click(w, "btn5");
        click(w, "btn6");
        return 0;
    });
    EXPECT_FALSE(ColInfoSet(nullptr, hiddenOnly, Xs));
    EXPECT_EQ(ui.tiShi, QStringList({"没有选择的列！", "没有选择的列！"}));
}

} // namespace
