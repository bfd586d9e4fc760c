/*
 * The list window shared by products, partners and employees: a toolbar, a category tree on a
 * resizable left panel, and a paged grid driven by a TPagedListView. Nothing loads in the
 * constructor; the first showEvent reads the saved columns and settings, then a 10 ms single-shot
 * timer fills the tree, selects the root when nothing is selected and loads the first page, or
 * runs the search the window was opened on. SetSql turns the selected category into the list's
 * query, and every category change or check of the sub-category box reloads through it. Record
 * commands check the permission first, then open the edit window or delete. Changes made elsewhere
 * arrive in ExecuteCmd, which patches single rows in place and reloads the tree and page only
 * after an import. Closing writes the settings back, but only once they were read.
 */
#include "masterdata/ui/JiBenZiLiaoGuanLi.h"

#include "columns/ui/ColInfoSet.h"
#include "columns/ui/PaiXuSeZhi.h"
#include "data/YqClasses.h"
#include "masterdata/Categories.h"
#include "masterdata/ui/CategoryTree.h"
#include "masterdata/ui/ImportDialog.h"
#include "masterdata/ui/JiBenZiLiaoGuanLiQiTaSeZhi.h"
#include "platform/ColsGrid.h"
#include "platform/DbGridEh.h"
#include "platform/FormParts.h"
#include "platform/ListBars.h"
#include "platform/QtUiHost.h"
#include "common/Common.h"
#include "data/User.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Bounds for the left panel's width; both the dragged width and the saved width are clamped into
// this range.
constexpr int kPnlLeftMin = 180;
constexpr int kPnlLeftMax = 500;
// Width used until DuRuIniZhi reads the saved one, and when nothing was saved.
constexpr int kPnlLeftDesigned = 200;
// Codes handed to the Excel export and to the column-file save; what they mean is up to those
// helpers.
constexpr qint64 ErrSaveExcel = 201010091105;
constexpr qint64 ErrSaveColFile = 201010091106;

// Key field of the paged list; currentId returns this column of the current row.
const QString kId = QStringLiteral("ID");

// Case-insensitive, so a command's table name matches this kind's table however it is cased.
bool SameName(const QVariant &a, const QString &b)
{
    return a.toString().compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The bar between the category panel and the grid: dragging it sets the panel's width, and it
// carries the button that hides and shows the panel.
class TMasterListSplitter : public QWidget
{
public:
    // The target is the panel being resized; the splitter only sets its width and does not own it.
    TMasterListSplitter(QWidget *target, QWidget *parent) : QWidget(parent), fTarget(target)
    {
        setFixedWidth(8);
        setCursor(Qt::SplitHCursor);
    }
    QToolButton *Button = nullptr;

protected:
    // A press on a hidden panel starts no drag, so the panel can be resized only while it shows.
    void mousePressEvent(QMouseEvent *e) override
    {
        fStartX = e->globalPosition().toPoint().x();
        fStartWidth = fTarget->width();
        fDragging = fTarget->isVisible();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!fDragging)
            return;
        // New width is the width at the press plus the mouse travel: from 200, 50 px to the right
        // gives 250; 400 px to the left gives -200, clamped to 180.
        const int w = fStartWidth + e->globalPosition().toPoint().x() - fStartX;
        fTarget->setFixedWidth(qBound(kPnlLeftMin, w, kPnlLeftMax));
    }
    void mouseReleaseEvent(QMouseEvent *) override { fDragging = false; }
    // For a 500 px tall bar the 40 px button sits at y = (500 - 40) / 2 - 5 = 225.
    void resizeEvent(QResizeEvent *) override
    {
        // Vertically centred, a little higher, as it always was.
        if (Button)
            Button->setGeometry(0, (height() - 40) / 2 - 5, width(), 40);
    }

private:
    QWidget *fTarget;
    int fStartX = 0;
    int fStartWidth = 0;
    bool fDragging = false;
};

