#pragma once
#include "platform/UiLayer.h"

#include "data/CommandList.h"

#include <QTreeWidget>
#include <functional>

class QMenu;
class QAction;

// The record every category node carries. ID is the category number (lbbh); the root "(所有)"
// has an empty one. The search node "(查找结果)" carries none.
struct TTvData_yq
{
    QString ID;
    QString Code;
    QString BeiZu;
};

using TNodeArry_yq = QVector<QTreeWidgetItem *>;

// A tree node that owns its TTvData_yq (freed with the node).
class TCategoryNode : public QTreeWidgetItem
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1131;
    TCategoryNode(const QString &text, const QString &id);
    TTvData_yq Data;
};

// The node's record; nullptr for a node without one (the search node).
TTvData_yq *TvData(QTreeWidgetItem *node);
const TTvData_yq *TvData(const QTreeWidgetItem *node);
// The node's category number; empty for the root, the search node and no node.
QString CategoryId(const QTreeWidgetItem *node);
// 0 for the root and the search node, 1 for the top-level categories, and so on (equals cc).
int CategoryLevel(const QTreeWidgetItem *node);
// The root "(所有)": the first top-level node with a record. nullptr while the tree is empty.
QTreeWidgetItem *CategoryRoot(const QTreeWidget *tree);
// A top-level node without a record: the list's "(查找结果)".
bool IsSearchNode(const QTreeWidgetItem *node);

// The first node, top to bottom, whose category number is id; nullptr if none. The search node
// never matches.
QTreeWidgetItem *FindFenLeiNode(const QTreeWidget *tree, const QString &id);
// The node, then each child followed by everything below it (depth first).
TNodeArry_yq GetFenLeiNodes(QTreeWidgetItem *node);
// The texts from the root down to the node, joined by "\" ("(所有)\饮料\果汁").
QString GetFenLeiPath(const QTreeWidgetItem *node);
// The category numbers of GetFenLeiNodes(node), nodes without a record left out.
QStringList CategoryIds(QTreeWidgetItem *node);

// Lets the tree's one column grow with its longest name (a horizontal scroll bar instead of "…").
void ShowWholeNames(QTreeWidget *tree);

// Replaces the tree's nodes by the root "(所有)" and the rows of a category read (lbbh, lbmc,
// flbh; parents before children) and expands the root. progress is told the rows done so far.
void FillCategoryTree(QTreeWidget *tree, const TDataPacket &rows, const std::function<void(int)> &progress = {});

// The category tree of a master-data list window, with its context menu pm1 (N1 "新建同级分类",
// N2 "新建下级分类", N4 "修改分类名称", N5 "删除选中分类"). The selected node is the current item.
// The window that hosts it sets the names and permission positions, calls FillLeft once, and
// passes every broadcast to ExecuteCmd. Changes of the selected node are currentItemChanged.
class TCategoryTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TCategoryTree(QWidget *parent = nullptr);

    QString FlSt;             // read from (and the table name broadcasts carry)
    QString FlTb;             // written to
    QString QuanXianQianZui;  // "商品资料" ...: the object word of refusals
    int FlTjQx = 0;           // add category
    int FlXgQx = 0;           // rename category
    int ZlScQx = 0;           // delete record or category

    QMenu *pm1() const { return fPm1; }

    // Reads the table and builds the tree with the root selected, emitting nothing. False when
    // the read failed (the data module has told the user; the tree stays empty).
    bool FillLeft();
    bool IsLoaded() const { return CategoryRoot(this) != nullptr; }
    QTreeWidgetItem *SelectedNode() const { return currentItem(); }
    // Selects a node without announcing it (the hosts do their own loading afterwards).
    void SelectQuietly(QTreeWidgetItem *node);

    // The record list's condition for the selected node: none for the root, the search node or
    // no node; otherwise CategoryWhere over the node (and, with ziFenLei, everything below it).
    QString SelectedCategoryWhere(bool ziFenLei) const;

    // The search node at the end of the tree, selected without announcing it; added unless the
    // last top-level node already is one. RemoveSearchNode takes it away again (if it is last).
    void ShowSearchNode();
    void RemoveSearchNode();

    // The four category commands. Each checks the permission and the selected node, asks what it
    // needs, writes through the data module and says how it went. True when the write committed;
    // the tree itself changes when the broadcast arrives.
    bool AddSiblingCategory();  // N1: a category beside the selected one
    bool AddChildCategory();   // N2: a category below the selected one (the root allowed)
    bool RenameCategory(); // N4: rename
    bool DeleteCategory();        // N5: delete with everything below it

    // Broadcasts 1131 to 1133 about FlSt: add, rename or remove the node. Only the window that
    // sent an added category expands its parent and scrolls to it. True when the command was
    // about this tree's table. A failure while the tree is changed is shown (ErrUpdateTree).
    bool ExecuteCmd(const TCommandInfo &cmd);
    static constexpr qint64 ErrUpdateTree = 201010060932;

    // The handle of the window the tree sits in (what CtrlFormHandle carries); 0 outside one.
    quintptr OwnerHandle() const;

private:
    void applyCmd(const TCommandInfo &cmd);
    bool checkPermission(int position, const QString &operation) const;
    bool askName(const QString &prompt, QString &name, const QString &initial = {});
    bool addCategory(const QString &parentId, int cc);
    void updateMenu();

    QMenu *fPm1;
    QAction *N1;
    QAction *N2;
    QAction *N4;
    QAction *N5;
};
