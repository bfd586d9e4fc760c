/*
 * Drives TCategoryTree widgets against a seeded account-set database. Each test opens TreeHost
 * windows, selects nodes, answers prompts through the fixture's ui stub and then checks the
 * database, the shown messages and the trees. A command does not touch any tree directly: it
 * queues a broadcast in dm, and only dm->Tick() delivers it, after which each host hands it to its
 * tree to add, rename or drop the node. The fixture owns the hosts until TearDown clears them.
 */
#include "AccountSetFixture.h"

#include "common/DataPacket.h"
#include "data/YqClasses.h"
#include "masterdata/ui/CategoryTree.h"
#include "platform/BaseForm.h"
#include "data/User.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// A window hosting a category tree the way the master-data lists do: it passes every broadcast on.
struct TreeHost : TFrmBase
{
    // Gives the tree one table under both FlSt and FlTb. It also sets the prefix that appears in
    // its permission messages (see the texts expected in MenuAndCommandsFollowThePermissions) and
    // three permission numbers.
    explicit TreeHost(const QString &table)
    {
        tv = new TCategoryTree(this);
        tv->FlSt = tv->FlTb = table;
        tv->QuanXianQianZui = QStringLiteral("商品资料");
        tv->FlTjQx = 19;
        tv->FlXgQx = 20;
        tv->ZlScQx = 23;
        (new QVBoxLayout(this))->addWidget(tv);
        resize(220, 300);
    }
    // This forwarding is the only path by which a broadcast from one tree reaches the trees in
    // other hosts.
    void ExecuteCmd(const TCommandInfo &cmd) override { tv->ExecuteCmd(cmd); }
    TCategoryTree *tv;
};

// Categories A (饮料) > B (果汁) > C (橙汁), and D (食品) at the top.
const QString A = QStringLiteral("20110101000000001");
const QString B = QStringLiteral("20110101000000002");
const QString C = QStringLiteral("20110101000000003");
const QString D = QStringLiteral("20110101000000004");

