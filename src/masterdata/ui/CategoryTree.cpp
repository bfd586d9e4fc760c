/*
 * Shows and edits the category tree of one master-data kind. Categories are loaded from one query
 * into TCategoryNode items that carry their ids. A root item stands for the whole tree, and an
 * optional plain top-level item holds search results. The context-menu commands check the
 * permission, ask for a name and run one statement through the data module together with a
 * broadcast command. The tree itself changes only when such a command arrives in ExecuteCmd, which
 * adds, renames or removes the node in any tree whose source the command names. Free helpers find
 * nodes by id, collect subtrees and work out levels from the parent chain.
 */
#include "masterdata/ui/CategoryTree.h"

#include "common/DataPacket.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "masterdata/Categories.h"
#include "platform/BaseForm.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "data/User.h"

#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

TCategoryNode::TCategoryNode(const QString &text, const QString &id) : QTreeWidgetItem(QStringList{text}, Type)
{
    Data.ID = id;
}

TTvData_yq *TvData(QTreeWidgetItem *node)
{
    // The type check guards the static_cast: a plain QTreeWidgetItem or a null pointer yields null
    // instead of a wrong cast.
    return node && node->type() == TCategoryNode::Type ? &static_cast<TCategoryNode *>(node)->Data : nullptr;
}

const TTvData_yq *TvData(const QTreeWidgetItem *node)
{
    return node && node->type() == TCategoryNode::Type ? &static_cast<const TCategoryNode *>(node)->Data : nullptr;
}

QString CategoryId(const QTreeWidgetItem *node)
{
    const TTvData_yq *d = TvData(node);
    return d ? d->ID : QString();
}

int CategoryLevel(const QTreeWidgetItem *node)
{
    // Counts ancestors: the root and the search node are level 0, their children are level 1, and
    // a null node also gives 0.
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

QTreeWidgetItem *CategoryRoot(const QTreeWidget *tree)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        // The root is the first top-level item with category data, which skips the search node
        // wherever it sits.
        if (TvData(item))
            return item;
    }
    return nullptr;
}

bool IsSearchNode(const QTreeWidgetItem *node)
{
    return node && !node->parent() && !TvData(node);
}

QTreeWidgetItem *FindFenLeiNode(const QTreeWidget *tree, const QString &id)
{
    // The iterator walks top to bottom, parents before children.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
        const TTvData_yq *d = TvData(*it);
        // Returns the first match in preorder; the root, created with an empty id, is what an
        // empty id finds.
        if (d && d->ID == id)
            return *it;
    }
    return nullptr;
}

TNodeArry_yq GetFenLeiNodes(QTreeWidgetItem *node)
{
    TNodeArry_yq nodes;
    if (!node)
        return nodes;
    nodes.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        nodes += GetFenLeiNodes(node->child(i));
    return nodes;
}

QString GetFenLeiPath(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (const QTreeWidgetItem *n = node; n; n = n->parent())
        texts.prepend(n->text(0));
    return texts.join(u'\\');
}

QStringList CategoryIds(QTreeWidgetItem *node)
{
    QStringList ids;
    for (QTreeWidgetItem *n : GetFenLeiNodes(node))
        if (const TTvData_yq *d = TvData(n))
            ids << d->ID;
    return ids;
}

void FillCategoryTree(QTreeWidget *tree, const TDataPacket &rows, const std::function<void(int)> &progress)
{
    tree->clear();
    auto *root = new TCategoryNode(kCategoryRootText, QString());
    tree->addTopLevelItem(root);
    QStringList lbbh, flbh;
    for (int r = 0; r < rows.RecordCount(); ++r) {
        lbbh << rows.Value(r, QStringLiteral("lbbh")).toString();
        flbh << rows.Value(r, QStringLiteral("flbh")).toString();
    }
    // One parent index per row, with a negative value for rows that hang directly under the root.
    const QVector<int> parents = CategoryParents(lbbh, flbh);
    QVector<QTreeWidgetItem *> made(rows.RecordCount(), nullptr);
    for (int r = 0; r < rows.RecordCount(); ++r) {
        auto *node = new TCategoryNode(rows.Value(r, QStringLiteral("lbmc")).toString(), lbbh[r]);
        (parents[r] >= 0 ? made[parents[r]] : root)->addChild(node);
        made[r] = node;
        if (progress)
            progress(r + 1);
    }
    root->setExpanded(true);
}

