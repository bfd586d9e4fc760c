/*
 * Drives the sort-settings dialog PaiXuSeZhi through a callback given to ScriptedUi::onModal,
 * which receives the dialog's window, and checks what the dialog writes back into a column set.
 * partners builds a four-column set with both single- and multi-column sort values filled in, so a
 * test can tell kept values from rewritten ones. The helpers find controls by object name, add a
 * list row to the multi-column editor, and read the editor as "column=direction" strings. Results
 * and the prompts collected in ui.tiShi are checked after PaiXuSeZhi returns.
 */
#include "Controls.h"
#include "ScriptedUi.h"

#include "columns/ui/PaiXuSeZhi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// ID gets lxsBiYin, which keeps it out of the dialog's list. The multi list starts with LXR and an
// upper-case ASC.
TCols_yq partners(TSortType type)
{
    TCols_yq set;
    auto add = [&](const char *field, const char *caption, TLieXianShiFangShi xs = lxsXianShi) {
        TColInfo_yq c;
        c.DbZdm = QString::fromLatin1(field);
        c.CxXsm = QString::fromUtf8(caption);
        c.XSFS = xs;
        set.ColInfos.append(c);
    };
    add("ID", "编号", lxsBiYin);
    add("DWMC", "单位名称");
    add("LXR", "联系人");
    add("DH", "电话");
    set.SortType = type;
    set.SortField = QStringLiteral("DH");
    set.SortValue = QStringLiteral("asc");
    set.SortFields = {QStringLiteral("LXR")};
    set.SortValues = {QStringLiteral("ASC")};
    return set;
}

QTableWidget *editor(QWidget *w) { return w->findChild<QTableWidget *>(QStringLiteral("ValLstEdt1")); }
QListWidget *list(QWidget *w) { return w->findChild<QListWidget *>(QStringLiteral("lst1")); }
QRadioButton *radio(QWidget *w, const char *name) { return w->findChild<QRadioButton *>(QLatin1String(name)); }
// btn3 adds the list's current row, so the row is selected first.
void add(QWidget *w, int listRow)
{
    list(w)->setCurrentRow(listRow);
    click(w, "btn3");
}
// A blank editor row reads as "=".
QStringList rows(QWidget *w)
{
    QStringList r;
    for (int i = 0; i < editor(w)->rowCount(); ++i)
        r << editor(w)->item(i, 0)->text() + u'=' + editor(w)->item(i, 1)->text();
    return r;
}

TEST(PaiXuSeZhi, EditsTheMultiColumnListAndKeepsTheSingleSortColumn)
{
    ScriptedUi ui;
    TCols_yq set = partners(MuiltFieldSort);
    ui.onModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "排序设置");
        EXPECT_FALSE(radio(w, "RBtn1")->isChecked());
        EXPECT_TRUE(radio(w, "RBtn2")->isChecked());
        // The list holds the other three columns in set order: 0 单位名称, 1 联系人, 2 电话.
        EXPECT_EQ(list(w)->count(), 3); // not the never-shown 编号
        EXPECT_EQ(list(w)->item(0)->text(), "单位名称");
        // The stored ASC shows as 升.
        EXPECT_EQ(rows(w), QStringList{"联系人=升"});

        add(w, 2);  // 电话, descending
        add(w, 1);  // 联系人 again
        click(w, "btn5"); // 电话 up
        EXPECT_EQ(rows(w), QStringList({"电话=降", "联系人=升"}));
        EXPECT_EQ(editor(w)->currentRow(), 0);
        click(w, "btn5"); // already first
        editor(w)->item(0, 1)->setText(QStringLiteral("升"));
        editor(w)->item(1, 1)->setText(QStringLiteral("降"));
        radio(w, "RBtn1")->click();
        EXPECT_FALSE(radio(w, "RBtn2")->isChecked());
        radio(w, "RBtn1")->click(); // clicking the chosen one keeps it
        EXPECT_TRUE(radio(w, "RBtn1")->isChecked());
        click(w, "btn1");
        return 0;
    });
    ASSERT_TRUE(PaiXuSeZhi(nullptr, set));
    // The only prompt is the refused duplicate; clicking btn5 on the first row raises none.
    EXPECT_EQ(ui.tiShi, QStringList{"此列已在排序列中，不可重复添加！"});
    // Choosing RBtn1 still saves the edited multi-column list alongside the type.
    EXPECT_EQ(set.SortType, SingleFieldSort);
    EXPECT_EQ(set.SortFields, QStringList({"DH", "LXR"}));
    // The captions 升 and 降 map back to lower-case asc and desc.
    EXPECT_EQ(set.SortValues, QStringList({"asc", "desc"}));
    // The single sort field and direction come back exactly as they went in.
    EXPECT_EQ(set.SortField, "DH");
    EXPECT_EQ(set.SortValue, "asc");
}

// With every row removed the editor shows one blank row, which names no column.
TEST(PaiXuSeZhi, AnEmptyListIsRefusedInEitherSortType)
{
    // Both modes check the editor rows on OK, so both must refuse the blank row.
    for (TSortType type : {SingleFieldSort, MuiltFieldSort}) {
        SCOPED_TRACE(int(type));
        ScriptedUi ui;
        TCols_yq set = partners(type);
        ui.onModal([](QWidget *w) {
            click(w, "btn4");
            EXPECT_EQ(rows(w), QStringList{"="});
            click(w, "btn4"); // nothing left to remove
            click(w, "btn1");
            // OK was refused with a prompt, so the dialog is still open.
            EXPECT_TRUE(w->isVisible());
            // Adding replaces the blank row.
            add(w, 0);
            EXPECT_EQ(rows(w), QStringList{"单位名称=降"});
            click(w, "btn2");
            return 0;
        });
        // btn2 closes without saving, so the set keeps its input list and type.
        EXPECT_FALSE(PaiXuSeZhi(nullptr, set));
        EXPECT_EQ(ui.tiShi, QStringList{"第1行的列不存在！"});
        EXPECT_EQ(set.SortFields, QStringList{"LXR"});
        EXPECT_EQ(set.SortValues, QStringList{"ASC"});
        EXPECT_EQ(set.SortType, type);
    }
}

// A TSortType outside the known values, here 7, makes the dialog report 传入类型错误 and close itself.
TEST(PaiXuSeZhi, AnUnknownSortTypeClosesTheDialog)
{
    ScriptedUi ui;
    TCols_yq set = partners(TSortType(7));
    bool closed = false;
    ui.onModal([&](QWidget *w) {
        // Pending events run first, so a close that was posted rather than done at once is also
        // seen.
        QApplication::processEvents();
        closed = !w->isVisible();
        return 0;
    });
    EXPECT_FALSE(PaiXuSeZhi(nullptr, set));
    EXPECT_TRUE(closed);
    EXPECT_EQ(ui.tiShi, QStringList{"传入类型错误！"});
}

} // namespace