class CategoryTreeUi : public AccountSetFixture
{
protected:
    // Returns early after a fatal failure in the base setup. Rows are inserted parent before
    // child, with cc as the depth: A and D at 1, B under A at 2, C under B at 3.
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        if (HasFatalFailure())
            return;
        User.Name = QStringLiteral("admin");
        // Forty-two '1' characters switch every permission flag on; tests that need fewer
        // overwrite single positions.
        User.QuanXian = QString(42, u'1');
        exec({QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('%1', '饮料', null, 1)").arg(A),
              QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('%1', '食品', null, 1)").arg(D),
              QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('%1', '果汁', '%2', 2)").arg(B, A),
              QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('%1', '橙汁', '%2', 3)").arg(C, B)});
    }
    void TearDown() override
    {
        // The hosts and their trees go first, before the base fixture tears down the database they
        // read.
        hosts.clear();
        AccountSetFixture::TearDown();
    }
    // Each call adds a new shown host and fills it from the table. The returned pointer stays
    // valid until TearDown, and the first host opened is hosts[0].
    TCategoryTree *open(const QString &table = QStringLiteral("spfl"))
    {
        hosts.push_back(std::make_unique<TreeHost>(table));
        hosts.back()->show();
        EXPECT_TRUE(hosts.back()->tv->FillLeft());
        return hosts.back()->tv;
    }
    // Selects the category, or the root for an empty number.
    static void select(TCategoryTree *tv, const QString &id)
    {
        // The root is found with CategoryRoot, because FindFenLeiNode looks nodes up by a category
        // number.
        tv->setCurrentItem(id.isEmpty() ? CategoryRoot(tv) : FindFenLeiNode(tv, id));
    }
    QString row(const QString &name, const char *field)
    {
        // Looks up by name in spfl whatever table the tree shows, so test names must be unique.
        // The name goes into the literal as given, so a quote must be passed already doubled.
        return scalar(QStringLiteral("select %1 from spfl where lbmc = '%2'").arg(QLatin1String(field), name));
    }
    int count() { return scalar(QStringLiteral("select count(*) from spfl")).toInt(); }

    std::vector<std::unique_ptr<TreeHost>> hosts;
};

TEST_F(CategoryTreeUi, FillsFromTheTableUnderTheRoot)
{
    TCategoryTree *tv = open();
    ASSERT_EQ(tv->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tv->topLevelItem(0);
    EXPECT_EQ(root->text(0), "(所有)");
    EXPECT_EQ(CategoryId(root), "");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(tv->currentItem(), root);
    QStringList shape;
    // GetFenLeiNodes walks depth first starting at the root itself. Each node follows its parent
    // and comes before its next sibling, indented by its level, where the root is 0.
    for (QTreeWidgetItem *n : GetFenLeiNodes(root))
        shape << QString(CategoryLevel(n), u'-') + n->text(0);
    EXPECT_EQ(shape, QStringList({"(所有)", "-饮料", "--果汁", "---橙汁", "-食品"}));
    // The path starts at the root's text and joins the names with backslashes.
    EXPECT_EQ(GetFenLeiPath(FindFenLeiNode(tv, C)), "(所有)\\饮料\\果汁\\橙汁");
    // The node comes first, followed by its whole subtree in depth-first order.
    EXPECT_EQ(CategoryIds(FindFenLeiNode(tv, A)), QStringList({A, B, C}));
}

TEST_F(CategoryTreeUi, ConditionFollowsTheSelectedNode)
{
    TCategoryTree *tv = open();
    // The root stands for all categories, so there is no condition.
    EXPECT_EQ(tv->SelectedCategoryWhere(true), "");
    select(tv, B);
    // With the subtree flag, B also covers its child C.
    EXPECT_EQ(tv->SelectedCategoryWhere(true), QStringLiteral(" where lbbh in ('%1','%2')").arg(B, C));
    EXPECT_EQ(tv->SelectedCategoryWhere(false), QStringLiteral(" where lbbh = '%1'").arg(B));
    // Calling it twice still leaves one search node beside the root.
    tv->ShowSearchNode();
    tv->ShowSearchNode();
    ASSERT_EQ(tv->topLevelItemCount(), 2);
    EXPECT_TRUE(IsSearchNode(tv->currentItem()));
    // The search node adds no category condition.
    EXPECT_EQ(tv->SelectedCategoryWhere(true), "");
    tv->RemoveSearchNode();
    EXPECT_EQ(tv->topLevelItemCount(), 1);
}

// Adding, renaming and deleting in one window: every tree of the table follows on the next tick,
// trees of other tables do not, and only the sender opens the place of the new category.
TEST_F(CategoryTreeUi, OpenTreesOfTheTableFollowEachCommand)
{
    // mine and other show spfl. partners shows wldwfl and must ignore every spfl broadcast.
    TCategoryTree *mine = open();
    TCategoryTree *other = open();
    TCategoryTree *partners = open(QStringLiteral("wldwfl"));
    select(mine, A);
    // A is collapsed in both trees so the test can see that only the sender expands the parent of
    // the new node.
    FindFenLeiNode(mine, A)->setExpanded(false);
    FindFenLeiNode(other, A)->setExpanded(false);

    // The answer carries spaces; the name is stored trimmed, which is why row finds it as 茶饮.
    ui->answerInput(QStringLiteral("  茶饮 "));
    ASSERT_TRUE(mine->AddChildCategory());
    EXPECT_EQ(ui->tiShi.last(), "分类添加成功！");
    const QString id = row(QStringLiteral("茶饮"), "lbbh");
    // The new number has 17 characters, the same length as the seeded numbers.
    ASSERT_EQ(id.size(), 17);
    EXPECT_EQ(FindFenLeiNode(mine, id), nullptr); // nothing changes before the broadcast
    dm->Tick();
    for (TCategoryTree *tv : {mine, other}) {
        QTreeWidgetItem *n = FindFenLeiNode(tv, id);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->text(0), "茶饮");
        EXPECT_EQ(n->parent(), FindFenLeiNode(tv, A));
        EXPECT_EQ(n->parent()->indexOfChild(n), 1); // after 果汁
    }
    EXPECT_TRUE(FindFenLeiNode(mine, A)->isExpanded());
    EXPECT_FALSE(FindFenLeiNode(other, A)->isExpanded());
    // The wldwfl tree still holds only its root after the spfl broadcasts.
    EXPECT_EQ(GetFenLeiNodes(CategoryRoot(partners)).size(), 1);

    select(other, id);
    ui->answerInput(QStringLiteral("花茶"));
    ASSERT_TRUE(other->RenameCategory());
    EXPECT_EQ(ui->tiShi.last(), "分类修改成功！");
    dm->Tick();
    EXPECT_EQ(FindFenLeiNode(mine, id)->text(0), "花茶");
    EXPECT_EQ(FindFenLeiNode(other, id)->text(0), "花茶");

    // Delete 饮料 with its subtree while 橙汁, deep inside it, is selected in the other tree.
    exec({QStringLiteral("insert into spzl (id, spmc, lbbh) values ('20110101000000009', '鲜橙', '%1')").arg(C)});
    select(other, C);
    // The spy counts from here on, so only the move caused by the deletion is counted.
    QSignalSpy moved(other, &QTreeWidget::currentItemChanged);
    // The yes answer is queued before DeleteCategory asks for it.
    ui->answerQueRen(true);
    ASSERT_TRUE(mine->DeleteCategory());
    // The confirmation is the message before the final success prompt.
    EXPECT_EQ(ui->shown.at(ui->shown.size() - 2),
              "确认:执行此操作将删除所选中的分类、其子分类及对应分类下的所有资料，请谨慎操作！！！");
    EXPECT_EQ(ui->tiShi.last(), "分类删除成功！");
    // One row is left, 食品. A, B, C and the renamed 花茶 under A went with the subtree: 5 rows minus
    // 4.
    EXPECT_EQ(count(), 1);
    // The product filed under C, deep inside the subtree, is deleted too.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from spzl")), "0");
    dm->Tick();
    for (TCategoryTree *tv : {mine, other}) {
        EXPECT_EQ(FindFenLeiNode(tv, A), nullptr);
        EXPECT_EQ(FindFenLeiNode(tv, C), nullptr);
        EXPECT_EQ(GetFenLeiNodes(CategoryRoot(tv)).size(), 2); // the root and 食品
    }
    // 食品, the next node beside 饮料, takes over the selection, announced once.
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(CategoryId(other->currentItem()), D);
    EXPECT_TRUE(other->currentItem()->isSelected());
    // Neither the deletion nor the follow-up in the other tree shows an error.
    EXPECT_TRUE(ui->errors.isEmpty());
}

// Where a new category goes, by the selected node and the command.
TEST_F(CategoryTreeUi, NewCategoryParentAndLevel)
{
    // An empty selected means the root. flbh and cc are the stored parent and level; par1 is the
    // parent number the broadcast carries, empty at the top level.
    struct Case
    {
        QString selected;
        bool below; // 新建下级分类, else 新建同级分类
        QString name;
        QString flbh;
        int cc;
        QString par1;
    };
    // Worked cases. A sibling of B (level 2 under A) goes under A at level 2, and a child of B
    // goes under B at level 3. A child of the root or a sibling of a top-level node lands at level
    // 1 with a null parent, which reads back as empty.
    const Case cases[] = {
        {QString(), true, QStringLiteral("一"), QString(), 1, QString()},
        {A, false, QStringLiteral("二"), QString(), 1, QString()},
        {A, true, QStringLiteral("三"), A, 2, A},
        {B, true, QStringLiteral("四"), B, 3, B},
        {B, false, QStringLiteral("五"), A, 2, A},
        {C, false, QStringLiteral("六"), B, 3, B},
    };
    TCategoryTree *tv = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        select(tv, c.selected);
        ui->answerInput(c.name);
        ASSERT_TRUE(c.below ? tv->AddChildCategory() : tv->AddSiblingCategory());
        EXPECT_EQ(row(c.name, "flbh"), c.flbh);
        EXPECT_EQ(row(c.name, "cc").toInt(), c.cc);
        TCommandInfo cmd;
        // Each round ends with Tick, so the head of the list is expected to be this round's
        // broadcast.
        ASSERT_TRUE(dm->CmdList().First(cmd));
        EXPECT_EQ(cmd.MessageID, 1131);
        EXPECT_EQ(cmd.Par1.toString(), c.par1);
        EXPECT_EQ(cmd.Par2.toString(), "spfl");
        // The sender is the only host opened in this test.
        EXPECT_EQ(cmd.CtrlFormHandle, hosts[0]->Handle());
        dm->Tick();
        QTreeWidgetItem *n = FindFenLeiNode(tv, row(c.name, "lbbh"));
        ASSERT_NE(n, nullptr);
        // After the broadcast the node sits at depth cc, with the root counting as 0.
        EXPECT_EQ(CategoryLevel(n), c.cc);
    }
}