void ShowWholeNames(QTreeWidget *tree)
{
    // A deep or long name scrolls sideways instead of being cut short.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

TCategoryTree::TCategoryTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tv1"));
    setHeaderHidden(true);
    setColumnCount(1);
    ShowWholeNames(this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);

    fPm1 = new QMenu(this);
    fPm1->setObjectName(QStringLiteral("pm1"));
    auto add = [this](const char *name, const QString &text, bool (TCategoryTree::*command)()) {
        QAction *a = fPm1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
        return a;
    };
    N1 = add("N1", QStringLiteral("新建同级分类"), &TCategoryTree::AddSiblingCategory);
    N2 = add("N2", QStringLiteral("新建下级分类"), &TCategoryTree::AddChildCategory);
    fPm1->addSeparator();
    N4 = add("N4", QStringLiteral("修改分类名称"), &TCategoryTree::RenameCategory);
    fPm1->addSeparator();
    N5 = add("N5", QStringLiteral("删除选中分类"), &TCategoryTree::DeleteCategory);
    // The permissions are looked at each time the menu opens: they can change while it is shut.
    connect(fPm1, &QMenu::aboutToShow, this, &TCategoryTree::updateMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { fPm1->popup(viewport()->mapToGlobal(pos)); });
}

void TCategoryTree::updateMenu()
{
    // Both add entries share FlTjQx; rename uses FlXgQx and delete uses ZlScQx, the same positions
    // the command methods check.
    N1->setEnabled(User.GetQuanXian(FlTjQx));
    N2->setEnabled(User.GetQuanXian(FlTjQx));
    N4->setEnabled(User.GetQuanXian(FlXgQx));
    N5->setEnabled(User.GetQuanXian(ZlScQx));
}

bool TCategoryTree::FillLeft()
{
    // The blocker keeps the clear, the refill and the root selection from emitting item signals,
    // so listeners never see the passing selections. If the query fails, the tree stays empty and
    // false is returned.
    const QSignalBlocker quiet(this);
    clear();
    QVector<TDataPacket> data;
    if (!Dm1->dmGetSj2({CategoryListSql(FlSt)}, data))
        return false;
    FillCategoryTree(this, data[0]);
    SelectQuietly(CategoryRoot(this));
    return true;
}

void TCategoryTree::SelectQuietly(QTreeWidgetItem *node)
{
    const QSignalBlocker quiet(this);
    setCurrentItem(node);
}

QString TCategoryTree::SelectedCategoryWhere(bool ziFenLei) const
{
    QTreeWidgetItem *node = currentItem();
    // The root, the search node and no selection all give level 0, and so an empty condition with
    // no category filter.
    if (CategoryLevel(node) == 0)
        return {};
    return CategoryWhere(CategoryIds(node), ziFenLei);
}

void TCategoryTree::ShowSearchNode()
{
    if (!IsLoaded())
        return;
    // Only one search node exists at a time: an existing one in the last place is reused and
    // merely selected.
    QTreeWidgetItem *last = topLevelItem(topLevelItemCount() - 1);
    if (!IsSearchNode(last)) {
        last = new QTreeWidgetItem(QStringList{kSearchResultText});
        addTopLevelItem(last);
    }
    SelectQuietly(last);
}