// Builds the widgets and menus only; settings, tree and rows wait for ChuShiZhi and the first
// show.
TFrmJiBenZiLiaoGuanLiBase::TFrmJiBenZiLiaoGuanLiBase(TMasterKind kind, QWidget *parent)
    : TFrmBase(parent), fKind(MasterKindInfo(kind))
{
    setObjectName(QStringLiteral("FrmJiBenZiLiaoGuanLiBase"));
    setWindowTitle(fKind.ListTitle);
    setMinimumSize(1024, 600);

    fCdsZb = new TClientDataSet(this);
    fCdsZb->setObjectName(QStringLiteral("ClientDataSetZb"));
    // The paged list works on fCdsZb with the column set Lbzd and the ID field as row key.
    fList = std::make_unique<TPagedList>(fCdsZb, &Lbzd, kId);
    // Single-shot and started from showEvent, so the first load runs from the event loop after the
    // show has finished.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &TFrmJiBenZiLiaoGuanLiBase::Timer1Timer);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    // Must come before fView is made (it needs pnl3) and before the menus are attached to btn13
    // and btn1 at the end.
    BuildTools();
    main->addWidget(tlb1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    main->addLayout(body, 1);

    pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setFixedWidth(kPnlLeftDesigned);
    auto *left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(2, 2, 0, 2);
    ChkZiFenLei = new QCheckBox(QStringLiteral("包含子分类"), pnlLeft);
    ChkZiFenLei->setObjectName(QStringLiteral("ChkZiFenLei"));
    ChkZiFenLei->setChecked(true);
    tv1 = new TCategoryTree(pnlLeft);
    tv1->setObjectName(QStringLiteral("tv1"));
    left->addWidget(ChkZiFenLei);
    left->addWidget(tv1, 1);
    body->addWidget(pnlLeft);
    connect(ChkZiFenLei, &QCheckBox::clicked, this, &TFrmJiBenZiLiaoGuanLiBase::subCategoriesClicked);
    connect(tv1, &QTreeWidget::currentItemChanged, this, &TFrmJiBenZiLiaoGuanLiBase::categoryChanged);

    // The splitter resizes pnlLeft; its button toggles the panel through toggleLeftPanel.
    spl1 = new TMasterListSplitter(pnlLeft, this);
    spl1->setObjectName(QStringLiteral("spl1"));
    btn21 = new QToolButton(spl1);
    btn21->setObjectName(QStringLiteral("btn21"));
    btn21->setText(QStringLiteral("<"));
    btn21->setAutoRaise(true);
    spl1->Button = btn21;
    connect(btn21, &QToolButton::clicked, this, &TFrmJiBenZiLiaoGuanLiBase::toggleLeftPanel);
    body->addWidget(spl1);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    pnl4 = new TPageBar({"btn19", "btn20", "btn17", "btn16", "btn15", "btn18", "btn22"}, right);
    pnl4->setObjectName(QStringLiteral("pnl4"));
    rightLayout->addWidget(pnl4);
    DbGrdEh1 = new TDbGridEh(right);
    DbGrdEh1->setObjectName(QStringLiteral("DbGrdEh1"));
    DbGrdEh1->SetDataSet(fCdsZb);
    DbGrdEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    rightLayout->addWidget(DbGrdEh1, 1);
    body->addWidget(right, 1);
    fView = new TPagedListView(*fList, Lbzd, pnl4, pnl3, DbGrdEh1, this);
    // Focus moves to the grid only when the page has rows, so an empty result leaves it in the
    // search field.
    fView->PageShown = [this] {
        if (!fCdsZb->IsEmpty())
            DbGrdEh1->setFocus();
    };
    connect(pnl4->Sort, &QPushButton::clicked, this, [this] { fView->SortSettingsDone(PaiXuSeZhi(this, Lbzd)); });
    // Enter or a double click picks the row in picking mode (btn10 shows only after
    // ShowPickButton) and otherwise opens it for viewing.
    connect(DbGrdEh1, &TDbGridEh::RowActivated, this, [this] {
        if (btn10->isVisible())
            pickRecord();
        else
            viewRecord();
    });

    pm3 = new QMenu(this);
    pm3->setObjectName(QStringLiteral("pm3"));
    // Adds a named action to a menu and connects it when a slot is given; the action is returned.
    const auto item = [this](QMenu *menu, const char *name, const QString &text, void (TFrmJiBenZiLiaoGuanLiBase::*slot)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item(pm3, "N9", QStringLiteral("空白添加"), &TFrmJiBenZiLiaoGuanLiBase::addRecord);
    item(pm3, "N10", QStringLiteral("复制添加"), &TFrmJiBenZiLiaoGuanLiBase::copyRecord);
    item(pm3, "N15", QStringLiteral("查看记录"), &TFrmJiBenZiLiaoGuanLiBase::viewRecord);
    item(pm3, "N11", QStringLiteral("修改记录"), &TFrmJiBenZiLiaoGuanLiBase::modifyRecord);
    item(pm3, "N12", QStringLiteral("删除记录"), &TFrmJiBenZiLiaoGuanLiBase::deleteRecord);
    connect(DbGrdEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pm3->popup(DbGrdEh1->viewport()->mapToGlobal(pos)); });

    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    item(pm2, "N6", QStringLiteral("列显示设置"), &TFrmJiBenZiLiaoGuanLiBase::columnSettings);
    item(pm2, "N8", QStringLiteral("其他设置"), &TFrmJiBenZiLiaoGuanLiBase::otherSettings);
    // The settings button pops up pm2; the category button pops up the tree's own category menu.
    btn13->setMenu(pm2);
    btn1->setMenu(tv1->pm1());
}

void TFrmJiBenZiLiaoGuanLiBase::BuildTools()
{
    tlb1 = new QToolBar(this);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    tlb1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto button = [this](const char *name, const QString &text) { return AddToolButton(tlb1, name, text); };
    btn1 = button("btn1", QStringLiteral("分类操作"));
    btn1->setPopupMode(QToolButton::InstantPopup);
    // Kept so the separator can be hidden together with btn1 when the tree is not loaded.
    fBtn1Sep = tlb1->addSeparator();
    btn4 = button("btn4", QStringLiteral("查看"));
    btn5 = button("btn5", QStringLiteral("添加"));
    btn6 = button("btn6", QStringLiteral("修改"));
    btn7 = button("btn7", QStringLiteral("删除"));
    btn9 = button("btn9", QStringLiteral("打印"));
    // Printing the list was never offered.
    tlb1->actions().constLast()->setVisible(false);
    tlb1->addSeparator();
    btn13 = button("btn13", QStringLiteral("设置"));
    btn13->setPopupMode(QToolButton::InstantPopup);
    SpeedButton1 = button("SpeedButton1", QStringLiteral("保存Excel"));
    btnImport = button("btnImport", QStringLiteral("导入"));
    // A widget on a toolbar is hidden through its action, so the import action is kept for
    // ShowPickButton.
    fImportAction = tlb1->actions().constLast();
    tlb1->addSeparator();
    connect(btn4, &QToolButton::clicked, this, &TFrmJiBenZiLiaoGuanLiBase::viewRecord);
    connect(btn5, &QToolButton::clicked, this, &TFrmJiBenZiLiaoGuanLiBase::addRecord);
    connect(btn6, &QToolButton::clicked, this, &TFrmJiBenZiLiaoGuanLiBase::modifyRecord);
    connect(btn7, &QToolButton::clicked, this, &TFrmJiBenZiLiaoGuanLiBase::deleteRecord);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SaveDbGrdToExcel(DbGrdEh1, ErrSaveExcel, windowTitle()); });
    connect(btnImport, &QToolButton::clicked, this, &TFrmJiBenZiLiaoGuanLiBase::importRecords);

    pnl3 = new TSearchBar(tlb1);
    tlb1->addWidget(pnl3);
    connect(pnl3, &TSearchBar::SearchRequested, this, &TFrmJiBenZiLiaoGuanLiBase::search);

    // Added hidden; ShowPickButton finds its action again through widgetForAction.
    btn10 = button("btn10", QStringLiteral("选择"));
    tlb1->actions().constLast()->setVisible(false);
    connect(btn10, &QToolButton::clicked, this, &TFrmJiBenZiLiaoGuanLiBase::pickRecord);
}

