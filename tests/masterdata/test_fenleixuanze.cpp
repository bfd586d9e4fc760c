/*
 * Tests the category picker on wldwfl rows. PickCategory opens TfrmFenLeiXuanZe modally, and while
 * it is open the fixture's onModal handler inspects and clicks the dialog. The returned
 * TCategoryChoice carries the chosen number, its path and ChildFenLeiJi. The dialog can also be
 * shown directly with ShowModal, and its results are then read from its own fields.
 */
#include "Controls.h"
#include "AccountSetFixture.h"

#include "masterdata/ui/CategoryTree.h"
#include "masterdata/ui/FenLeiXuanZe.h"
#include "platform/QtUiHost.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// 往来单位 categories: 客户 (K) > 华东 (H) > 上海 (S), 华东 > 江苏 (J), 客户 > 华南 (N), 供应商 (G).
const QString K = QStringLiteral("20110101000000011");
const QString H = QStringLiteral("20110101000000012");
const QString S = QStringLiteral("20110101000000013");
const QString J = QStringLiteral("20110101000000014");
const QString N = QStringLiteral("20110101000000015");
const QString G = QStringLiteral("20110101000000016");

class CategoryPicker : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Builds one insert: an empty parent becomes SQL null and any other parent is quoted.
        auto ins = [](const QString &id, const char *name, const QString &parent, int cc) {
            return QStringLiteral("insert into wldwfl (lbbh, lbmc, flbh, cc) values ('%1', '%2', %3, %4)")
                .arg(id, QString::fromUtf8(name), parent.isEmpty() ? QStringLiteral("null") : u'\'' + parent + u'\'')
                .arg(cc);
        };
        // Insert order sets the read order the trees keep. 供应商 is read before 客户, and 华南 before
        // 华东.
        exec({ins(G, "供应商", {}, 1), ins(K, "客户", {}, 1), ins(N, "华南", K, 2), ins(H, "华东", K, 2),
              ins(S, "上海", H, 3), ins(J, "江苏", H, 3)});
    }

    // Both the picker and the list window name their tree tv1.
    static QTreeWidget *tree(QWidget *w) { return w->findChild<QTreeWidget *>(QStringLiteral("tv1")); }
};

TEST_F(CategoryPicker, PreselectsADeepCategoryAndReturnsIt)
{
    ui->onModal([](QWidget *w) {
        QTreeWidget *tv = tree(w);
        EXPECT_EQ(w->windowTitle(), "分类选择");
        EXPECT_EQ(w->size(), QSize(402, 470));
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lbl1"))->text(), "分类选择");
        QTreeWidgetItem *n = tv->currentItem();
        // S sits two levels below the top, so both 华东 and 客户 above it are expanded while the
        // unrelated 华南 stays collapsed.
        EXPECT_EQ(CategoryId(n), S);
        EXPECT_TRUE(n && n->isSelected());
        EXPECT_TRUE(n && n->parent()->isExpanded());
        EXPECT_TRUE(n && n->parent()->parent()->isExpanded());
        EXPECT_FALSE(FindFenLeiNode(tv, N)->isExpanded());
        // btn1 accepts the current node.
        click(w, "btn1");
        return 0;
    });
    TCategoryChoice r;
    ASSERT_TRUE(PickCategory(nullptr, QStringLiteral("wldwfl"), S, r));
    EXPECT_EQ(r.ID, S);
    EXPECT_EQ(r.Path, "(所有)\\客户\\华东\\上海");
    // A leaf's child list holds only itself, twice, as in ChildCategoriesText.
    EXPECT_EQ(r.ChildFenLeiJi, QStringLiteral("'%1','%1'").arg(S));
}

TEST_F(CategoryPicker, ChildListCoversTheSubtreeDepthFirst)
{
    ui->onModal([](QWidget *w) {
        tree(w)->setCurrentItem(FindFenLeiNode(tree(w), K));
        click(w, "btn1");
        return 0;
    });
    // Shown without PickCategory, the dialog keeps its results in HadSelected and ChildFenLeiJi.
    TfrmFenLeiXuanZe dlg;
    dlg.FlTb = QStringLiteral("wldwfl");
    ShowModal(&dlg);
    EXPECT_TRUE(dlg.HadSelected);
    // 华南 was read before 华东 (same level): the tree keeps the read order.
    EXPECT_EQ(dlg.ChildFenLeiJi, QStringLiteral("'%1','%2','%3','%4','%5','%1'").arg(K, N, H, S, J));
}

TEST_F(CategoryPicker, RootByDefaultAndCancel)
{
    ui->onModal([](QWidget *w) {
        // With an empty number the root is current, and accepting it returns an empty number and
        // the root alone as the path.
        EXPECT_EQ(tree(w)->currentItem(), CategoryRoot(tree(w)));
        click(w, "btn1");
        return 0;
    });
    TCategoryChoice r;
    ASSERT_TRUE(PickCategory(nullptr, QStringLiteral("wldwfl"), QString(), r));
    EXPECT_EQ(r.ID, "");
    EXPECT_EQ(r.Path, "(所有)");

    ui->onModal([](QWidget *w) {
        // btn2 closes without a choice, so PickCategory returns false.
        click(w, "btn2");
        return 0;
    });
    EXPECT_FALSE(PickCategory(nullptr, QStringLiteral("wldwfl"), S, r));
}

TEST_F(CategoryPicker, AFailedReadClosesThePicker)
{
    bool closedByItself = false;
    ui->onModal([&](QWidget *w) {
        // Pending events are processed so the dialog can close itself after the failed read before
        // its visibility is checked.
        QApplication::processEvents();
        closedByItself = !w->isVisible();
        return 0;
    });
    TCategoryChoice r;
    EXPECT_FALSE(PickCategory(nullptr, QStringLiteral("nosuchtable"), QString(), r));
    EXPECT_TRUE(closedByItself);
    EXPECT_EQ(ui->errors.size(), 1); // the data module's report
}

} // namespace