TEST_F(CategoryTreeUi, SystemNodesRefuseWithoutAsking)
{
    TCategoryTree *tv = open();
    struct Case
    {
        bool search;
        // A pointer to a member command, called on the tree with ->*.
        bool (TCategoryTree::*command)();
        QString message;
    };
    const Case cases[] = {
        {false, &TCategoryTree::AddSiblingCategory, QStringLiteral("此为系统分类，不可添加同级分类！")},
        {false, &TCategoryTree::RenameCategory, QStringLiteral("此为系统分类，不可修改！")},
        {false, &TCategoryTree::DeleteCategory, QStringLiteral("此为系统分类，不可删除！")},
        {true, &TCategoryTree::AddSiblingCategory, QStringLiteral("此为系统分类，不可添加同级分类！")},
        {true, &TCategoryTree::AddChildCategory, QStringLiteral("此为查找结果，不可添加下级分类！")},
        {true, &TCategoryTree::RenameCategory, QStringLiteral("此为系统分类，不可修改！")},
        {true, &TCategoryTree::DeleteCategory, QStringLiteral("此为系统分类，不可删除！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // ShowSearchNode makes the search node current; otherwise the root is selected. The root
        // is never asked to add a child, because that is allowed.
        if (c.search)
            tv->ShowSearchNode();
        else
            select(tv, QString());
        // Clearing here leaves only this command's messages for the comparison.
        ui->shown.clear();
        EXPECT_FALSE((tv->*c.command)());
        // There is exactly one prompt and no input request, so each refusal comes before any
        // question.
        EXPECT_EQ(ui->shown, QStringList{QStringLiteral("提示:") + c.message});
    }
    // None of the seven refusals wrote a row or queued a broadcast.
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
}

TEST_F(CategoryTreeUi, NamesThatCannotBeStoredAreRefusedWithAReason)
{
    TCategoryTree *tv = open();
    struct Case
    {
        QString selected;
        bool rename;
        // nullopt stands for cancelling the input box.
        std::optional<QString> typed;
        QString message; // empty: nothing shown after the prompt
    };
    // 食品 already exists beside A at the top level, so adding it as A's sibling collides. Renaming
    // A to 食品 collides the same way. A sibling of C named 橙汁 collides with C itself.
    const Case cases[] = {
        {A, false, QStringLiteral("食品"), QStringLiteral("同级分类下已存在相同的类别名称！")},
        {A, true, QStringLiteral("食品"), QStringLiteral("同级分类下已存在相同的类别名称！")},
        {C, false, QStringLiteral("橙汁"), QStringLiteral("同级分类下已存在相同的类别名称！")},
        {A, true, QStringLiteral("一二三四五六七八九十一"), QStringLiteral("分类名称不能超过10个字符！")},
        {A, false, QStringLiteral("一二三四五六七八九十一"), QStringLiteral("分类名称不能超过10个字符！")},
        {A, false, QStringLiteral("   "), QString()},
        {A, false, std::nullopt, QString()},
        {A, true, QStringLiteral(" 饮料 "), QString()}, // its own name: nothing to write
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.value_or("(cancel)").toStdString());
        select(tv, c.selected);
        ui->shown.clear();
        ui->answerInput(c.typed);
        // Every case returns false, whether it shows a message or not.
        EXPECT_FALSE(c.rename ? tv->RenameCategory() : tv->AddSiblingCategory());
        QStringList expected{QStringLiteral("输入:") + (c.rename ? QStringLiteral("请输入新分类名：")
                                                                 : QStringLiteral("请输入分类名："))};
        if (!c.message.isEmpty())
            expected << QStringLiteral("提示:") + c.message;
        EXPECT_EQ(ui->shown, expected);
    }
    // None of the eight cases stored or broadcast anything, and A kept its name.
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(row(QStringLiteral("饮料"), "lbbh"), A);
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);

    // The same name is fine under another parent, and a quote is stored as typed.
    select(tv, B);
    ui->answerInput(QStringLiteral("食品"));
    EXPECT_TRUE(tv->AddChildCategory());
    select(tv, D);
    ui->answerInput(QStringLiteral("O'K"));
    EXPECT_TRUE(tv->RenameCategory());
    // row puts the name into the literal unquoted, so the doubled form matches the stored O'K.
    EXPECT_EQ(row(QStringLiteral("O''K"), "lbbh"), D);
}