// Needs fIsShowModal set first: it chooses the settings section, so picking and managing windows
// keep separate settings.
void TFrmJiBenZiLiaoGuanLiBase::ChuShiZhi()
{
    sName = fIsShowModal ? fKind.PickSName : fKind.ListSName;
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
    // Picking windows are stand-alone and keep the size the user gave them.
    fSizeable = fIsShowModal;
    // The tree gets the category table (as both FlSt and FlTb) and the permission slots for its
    // own commands.
    tv1->FlSt = tv1->FlTb = fKind.CategoryTable;
    tv1->QuanXianQianZui = fKind.Title;
    tv1->FlTjQx = fKind.CategoryAddPermission;
    tv1->FlXgQx = fKind.CategoryChangePermission;
    tv1->ZlScQx = fKind.DeletePermission;
}

void TFrmJiBenZiLiaoGuanLiBase::ShowPickButton()
{
    fCloseOnEscape = true; // picking nothing
    // Picking is no time to bring in a spreadsheet.
    fImportAction->setVisible(false);
    // Shows the toolbar action that carries btn10.
    for (QAction *a : tlb1->actions())
        if (tlb1->widgetForAction(a) == btn10)
            a->setVisible(true);
}

// Only stored; Timer1Timer runs the search on the first load and closeEvent then keeps the search
// column out of the saved settings.
void TFrmJiBenZiLiaoGuanLiBase::SearchOnOpen(const QString &field, const QString &value)
{
    fSearchField = field;
    fSearchValue = value;
}