void TCategoryTree::RemoveSearchNode()
{
    if (topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *last = topLevelItem(topLevelItemCount() - 1);
    // Only a plain top-level item is deleted, so with no search node shown this does nothing.
    // Signals stay blocked because the deletion may change the current item.
    if (IsSearchNode(last)) {
        const QSignalBlocker quiet(this);
        delete last;
    }
}

quintptr TCategoryTree::OwnerHandle() const
{
    // The first TFrmBase up the parent chain owns the tree; the result is 0 when the tree sits in
    // no such form.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *form = qobject_cast<TFrmBase *>(w))
            return form->Handle();
    return 0;
}

bool TCategoryTree::checkPermission(int position, const QString &operation) const
{
    // The menu disables what the user may not do; this covers callers that bypass the menu.
    if (User.GetQuanXian(position))
        return true;
    ShowTiShi(QStringLiteral("当前用户没有“") + QuanXianQianZui + operation + QStringLiteral("”权限！"));
    return false;
}

bool TCategoryTree::askName(const QString &prompt, QString &name, const QString &initial)
{
    QString typed = initial;
    if (!InputDlg(prompt, typed, QChar(), kCategoryNameMaxLen))
        return false;
    QString message;
    if (!CheckCategoryName(typed, name, message)) {
        ShowTiShi(message);
        return false;
    }
    // CheckCategoryName writes the cleaned name into name; a name that is empty after cleaning is
    // refused without a message.
    return !name.isEmpty();
}

bool TCategoryTree::addCategory(const QString &parentId, int cc)
{
    QString name;
    if (!askName(QStringLiteral("请输入分类名："), name))
        return false;
    // The new category's number comes from Clock::NewKey. cc is passed to the insert as the
    // callers give it, which is the new node's level.
    const QString lbbh = Clock::NewKey();
    TCommandInfo cmd;
    cmd.MessageID = Msg::CategoryAdded;
    cmd.Par1 = parentId;
    cmd.Par2 = FlTb;
    cmd.CtrlFormHandle = OwnerHandle();
    QString reason;
    // The second list asks for the new category's row, and Par1 names the parent, which is where
    // applyCmd hangs the node.
    if (!Dm1->dmExcSql({CategoryInsertSql(FlTb, lbbh, name, parentId, cc)}, QStringList{CategoryRowSql(FlTb, lbbh)},
                       reason, cmd)) {
        ShowTiShi(CategoryFailMessage(reason, QStringLiteral("添加分类失败！")));
        return false;
    }
    ShowTiShi(QStringLiteral("分类添加成功！"));
    return true;
}

bool TCategoryTree::AddSiblingCategory()
{
    QTreeWidgetItem *node = currentItem();
    if (!node || !checkPermission(FlTjQx, QStringLiteral("分类添加")))
        return false;
    const int level = CategoryLevel(node);
    if (level == 0) {
        ShowTiShi(QStringLiteral("此为系统分类，不可添加同级分类！"));
        return false;
    }
    QTreeWidgetItem *parent = node->parent();
    // A sibling shares the node's parent. Under a level-1 node the parent is the root, so parentId
    // is empty and the level is 1. Under a level-2 node the parent is its level-1 category, and
    // the level is 2.
    return addCategory(CategoryLevel(parent) > 0 ? CategoryId(parent) : QString(), level);
}

bool TCategoryTree::AddChildCategory()
{
    QTreeWidgetItem *node = currentItem();
    if (!node || !checkPermission(FlTjQx, QStringLiteral("分类添加")))
        return false;
    if (IsSearchNode(node)) {
        ShowTiShi(QStringLiteral("此为查找结果，不可添加下级分类！"));
        return false;
    }
    const int level = CategoryLevel(node);
    // On the root the new category gets an empty parent id and level 1; elsewhere the current node
    // becomes the parent and the level goes one deeper.
    return addCategory(level > 0 ? CategoryId(node) : QString(), level + 1);
}

bool TCategoryTree::RenameCategory()
{
    QTreeWidgetItem *node = currentItem();
    if (!node || !checkPermission(FlXgQx, QStringLiteral("分类修改")))
        return false;
    if (CategoryLevel(node) == 0) {
        ShowTiShi(QStringLiteral("此为系统分类，不可修改！"));
        return false;
    }
    const QString lbbh = CategoryId(node);
    const QString current = node->text(0);
    QString name;
    // Cancelling, an invalid name or an unchanged name ends here without touching the database.
    if (!askName(QStringLiteral("请输入新分类名："), name, current) || name == current)
        return false;
    TCommandInfo cmd;
    cmd.MessageID = Msg::CategoryRenamed;
    cmd.Par1 = lbbh;
    cmd.Par2 = FlTb;
    cmd.CtrlFormHandle = OwnerHandle();
    QString reason;
    if (!Dm1->dmExcSql({CategoryRenameSql(FlTb, lbbh, name)}, QStringList{CategoryRowSql(FlTb, lbbh)}, reason, cmd)) {
        ShowTiShi(CategoryFailMessage(reason, QStringLiteral("修改分类失败！")));
        return false;
    }
    ShowTiShi(QStringLiteral("分类修改成功！"));
    return true;
}

bool TCategoryTree::DeleteCategory()
{
    QTreeWidgetItem *node = currentItem();
    if (!node || !checkPermission(ZlScQx, QStringLiteral("删除")))
        return false;
    if (CategoryLevel(node) == 0) {
        ShowTiShi(QStringLiteral("此为系统分类，不可删除！"));
        return false;
    }
    if (!ShowQueRen(QStringLiteral("执行此操作将删除所选中的分类、其子分类及对应分类下的所有资料，请谨慎操作！！！")))
        return false;
    const QString lbbh = CategoryId(node);
    TCommandInfo cmd;
    cmd.MessageID = Msg::CategoryDeleted;
    cmd.Par1 = lbbh;
    cmd.Par2 = FlTb;
    cmd.CtrlFormHandle = OwnerHandle();
    QString reason;
    if (!Dm1->dmExcSql({CategoryDeleteSql(FlTb, lbbh)}, std::nullopt, reason, cmd)) {
        ShowTiShi(QStringLiteral("删除分类失败！") + reason);
        return false;
    }
    ShowTiShi(QStringLiteral("分类删除成功！"));
    return true;
}

namespace {

// The category row a broadcast carries; false (logged) when the packet is not one.
bool RowOfCmd(const TCommandInfo &cmd, QString &lbbh, QString &lbmc)
{
    // value(0) yields an empty packet when the command carries none, and the record-count test
    // then rejects it.
    const TDataPacket p = cmd.NeiRon.value(0);
    if (p.RecordCount() == 0 || p.FieldIndex(QStringLiteral("lbbh")) < 0 || p.FieldIndex(QStringLiteral("lbmc")) < 0) {
        WriteErrLog(QStringLiteral("分类通知 %1 所带的分类记录无法读取").arg(cmd.MessageID), AppInfo.LogFile,
                    ErrCmdPacket);
        return false;
    }
    lbbh = p.Value(0, QStringLiteral("lbbh")).toString();
    lbmc = p.Value(0, QStringLiteral("lbmc")).toString();
    return true;
}

} // namespace

bool TCategoryTree::ExecuteCmd(const TCommandInfo &cmd)
{
    // Only the three category messages are handled, and only when Par2 names this tree's source,
    // in any case. Anything else returns false and leaves the tree alone.
    if (cmd.MessageID != Msg::CategoryAdded && cmd.MessageID != Msg::CategoryRenamed
        && cmd.MessageID != Msg::CategoryDeleted)
        return false;
    if (cmd.Par2.toString().compare(FlSt, Qt::CaseInsensitive) != 0)
        return false;
    QString error;
    // Exceptions thrown while applying the change are caught and shown, and the command still
    // counts as handled.
    if (!CatchErrors([&] { applyCmd(cmd); }, &error)) {
        // The database has the change; only this window's tree missed it.
        ShowError(cmd.MessageID == Msg::CategoryAdded ? QStringLiteral("有新分类加入，但在更新分类树时出错！")
                                                    : QStringLiteral("有分类被修改，但在更新分类树时出错！"),
                  error, AppInfo.LogFile, ErrUpdateTree);
    }
    return true;
}

void TCategoryTree::applyCmd(const TCommandInfo &cmd)
{
    const QString par1 = cmd.Par1.toString();
    QString lbbh, lbmc;
    switch (cmd.MessageID) {
    case Msg::CategoryAdded: {
        if (!RowOfCmd(cmd, lbbh, lbmc))
            return;
        // An empty Par1 means a top-level category, which goes under the root; a parent id that is
        // not in this tree is ignored.
        QTreeWidgetItem *parent = par1.isEmpty() ? CategoryRoot(this) : FindFenLeiNode(this, par1);
        if (!parent)
            return;
        auto *node = new TCategoryNode(lbmc, lbbh);
        parent->addChild(node);
        const quintptr mine = OwnerHandle();
        // Only the window that sent the command expands the parent and scrolls to the new node.
        // The nonzero test keeps two trees outside any form, both with handle 0, from counting as
        // the sender.
        if (mine != 0 && cmd.CtrlFormHandle == mine) {
            parent->setExpanded(true);
            scrollToItem(node);
        }
        return;
    }
    case Msg::CategoryRenamed:
        if (!RowOfCmd(cmd, lbbh, lbmc))
            return;
        // The node is found by Par1, and its new text comes from the broadcast row.
        if (QTreeWidgetItem *node = par1.isEmpty() ? nullptr : FindFenLeiNode(this, par1))
            node->setText(0, lbmc);
        return;
    default:
        // Only the delete message reaches here. A non-empty Par1 can match neither the root, whose
        // id is empty, nor the search node, which has no data, so the node found always has a
        // parent.
        if (QTreeWidgetItem *node = par1.isEmpty() ? nullptr : FindFenLeiNode(this, par1)) {
            // When the selected node goes (itself or with a node above it), the next sibling, the
            // one before or the parent takes over first: the host hears an ordinary change of
            // category. Qt alone would leave no selection when an ancestor is removed.
            if (GetFenLeiNodes(node).contains(currentItem())) {
                QTreeWidgetItem *parent = node->parent();
                const int at = parent->indexOfChild(node);
                // For example, deleting the second of three children selects the third, deleting
                // the last selects the one before it, and an only child hands the selection to its
                // parent.
                QTreeWidgetItem *next = at + 1 < parent->childCount() ? parent->child(at + 1)
                                        : at > 0                      ? parent->child(at - 1)
                                                                      : parent;
                // Not signal-blocked, so the host is told of the new current category before the
                // node goes.
                setCurrentItem(next);
            }
            delete node;
        }
        return;
    }
}