TEST_F(CategoryTreeUi, MenuAndCommandsFollowThePermissions)
{
    TCategoryTree *tv = open();
    // Actions are looked up by object name in the tree's context menu pm1.
    auto action = [tv](const char *name) { return tv->pm1()->findChild<QAction *>(QLatin1String(name)); };
    // Everything but adding categories (19).
    User.QuanXian = QString(42, u'1');
    // Index 18 is the nineteenth flag counted from one, the same number TreeHost sets as FlTjQx.
    User.QuanXian[18] = u'0';
    // Enabled states are refreshed only when aboutToShow is emitted, so it is emitted again after
    // each permission change.
    emit tv->pm1()->aboutToShow();
    EXPECT_FALSE(action("N1")->isEnabled());
    EXPECT_FALSE(action("N2")->isEnabled());
    EXPECT_TRUE(action("N4")->isEnabled());
    EXPECT_TRUE(action("N5")->isEnabled());
    // Only adding.
    User.QuanXian = QString(42, u'0');
    User.QuanXian[18] = u'1';
    emit tv->pm1()->aboutToShow();
    EXPECT_TRUE(action("N1")->isEnabled());
    EXPECT_TRUE(action("N2")->isEnabled());
    EXPECT_FALSE(action("N4")->isEnabled());
    EXPECT_FALSE(action("N5")->isEnabled());

    // With only adding allowed, rename and delete refuse with messages built from QuanXianQianZui.
    select(tv, A);
    EXPECT_FALSE(tv->RenameCategory());
    EXPECT_FALSE(tv->DeleteCategory());
    EXPECT_EQ(ui->tiShi, QStringList({"当前用户没有“商品资料分类修改”权限！", "当前用户没有“商品资料删除”权限！"}));
    // The menu entry runs the command.
    ui->answerInput(QStringLiteral("酒类"));
    // With A selected the new row lands at level 1, A's own level, so N1 adds a sibling.
    action("N1")->trigger();
    EXPECT_EQ(row(QStringLiteral("酒类"), "cc"), "1");
}

TEST_F(CategoryTreeUi, ABroadcastWithoutItsRowIsLoggedAndIgnored)
{
    TCategoryTree *tv = open();
    TCommandInfo cmd;
    // Neither broadcast has a row the tree can read. One is a 1131 with no Par1 and the table name
    // in upper case; the other is a 1132 for A.
    cmd.MessageID = 1131;
    cmd.Par2 = QStringLiteral("SPFL");
    tv->ExecuteCmd(cmd);
    cmd.MessageID = 1132;
    cmd.Par1 = A;
    tv->ExecuteCmd(cmd);
    // Five nodes: the root and the four seeded categories, unchanged.
    EXPECT_EQ(GetFenLeiNodes(CategoryRoot(tv)).size(), 5);
    EXPECT_EQ(FindFenLeiNode(tv, A)->text(0), "饮料");
    QFile log(AppInfo.LogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // After the two ignored broadcasts, the log is expected to hold this marker text.
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("201010052128"));
    EXPECT_TRUE(ui->errors.isEmpty());
}

} // namespace