void TFrmJiBenZiLiaoGuanLiBase::showEvent(QShowEvent *event)
{
    // Taken before the base handler runs; any later show (after a hide) reloads nothing.
    const bool first = !fLoaded;
    TFrmBase::showEvent(event);
    if (!first)
        return;
    // Settings are read before fLoaded is set, so a close before this point writes nothing back.
    DuRuIniZhi();
    fLoaded = true;
    // Only the page number is set here; the rows are read when the timer fires.
    fList->SetCurrentPage(1);
    pnl3->ValueField()->setFocus();
    Timer1->start();
}

void TFrmJiBenZiLiaoGuanLiBase::DuRuIniZhi()
{
    // Reads the column file into Lbzd and the grid, then the view's settings and whether the tree
    // is wanted.
    LoadDbGrdCols(Lbzd, fKind.Columns, ColumnFile(), DbGrdEh1);
    fView->ReadSettings(sName, fIniFile);
    fIsLoadFenLeiSu = ReadIniBool(QStringLiteral("IsLoadFenLeiSu"), sName, fIniFile, true);
    if (fIsLoadFenLeiSu) {
        // A saved width outside the bounds is clamped: 700 becomes 500.
        const int w = ReadIniInt(QStringLiteral("PnlLeftWidth"), sName, fIniFile, kPnlLeftDesigned);
        pnlLeft->setFixedWidth(qBound(kPnlLeftMin, w, kPnlLeftMax));
        pnlLeft->show();
    } else {
        // Without the tree, the panel, splitter, category button and its separator all go; toolbar
        // entries are hidden through their actions.
        pnlLeft->hide();
        spl1->hide();
        btn1->hide();
        for (QAction *a : tlb1->actions())
            if (tlb1->widgetForAction(a) == btn1 || a == fBtn1Sep)
                a->setVisible(false);
    }
    {
        const QSignalBlocker quiet(ChkZiFenLei);
        // Restores the saved state of the box; it is checked when nothing was saved.
        ChkZiFenLei->setChecked(ReadIniBool(QStringLiteral("ChkZiFenLei"), sName, fIniFile, true));
    }
}

void TFrmJiBenZiLiaoGuanLiBase::Timer1Timer()
{
    Timer1->stop();
    if (fIsLoadFenLeiSu) {
        // FillLeft builds and selects quietly: the first page is loaded once, below.
        if (!tv1->FillLeft()) {
            // Queued, so the window closes after this handler has returned; the same happens when
            // the first load fails below.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        // Selecting quietly keeps categoryChanged from loading a page before the one load below.
        if (!tv1->SelectedNode())
            tv1->SelectQuietly(CategoryRoot(tv1));
    }
    // A window opened on a search loads through search, which loads by itself, so SetSql is
    // skipped.
    if (!fSearchField.isEmpty()) {
        pnl3->SetSearch(fSearchField, QStringLiteral("等于"), fSearchValue);
        search();
        return;
    }
    SetSql();
    if (!fView->Load())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFrmJiBenZiLiaoGuanLiBase::SetSql()
{
    // Without the tree the where clause is empty and the whole table is listed.
    const QString where = tv1->IsLoaded() ? tv1->SelectedCategoryWhere(ChkZiFenLei->isChecked()) : QString();
    fView->SetQuery(fKind.Table, where);
    // Choosing a real category removes the search node the tree showed for an earlier search.
    if (tv1->IsLoaded() && !IsSearchNode(tv1->SelectedNode()))
        tv1->RemoveSearchNode();
}

void TFrmJiBenZiLiaoGuanLiBase::search()
{
    // When the view does not accept the search, the page and the tree stay as they are.
    if (!fView->Search(fKind.Table))
        return;
    // The tree shows the search node as selected, which subCategoriesClicked and
    // rowInSelectedCategory then treat as a search result.
    if (tv1->IsLoaded())
        tv1->ShowSearchNode();
    fView->Load();
}

void TFrmJiBenZiLiaoGuanLiBase::categoryChanged()
{
    SetSql();
    fView->Load();
}

void TFrmJiBenZiLiaoGuanLiBase::subCategoriesClicked()
{
    // A search result stays until the user picks a category again.
    if (tv1->IsLoaded() && IsSearchNode(tv1->SelectedNode()))
        return;
    SetSql();
    fView->Load();
}

void TFrmJiBenZiLiaoGuanLiBase::toggleLeftPanel()
{
    // With no tree loaded there is no panel to toggle; the arrow points the way the panel will
    // move.
    if (!fIsLoadFenLeiSu)
        return;
    pnlLeft->setVisible(!pnlLeft->isVisible());
    btn21->setText(pnlLeft->isVisible() ? QStringLiteral("<") : QStringLiteral(">"));
}

QString TFrmJiBenZiLiaoGuanLiBase::currentId() const
{
    return fList->CurrentKey();
}

// For the root (level 0) only the path is filled; a node below it gives its id and path; no node
// or the search node gives both empty.
void TFrmJiBenZiLiaoGuanLiBase::categoryForAdd(QString &lbbh, QString &lbPath) const
{
    lbbh.clear();
    lbPath.clear();
    QTreeWidgetItem *node = tv1->IsLoaded() ? tv1->SelectedNode() : nullptr;
    // The search node is no category: an add from a search result starts without one.
    if (!node || IsSearchNode(node))
        return;
    if (CategoryLevel(node) >= 1)
        lbbh = CategoryId(node);
    lbPath = GetFenLeiPath(node);
}

void TFrmJiBenZiLiaoGuanLiBase::viewRecord()
{
    if (!fList->HasRows()) {
        ShowTiShi(QStringLiteral("当前没有记录供操作！"));
        return;
    }
    OpenRecordEditor(MasterEditWindow(fKind.Kind), this, zlmView, currentId(), Handle());
}

void TFrmJiBenZiLiaoGuanLiBase::addRecord()
{
    // Adding checks the right first; copying also needs a current row, while view, modify and
    // delete check for rows before the right.
    if (!allowed(fKind.AddPermission, QStringLiteral("添加")))
        return;
    QString lbbh, lbPath;
    categoryForAdd(lbbh, lbPath);
    OpenRecordEditor(MasterEditWindow(fKind.Kind), this, zlmAdd, QString(), Handle(), lbbh, lbPath);
}

void TFrmJiBenZiLiaoGuanLiBase::copyRecord()
{
    if (!allowed(fKind.AddPermission, QStringLiteral("添加")))
        return;
    if (!fList->HasRows()) {
        ShowTiShi(QStringLiteral("当前没有记录供复制！"));
        return;
    }
    QString lbbh, lbPath;
    categoryForAdd(lbbh, lbPath);
    OpenRecordEditor(MasterEditWindow(fKind.Kind), this, zlmCopyAdd, currentId(), Handle(), lbbh, lbPath);
}

void TFrmJiBenZiLiaoGuanLiBase::modifyRecord()
{
    if (!fList->HasRows()) {
        ShowTiShi(QStringLiteral("当前没有记录供操作！"));
        return;
    }
    if (!allowed(fKind.UpdatePermission, QStringLiteral("修改")))
        return;
    OpenRecordEditor(MasterEditWindow(fKind.Kind), this, zlmModify, currentId(), Handle());
}

void TFrmJiBenZiLiaoGuanLiBase::deleteRecord()
{
    if (!fList->HasRows()) {
        ShowTiShi(QStringLiteral("当前没有记录供操作！"));
        return;
    }
    if (!allowed(fKind.DeletePermission, QStringLiteral("删除")))
        return;
    DeleteRecord(fKind.Table, fKind.Table, currentId(), Handle());
}

void TFrmJiBenZiLiaoGuanLiBase::pickRecord()
{
    if (!fList->HasRows()) {
        ShowTiShi(QStringLiteral("没有可供选择的记录！"));
        return;
    }
    // PickFromList reads HadSelect after the modal run; the chosen record is fCdsZb's current row.
    HadSelect = true;
    close();
}

void TFrmJiBenZiLiaoGuanLiBase::importRecords()
{
    // Importing adds records, so it takes the add right; the dialog's result is not used here.
    if (!allowed(fKind.AddPermission, QStringLiteral("添加")))
        return;
    ShowImport(this, fKind.Kind, Handle());
}

void TFrmJiBenZiLiaoGuanLiBase::recordsImported()
{
    // Not shown yet: its first load reads everything anyway.
    if (!fLoaded)
        return;
    if (tv1->IsLoaded()) {
        QTreeWidgetItem *node = tv1->SelectedNode();
        const bool searching = IsSearchNode(node);
        // The category id, not the node, is kept, since FillLeft builds the tree anew; the root
        // and the search node keep nothing.
        const QString selected = node && !searching && CategoryLevel(node) > 0 ? CategoryId(node) : QString();
        // When the tree cannot be read again, the page is not reloaded either.
        if (!tv1->FillLeft())
            return;
        // A category that is gone after the import leaves the selection to FillLeft.
        if (QTreeWidgetItem *again = selected.isEmpty() ? nullptr : FindFenLeiNode(tv1, selected))
            tv1->SelectQuietly(again);
        // A search result stays the answer to its question, read again.
        if (searching)
            tv1->ShowSearchNode();
        else
            SetSql();
    }
    fView->Load();
}

void TFrmJiBenZiLiaoGuanLiBase::columnSettings()
{
    // Copies the grid's current order and widths into Lbzd so the dialog starts from what is on
    // screen; on OK the grid columns and sort marks are rebuilt.
    SetColSortandWidthFromDbGrd(Lbzd, DbGrdEh1);
    if (!ColInfoSet(this, Lbzd, Xs))
        return;
    FillDbgrdCol(Lbzd, DbGrdEh1, fKind.Columns);
    SetSortMarks(DbGrdEh1, Lbzd);
}

void TFrmJiBenZiLiaoGuanLiBase::otherSettings()
{
    // The choice is only written to the ini when the dialog saved; fIsLoadFenLeiSu stays as it is,
    // so it takes effect when the window next opens.
    auto *dlg = new TFrmJiBenZiLiaoGuanLiQiTaSeZhi(this);
    dlg->ChkZaiRuFenLeiSu->setChecked(fIsLoadFenLeiSu);
    ShowModal(dlg);
    const bool save = dlg->HadSave;
    const bool load = dlg->ChkZaiRuFenLeiSu->isChecked();
    delete dlg;
    if (save)
        WriteIniBool(QStringLiteral("IsLoadFenLeiSu"), sName, load, fIniFile);
}

// Decides whether a record added elsewhere joins the current page.
bool TFrmJiBenZiLiaoGuanLiBase::rowInSelectedCategory(const TDataPacket &row) const
{
    if (!tv1->IsLoaded())
        return true; // without a tree the list shows every record
    QTreeWidgetItem *node = tv1->SelectedNode();
    // A search result takes in nothing new: it is the answer to one question.
    if (IsSearchNode(node))
        return false;
    if (!node)
        return true;
    // With sub-categories off and node id A, a row with lbbh A joins and a row with another id
    // does not.
    const QString lbbh = row.Value(0, QStringLiteral("lbbh")).toString();
    // Without sub-categories a record joins only under its own category; the root's number is
    // empty, so there only a record without a category joins.
    if (!ChkZiFenLei->isChecked())
        return lbbh == CategoryId(node);
    // With them, the root takes in every record, whatever its category.
    return CategoryLevel(node) == 0 || CategoryIds(node).contains(lbbh);
}

// The tree takes its category commands first; then settings changes, then only commands whose Par1
// names this kind's table.
void TFrmJiBenZiLiaoGuanLiBase::ExecuteCmd(const TCommandInfo &cmd)
{
    if (tv1->IsLoaded() && tv1->ExecuteCmd(cmd))
        return;
    if (cmd.MessageID == Msg::XtszSaved) {
        settingsChanged();
        return;
    }
    if (!SameName(cmd.Par1, fKind.Table))
        return;
    // An import can touch many rows and categories, so everything is read again instead of
    // patching rows.
    if (cmd.MessageID == Msg::RecordsImported) {
        recordsImported();
        return;
    }
    bool changed = false;
    switch (cmd.MessageID) {
    case Msg::RecordAdded:
        // The predicate keeps a new record out when it belongs to another category or the tree
        // shows a search result.
        changed = fList->AddRow(cmd, Handle(), [this](const TDataPacket &row) { return rowInSelectedCategory(row); });
        break;
    case Msg::RecordChanged:
        changed = fList->ChangeRow(cmd, Handle());
        break;
    case Msg::RecordsDeleted:
        changed = fList->DropRow(cmd, Handle());
        break;
    default:
        break;
    }
    // Counts and page figures are refreshed only when a row was really added, changed or dropped.
    if (changed)
        fView->ShowFigures();
}

bool TFrmJiBenZiLiaoGuanLiBase::allowed(quint8 position, const QString &word) const
{
    // position is the operator's permission slot; the refusal reads like 当前用户没有“<Title><word>”权限！.
    if (User.GetQuanXian(position))
        return true;
    ShowTiShi(QStringLiteral("当前用户没有“") + fKind.Title + word + QStringLiteral("”权限！"));
    return false;
}

void TFrmJiBenZiLiaoGuanLiBase::settingsChanged()
{
    // New decimal places; the user's own order, modes and sorting stay as they are.
    RefreshDecimalPlaces(Lbzd, fKind.Columns, *fCdsZb);
}

void TFrmJiBenZiLiaoGuanLiBase::closeEvent(QCloseEvent *event)
{
    // The base may refuse the close; a refused close, or one before the settings were read, writes
    // nothing.
    TFrmBase::closeEvent(event);
    if (!event->isAccepted() || !fLoaded)
        return;
    SaveDbGrdCols(Lbzd, DbGrdEh1, ColumnFile(), ErrSaveColFile);
    // The width is saved only while the panel shows, so hiding it keeps the last visible width.
    if (fIsLoadFenLeiSu && tv1->IsLoaded() && pnlLeft->isVisible())
        WriteIniInt(QStringLiteral("PnlLeftWidth"), sName, pnlLeft->width(), fIniFile);
    WriteIniBool(QStringLiteral("ChkZiFenLei"), sName, ChkZiFenLei->isChecked(), fIniFile);
    // A search the window opened on is not the user's choice of column.
    fView->WriteSettings(sName, fIniFile, fSearchField.isEmpty());
}

// The three list windows differ only in the kind passed to the base.
TFrmSangPinZiLiaoGuanLi::TFrmSangPinZiLiaoGuanLi(QWidget *parent)
    : TFrmJiBenZiLiaoGuanLiBase(TMasterKind::Products, parent)
{
}

TFrmWangLaiDanWeiGuanLi::TFrmWangLaiDanWeiGuanLi(QWidget *parent)
    : TFrmJiBenZiLiaoGuanLiBase(TMasterKind::Partners, parent)
{
}

TFrmYuanGonZiLiaoGuanLi::TFrmYuanGonZiLiaoGuanLi(QWidget *parent)
    : TFrmJiBenZiLiaoGuanLiBase(TMasterKind::Employees, parent)
{
}

// The order matters: ShowPickButton, then fIsShowModal before ChuShiZhi (which chooses the
// settings section from it), then the modal run.
bool PickFromList(TFrmJiBenZiLiaoGuanLiBase *form, TDataPacket &row, TCols_yq *cols)
{
    form->ShowPickButton();
    form->fIsShowModal = true;
    form->ChuShiZhi();
    ShowModal(form);
    const bool chosen = form->HadSelect;
    if (chosen) {
        const TClientDataSet *cds = form->ClientDataSetZb();
        // Copies every field of the current record into a one-row packet with the dataset's field
        // list.
        const int r = cds->RecNo();
        QVariantList values;
        for (int f = 0; f < cds->FieldCount(); ++f)
            values << cds->Value(r, f);
        row = TDataPacket(cds->Fields(), {values});
        if (cols)
            *cols = form->Lbzd;
    }
    // The form is deleted whether or not a record was chosen; the caller must not use it
    // afterwards.
    delete form;
    return chosen;
}
