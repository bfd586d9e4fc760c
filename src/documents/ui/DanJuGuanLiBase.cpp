/*
 * Builds and runs a window that lists the notes of one kind. It has a toolbar, a left panel of
 * filters (three state tick-boxes, a customer filter, a handler filter and a business-date tree),
 * a paged header grid and a lines grid below it. Filter widgets feed Filter(), whose condition
 * goes into fSqlTiaoJian and then to fView, which loads pages through fList into fCdsZb; each move
 * of the header cursor loads that note's lines into fCdsCb. Commands from other windows reach
 * ExecuteCmd and patch the list in place, with fQuiet holding back line loads during the patch. On
 * the first show the window reads its saved settings and starts Timer1 for the first load;
 * IsSouCixianShi blocks filter reloads until that load succeeds, and closing writes the settings
 * back.
 */
#include "documents/ui/DanJuGuanLiBase.h"

#include "columns/ui/ColInfoSet.h"
#include "columns/ui/PaiXuSeZhi.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/IndexStatistics.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "documents/NoteWrites.h"
#include "documents/NoteEditing.h"
#include "data/NoteLog.h"
#include "documents/PiLiangJieZang.h"
#include "documents/ui/NoteLogWindows.h"
#include "documents/ui/PiLiangJieZang.h"
#include "masterdata/Categories.h"
#include "columns/PagedList.h"
#include "columns/MasterListing.h"
#include "platform/ButtonSplitter.h"
#include "platform/ColsGrid.h"
#include "platform/DbGridEh.h"
#include "platform/FormParts.h"
#include "platform/ListBars.h"
#include "platform/WindowFactories.h"
#include "data/User.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Lowest width the left panel may take; ChuShiUi also falls back to it when the stored width is
// out of range.
constexpr int kPnlLeftMin = 186;
// Left panel width used when the ini file holds no stored value.
constexpr int kPnlLeftDesigned = 200;
// Shown to the user when the column files cannot be saved on close; the second number goes to the
// error log with the reason.
constexpr qint64 ErrCloseSettings = 201010140742;
constexpr qint64 ErrCloseSettingsLog = 33333;

// Key field of a header row: the paged list keys its rows by it, and Locate and MeetsFilter look
// notes up by it.
const QString kLsh = QStringLiteral("lsh");
const QString kRootText = QStringLiteral("(所有日期)");
// The date tree's nodes carry their year and month (0 for the root and for a year node).
constexpr int kYearRole = Qt::UserRole;
constexpr int kMonthRole = Qt::UserRole + 1;
// Set to true only on the search-result node, a top-level item placed after the root; Filter
// ignores the year and month of that node.
constexpr int kSearchRole = Qt::UserRole + 2;

// Case-insensitive, so a command whose Par1 differs from Kind.HeaderView only in letter case still
// counts as this window's view.
bool sameName(const QVariant &a, const QString &b)
{
    return a.toString().compare(b, Qt::CaseInsensitive) == 0;
}

// A year node carries month 0, which Filter reads as the whole year; each of its twelve children
// carries the same year and its own month, 1 to 12.
QTreeWidgetItem *yearNode(int year)
{
    auto *y = new QTreeWidgetItem({QString::number(year) + QStringLiteral("年")});
    y->setData(0, kYearRole, year);
    y->setData(0, kMonthRole, 0);
    for (int m = 1; m <= 12; ++m) {
        auto *node = new QTreeWidgetItem(y, {QString::number(m) + QStringLiteral("月")});
        node->setData(0, kYearRole, year);
        node->setData(0, kMonthRole, m);
    }
    return y;
}

} // namespace

// Order matters: BuildTools must create pnl3 and btn13 before fView takes pnl3 and before pm2 is
// attached to btn13 at the end.
TFrmDanJuGuanLiBase::TFrmDanJuGuanLiBase(const TNoteKindInfo &kind, TDanJuXinClass editor, QWidget *parent)
    : TFrmBase(parent), Kind(kind), fEditor(editor)
{
    setObjectName(QStringLiteral("FrmDanJuGuanLiBase"));
    setWindowTitle(Kind.ListTitle);
    setMinimumSize(1024, 600);

    fCdsZb = new TClientDataSet(this);
    fCdsZb->setObjectName(QStringLiteral("ClientDataSetZb"));
    fCdsCb = new TClientDataSet(this);
    fCdsCb->setObjectName(QStringLiteral("ClientDataSetCb"));
    // The paged list reads pages into fCdsZb using the Zbzd columns and keys each row by lsh; the
    // grids and fView are built on top of it.
    fList = std::make_unique<TPagedList>(fCdsZb, &Zbzd, kLsh);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single shot: showEvent starts it once, and the first load runs from the event loop after the
    // show event has returned.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TFrmDanJuGuanLiBase::Timer1Timer);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    BuildTools();
    main->addWidget(tlb1);

    spl4 = new TButtonSplitter(Qt::Horizontal, this);
    spl4->setObjectName(QStringLiteral("spl4"));
    pnlLeft = BuildLeft();
    spl4->addWidget(pnlLeft);

    auto *pnlRight = new QWidget(spl4);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    auto *right = new QVBoxLayout(pnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    // The page bar's buttons are created under these object names; its Sort button is wired below
    // to the sort dialog.
    pnl6 = new TPageBar({"btn21", "btn23", "btn24", "btn25", "btn26", "btn27", "btn22"}, pnlRight);
    pnl6->setObjectName(QStringLiteral("pnl6"));
    right->addWidget(pnl6);
    spl5 = new TButtonSplitter(Qt::Vertical, pnlRight);
    spl5->setObjectName(QStringLiteral("spl5"));
    DbGrdEhZb = new TDbGridEh(spl5);
    DbGrdEhZb->setObjectName(QStringLiteral("DbGrdEhZb"));
    DbGrdEhZb->SetDataSet(fCdsZb);
    DbGrdEhZb->setContextMenuPolicy(Qt::CustomContextMenu);
    DbGrdEhCb = new TDbGridEh(spl5);
    DbGrdEhCb->setObjectName(QStringLiteral("DbGrdEhCb"));
    DbGrdEhCb->SetDataSet(fCdsCb);
    spl5->addWidget(DbGrdEhZb);
    spl5->addWidget(DbGrdEhCb);
    spl5->setStretchFactor(0, 1);
    // The lines grid can be folded; LoadLines skips its query while the grid is folded, and
    // LinePaneToggled loads it again once the grid is unfolded.
    spl5->SetFoldable(1, QStringLiteral("∨"), QStringLiteral("∧"), "btn20");
    right->addWidget(spl5, 1);
    spl4->addWidget(pnlRight);
    spl4->setStretchFactor(1, 1);
    spl4->SetFoldable(0, QStringLiteral("<"), QStringLiteral(">"), "btn19");
    main->addWidget(spl4, 1);
    // Notice panel over the header grid; the background count uses it to show its busy text.
    Panel1 = new TNoticePanel(this, DbGrdEhZb);
    connect(spl5, &TButtonSplitter::PaneToggled, this, &TFrmDanJuGuanLiBase::LinePaneToggled);

    fView = new TPagedListView(*fList, Zbzd, pnl6, pnl3, DbGrdEhZb, this);
    // After each page is shown, the new current note's lines are loaded.
    fView->PageShown = [this] { LoadLines(); };
    connect(pnl6->Sort, &QPushButton::clicked, this, [this] { fView->SortSettingsDone(PaiXuSeZhi(this, Zbzd)); });
    connect(DbGrdEhZb, &TDbGridEh::RowActivated, this, &TFrmDanJuGuanLiBase::ViewNote);
    // Skipped while fQuiet is set (in-place updates decide themselves whether to load) and while
    // fView is loading, because PageShown loads the lines once the page is in; this keeps one
    // query per move.
    connect(fCdsZb, &TClientDataSet::CursorMoved, this, [this] {
        if (!fQuiet && !fView->Loading())
            LoadLines();
    });

    // The header grid's menu; each item does what its tool button does.
    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    // slot may be a member pointer or a lambda; the action is returned so a caller can add a
    // shortcut to it.
    const auto item = [this](QMenu *menu, const char *name, const QString &text, auto slot) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item(pm1, "N2", QStringLiteral("查看单据"), &TFrmDanJuGuanLiBase::ViewNote);
    item(pm1, "N19", QStringLiteral("打印单据"), &TFrmDanJuGuanLiBase::PrintNote);
    QAction *add = item(pm1, "N3", QStringLiteral("添加单据"), &TFrmDanJuGuanLiBase::AddNote);
    // Insert anywhere in the list adds a note, as in any list of records.
    add->setShortcut(QKeySequence(Qt::Key_Insert));
    // The action is added to the window with this context, so Insert works while focus is anywhere
    // inside this window and in no other window.
    add->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(add);
    item(pm1, "N5", QStringLiteral("修改单据"), &TFrmDanJuGuanLiBase::ModifyNote);
    item(pm1, "N7", QStringLiteral("作废单据"), [this] { VoidOrRestore(false); });
    item(pm1, "N9", QStringLiteral("恢复单据"), [this] { VoidOrRestore(true); });
    item(pm1, "N11", QStringLiteral("删除单据"), &TFrmDanJuGuanLiBase::DeleteNote);
    item(pm1, "N13", QStringLiteral("审核单据"), [this] { AuditOrUnaudit(true); });
    item(pm1, "N14", QStringLiteral("反审单据"), [this] { AuditOrUnaudit(false); });
    item(pm1, "N16", QStringLiteral("修改已收金额"), [this] { ChangeAmount(false); });
    item(pm1, "N17", QStringLiteral("修改优惠金额"), [this] { ChangeAmount(true); });
    item(pm1, "N20", QStringLiteral("批量结账"), &TFrmDanJuGuanLiBase::BatchSettlement);
    pm1->addSeparator();
    item(pm1, "mnuChangeLog", QStringLiteral("修改记录"), [this] {
        if (HasRow())
            ShowNoteChangeLog(this, CurrentLsh(), CurrentText(QStringLiteral("djbh")));
    });
    connect(DbGrdEhZb, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pm1->popup(DbGrdEhZb->viewport()->mapToGlobal(pos)); });
    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    item(pm2, "N6", QStringLiteral("主表列显示设置"), &TFrmDanJuGuanLiBase::HeaderColumns);
    item(pm2, "N1", QStringLiteral("明细列显示设置"), &TFrmDanJuGuanLiBase::LineColumns);
    // btn13 opens pm2 at once on click (InstantPopup is set in BuildTools); it has no clicked slot
    // of its own.
    btn13->setMenu(pm2);
}

TFrmDanJuGuanLiBase::~TFrmDanJuGuanLiBase() = default;

// Each toolbar button is wired to the same method as its pm1 menu item; void/restore and
// audit/unaudit share one method each, told apart by a flag.
void TFrmDanJuGuanLiBase::BuildTools()
{
    tlb1 = new QToolBar(this);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    tlb1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QToolButton(tlb1);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setAutoRaise(true);
        tlb1->addWidget(b);
        return b;
    };
    btn4 = button("btn4", QStringLiteral("查看"));
    btn5 = button("btn5", QStringLiteral("添加"));
    btn6 = button("btn6", QStringLiteral("修改"));
    tlb1->addSeparator();
    btn1 = button("btn1", QStringLiteral("作废"));
    btn3 = button("btn3", QStringLiteral("恢复"));
    btn7 = button("btn7", QStringLiteral("删除"));
    tlb1->addSeparator();
    btn28 = button("btn28", QStringLiteral("审核"));
    btn29 = button("btn29", QStringLiteral("反审"));
    tlb1->addSeparator();
    btn15 = button("btn15", QStringLiteral("批量结账"));
    tlb1->addSeparator();
    btn9 = button("btn9", QStringLiteral("打印"));
    btn13 = button("btn13", QStringLiteral("设置"));
    btn13->setPopupMode(QToolButton::InstantPopup);
    tlb1->addSeparator();
    // The search bar sits in the toolbar; fView also reads its fields, and SearchRequested runs
    // Search.
    pnl3 = new TSearchBar(tlb1);
    tlb1->addWidget(pnl3);
    connect(btn4, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::ViewNote);
    connect(btn9, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::PrintNote);
    connect(btn5, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::AddNote);
    connect(btn6, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::ModifyNote);
    connect(btn1, &QToolButton::clicked, this, [this] { VoidOrRestore(false); });
    connect(btn3, &QToolButton::clicked, this, [this] { VoidOrRestore(true); });
    connect(btn7, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::DeleteNote);
    connect(btn28, &QToolButton::clicked, this, [this] { AuditOrUnaudit(true); });
    connect(btn29, &QToolButton::clicked, this, [this] { AuditOrUnaudit(false); });
    connect(btn15, &QToolButton::clicked, this, &TFrmDanJuGuanLiBase::BatchSettlement);
    connect(pnl3, &TSearchBar::SearchRequested, this, &TFrmDanJuGuanLiBase::Search);
}

// Builds the left panel top to bottom: state filters, customer and handler filters, then the date
// tree, which takes the spare height.
QWidget *TFrmDanJuGuanLiBase::BuildLeft()
{
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("pnlLeft"));
    left->setMinimumWidth(kPnlLeftMin);
    auto *v = new QVBoxLayout(left);
    v->setContentsMargins(4, 4, 2, 4);
    v->setSpacing(3);

    // A state filter: its tick-box, and two choices that count only while it is ticked.
    const auto state = [this, left, v](const char *chk, const QString &caption, const char *a, const QString &ta,
                                       const char *b, const QString &tb, QCheckBox *&box, QRadioButton *&ra,
                                       QRadioButton *&rb) {
        box = new QCheckBox(caption, left);
        box->setObjectName(QLatin1String(chk));
        auto *row = new QWidget(left);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(18, 0, 0, 0);
        ra = new QRadioButton(ta, row);
        ra->setObjectName(QLatin1String(a));
        rb = new QRadioButton(tb, row);
        rb->setObjectName(QLatin1String(b));
        // The first choice starts checked, so each pair always has one button set; Filter reads
        // only the first button of the pair for the rest.
        ra->setChecked(true);
        auto *group = new QButtonGroup(row);
        group->addButton(ra);
        group->addButton(rb);
        h->addWidget(ra);
        h->addWidget(rb);
        h->addStretch(1);
        v->addWidget(box);
        v->addWidget(row);
        // Only the first radio's toggled is connected: in the exclusive group, switching to the
        // other one also unchecks the first, so one switch causes one reload, not two.
        connect(box, &QCheckBox::toggled, this, &TFrmDanJuGuanLiBase::StateBoxesChanged);
        connect(ra, &QRadioButton::toggled, this, [this](bool) { FilterChanged(); });
    };
    state("ChkSenHeZuangTai", QStringLiteral("审核状态"), "RBtnYiSenHe", QStringLiteral("已审核"), "RBtnWeiSenHe",
          QStringLiteral("未审核"), ChkSenHeZuangTai, RBtnYiSenHe, RBtnWeiSenHe);
    state("ChkZangKuanZuangTai", QStringLiteral("账款状态"), "RBtnYiJieQin", QStringLiteral("已结清"), "RBtnWeiJieQin",
          QStringLiteral("未结清"), ChkZangKuanZuangTai, RBtnYiJieQin, RBtnWeiJieQin);
    state("ChkDanJuZuangTai", QStringLiteral("单据状态"), "RBtnWeiZuoFei", QStringLiteral("未作废"), "RBtnYiZuoFei",
          QStringLiteral("已作废"), ChkDanJuZuangTai, RBtnWeiZuoFei, RBtnYiZuoFei);
    {
        // Only valid notes by default.
        const QSignalBlocker quiet(ChkDanJuZuangTai);
        // The blocker keeps StateBoxesChanged from running here, so no reload happens before the
        // first load; the void pair stays enabled to match its ticked box.
        ChkDanJuZuangTai->setChecked(true);
    }
    // The audit and settlement pairs start disabled because their tick-boxes start unticked.
    for (QRadioButton *r : {RBtnYiSenHe, RBtnWeiSenHe, RBtnYiJieQin, RBtnWeiJieQin})
        r->setEnabled(false);

    v->addWidget(BuildFilter(QStringLiteral("按客户查看"), true));
    v->addWidget(BuildFilter(QStringLiteral("按经手人查看"), false));

    auto *caption = new QLabel(QStringLiteral("按业务日期查看"), left);
    v->addWidget(caption);
    tvYeWuRiQi = new QTreeWidget(left);
    tvYeWuRiQi->setObjectName(QStringLiteral("tvYeWuRiQi"));
    tvYeWuRiQi->setHeaderHidden(true);
    v->addWidget(tvYeWuRiQi, 1);
    // Fires on every change of the current node; DateNodeChanged drops the calls made while the
    // tree is filled or changed from code.
    connect(tvYeWuRiQi, &QTreeWidget::currentItemChanged, this, &TFrmDanJuGuanLiBase::DateNodeChanged);
    return left;
}

// One builder serves both filters: customer picks the captions, the object names and which members
// receive the widgets.
QWidget *TFrmDanJuGuanLiBase::BuildFilter(const QString &caption, bool customer)
{
    auto *box = new QWidget(this);
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 4, 0, 0);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    auto *tick = new QCheckBox(caption, box);
    auto *change = new QToolButton(box);
    change->setText(QStringLiteral("更改"));
    // The choice is shown here; it is changed through the dialog only.
    auto *panel = new QWidget(box);
    auto *p = new QGridLayout(panel);
    p->setContentsMargins(18, 0, 0, 0);
    p->setHorizontalSpacing(4);
    p->setVerticalSpacing(2);
    auto *byName = new QRadioButton(customer ? QStringLiteral("名称") : QStringLiteral("姓名"), panel);
    auto *byCategory = new QRadioButton(QStringLiteral("分类"), panel);
    auto *name = new QLineEdit(panel);
    auto *path = new QLineEdit(panel);
    auto *sub = new QCheckBox(QStringLiteral("含子分类"), panel);
    auto *lbbh = new QLineEdit(panel);
    auto *quan = new QLineEdit(panel);
    // These two hold the category id and the id list of the dialog's choice; they are never shown
    // to the user.
    lbbh->hide();
    quan->hide();
    for (QWidget *w : {static_cast<QWidget *>(byName), static_cast<QWidget *>(byCategory), static_cast<QWidget *>(sub)}) {
        // The two radios and the sub-category box only display the choice: mouse clicks pass
        // through them and they take no focus, so only SetKeHuMianBan and SetJinSouRenMianBan
        // change them.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->setFocusPolicy(Qt::NoFocus);
    }
    name->setReadOnly(true);
    path->setReadOnly(true);
    p->addWidget(byName, 0, 0);
    p->addWidget(name, 0, 1);
    p->addWidget(byCategory, 1, 0);
    p->addWidget(path, 1, 1);
    p->addWidget(sub, 2, 1);
    g->addWidget(tick, 0, 0);
    g->addWidget(change, 0, 1);
    g->addWidget(panel, 1, 0, 1, 2);
    // The panel and the change button stay disabled until the tick-box is ticked; the MianBan
    // methods keep them in step with it.
    panel->setEnabled(false);
    change->setEnabled(false);
    if (customer) {
        tick->setObjectName(QStringLiteral("ChkKeHuMin"));
        change->setObjectName(QStringLiteral("btnKeHu"));
        byName->setObjectName(QStringLiteral("RBtnKeHuMinCen"));
        byCategory->setObjectName(QStringLiteral("RBtnKeHuFenLei"));
        name->setObjectName(QStringLiteral("EdtKeHuMin"));
        path->setObjectName(QStringLiteral("EdtKhLbPath"));
        sub->setObjectName(QStringLiteral("ChkKhZiFenLei"));
        lbbh->setObjectName(QStringLiteral("EdtKhLbbh"));
        quan->setObjectName(QStringLiteral("EdtKeHuFenLeiQuan"));
        ChkKeHuMin = tick;
        btnKeHu = change;
        pnlKeHu = panel;
        RBtnKeHuMinCen = byName;
        RBtnKeHuFenLei = byCategory;
        EdtKeHuMin = name;
        EdtKhLbPath = path;
        ChkKhZiFenLei = sub;
        EdtKhLbbh = lbbh;
        EdtKeHuFenLeiQuan = quan;
        // clicked, not toggled: it fires only on a user click, so the setChecked(false) in
        // CustomerTicked does not call CustomerTicked again.
        connect(tick, &QCheckBox::clicked, this, &TFrmDanJuGuanLiBase::CustomerTicked);
        connect(change, &QToolButton::clicked, this, [this] {
            // The filter reloads only when the dialog was confirmed; a cancel leaves fKeHu and the
            // list as they were.
            if (KeHuXuanZe())
                FilterChanged();
        });
    } else {
        tick->setObjectName(QStringLiteral("ChkJinSouRen"));
        change->setObjectName(QStringLiteral("btnJinSouRen"));
        byName->setObjectName(QStringLiteral("RBtnJinSouRenXm"));
        byCategory->setObjectName(QStringLiteral("RBtnJinSourenFl"));
        name->setObjectName(QStringLiteral("EdtJinSouRenXm"));
        path->setObjectName(QStringLiteral("EdtJinsouRenLbpath"));
        sub->setObjectName(QStringLiteral("ChkJinSouRenZfl"));
        lbbh->setObjectName(QStringLiteral("EdtJinSouRenLbbh"));
        quan->setObjectName(QStringLiteral("EdtJinSouRenFlq"));
        ChkJinSouRen = tick;
        btnJinSouRen = change;
        pnlJinSouRen = panel;
        RBtnJinSouRenXm = byName;
        RBtnJinSourenFl = byCategory;
        EdtJinSouRenXm = name;
        EdtJinsouRenLbpath = path;
        ChkJinSouRenZfl = sub;
        EdtJinSouRenLbbh = lbbh;
        EdtJinSouRenFlq = quan;
        connect(tick, &QCheckBox::clicked, this, &TFrmDanJuGuanLiBase::HandlerTicked);
        connect(change, &QToolButton::clicked, this, [this] {
            if (JinSouRenXuanZe())
                FilterChanged();
        });
    }
    byName->setChecked(true);
    return box;
}

// DuRuIniZhi, ColFile and ChuShiUi build their names and paths from sName, fIniFile and
// fConfigPath set here; IsSouCixianShi stays true until Timer1Timer has loaded the first page.
void TFrmDanJuGuanLiBase::ChuShiZhi()
{
    sName = Kind.ListSName;
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
    IsSouCixianShi = true;
}

QString TFrmDanJuGuanLiBase::ColFile(const char *suffix) const
{
    // Appends without adding a separator, so fConfigPath has to end with one: fConfigPath "cfg/",
    // sName "xs" and "_db1.db" give "cfg/xs_db1.db".
    return fConfigPath + sName + QLatin1String(suffix);
}

void TFrmDanJuGuanLiBase::showEvent(QShowEvent *event)
{
    // Read before the base call; settings are read and the first load started on the first show
    // only, and fLoaded also lets closeEvent save.
    const bool first = !fLoaded;
    TFrmBase::showEvent(event);
    if (!first)
        return;
    DuRuIniZhi();
    fLoaded = true;
    pnl3->ValueField()->setFocus();
    ChuShiUi();
    Timer1->start(2);
}

// Each grid gets the kind's default columns first, then the saved file overrides them, and only
// then are the grid columns built.
void TFrmDanJuGuanLiBase::DuRuIniZhi()
{
    Kind.HeaderColumns(Zbzd);
    Zbzd.SetFromFile(ColFile("_db1.db"));
    FillDbgrdCol(Zbzd, DbGrdEhZb, Kind.HeaderColumns);
    Kind.LineColumns(Cbzd);
    Cbzd.SetFromFile(ColFile("_db2.db"));
    FillDbgrdCol(Cbzd, DbGrdEhCb, Kind.LineColumns);
    fView->ReadSettings(sName, fIniFile);
}

void TFrmDanJuGuanLiBase::ChuShiUi()
{
    // The splitters know their room only once laid out.
    QTimer::singleShot(0, this, [this] {
        // A stored width out of range falls back to the minimum: in a 1024-wide window, 150 (below
        // 186) and 950 (above 1024 - 100 = 924) both give 186.
        int left = ReadIniInt(QStringLiteral("PnlLeftWidth"), sName, fIniFile, kPnlLeftDesigned);
        if (left < kPnlLeftMin || left > width() - 100)
            left = kPnlLeftMin;
        spl4->SetPaneSize(left);
        const int total = spl5->height();
        // If spl5 is 500 high the default is 250; a stored 30 (below 50) or 450 (above 500 - 100 =
        // 400) is replaced by 250.
        int lines = ReadIniInt(QStringLiteral("DbGrdCbHeight"), sName, fIniFile, total / 2);
        if (lines < 50 || lines > total - 100)
            lines = total / 2;
        spl5->SetPaneSize(lines);
    });
}

void TFrmDanJuGuanLiBase::Timer1Timer()
{
    // fTreeQuiet keeps DateNodeChanged silent while the tree is rebuilt and the root is picked.
    fTreeQuiet = true;
    const bool filled = FillLeft();
    if (filled && !tvYeWuRiQi->currentItem())
        tvYeWuRiQi->setCurrentItem(tvYeWuRiQi->topLevelItem(0));
    fTreeQuiet = false;
    if (!filled) {
        // The close is queued so it runs after this slot has returned, not from inside the timer's
        // handler.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // A large set shows its first page before its notes are counted, and says when it is busy.
    fList->SetCountInBackground(
        NotesAtLastStatistics(Dm1->SqlConZt()) >= fLargeListFrom, this, [this] { fView->ShowFigures(); },
        [this](bool busy) {
            if (busy)
                Panel1->ShowText(QStringLiteral("正在读取数据，请稍候……"));
            else
                Panel1->HideText();
        });
    // The condition must be set before the first load, because Load runs the query set here.
    SetSqlTiaoJian();
    if (!fView->Load()) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Cleared only after a successful load, so filter changes and commands from other windows are
    // ignored until the list holds its first page.
    IsSouCixianShi = false;
}

// Returns false only when the year range cannot be read; with no notes both values are null and
// NoteYearRange falls back using today's year.
bool TFrmDanJuGuanLiBase::FillLeft()
{
    QVector<TDataPacket> data;
    if (!Dm1->dmGetSj2({NoteYearRangeSql(Kind.HeaderView)}, data))
        return false;
    const TDataPacket &p = data[0];
    const bool hasRow = p.RecordCount() > 0;
    int first = 0, last = 0;
    NoteYearRange(hasRow ? p.Value(0, QStringLiteral("maxVar")) : QVariant(),
                    hasRow ? p.Value(0, QStringLiteral("MinVar")) : QVariant(), Clock::Today().year(), first, last);
    const bool quiet = fTreeQuiet;
    // The caller's quiet flag is saved and restored, so this works both inside Timer1Timer and on
    // its own.
    fTreeQuiet = true;
    // Clearing also removes any search-result node.
    tvYeWuRiQi->clear();
    auto *root = new QTreeWidgetItem(tvYeWuRiQi, {kRootText});
    root->setData(0, kYearRole, 0);
    root->setData(0, kMonthRole, 0);
    // Newest year first, so child(0) is the latest year and the last child is the earliest;
    // ExtendDateTree relies on this order.
    for (int y = last; y >= first; --y)
        root->addChild(yearNode(y));
    root->setExpanded(true);
    tvYeWuRiQi->setCurrentItem(root);
    fTreeQuiet = quiet;
    return true;
}

QTreeWidgetItem *TFrmDanJuGuanLiBase::SearchNode() const
{
    const int n = tvYeWuRiQi->topLevelItemCount();
    // Only the last top-level item can be the search node, and only when there is more than the
    // root.
    QTreeWidgetItem *last = n > 1 ? tvYeWuRiQi->topLevelItem(n - 1) : nullptr;
    return last && last->data(0, kSearchRole).toBool() ? last : nullptr;
}

bool TFrmDanJuGuanLiBase::Searching() const
{
    const QTreeWidgetItem *node = tvYeWuRiQi->currentItem();
    return node && node->data(0, kSearchRole).toBool();
}

void TFrmDanJuGuanLiBase::SelectQuietly(QTreeWidgetItem *node)
{
    const bool quiet = fTreeQuiet;
    fTreeQuiet = true;
    tvYeWuRiQi->setCurrentItem(node);
    fTreeQuiet = quiet;
}

// Root gives year 0 and month 0 (all dates), a year node gives that year with month 0, and a month
// node gives both; on the search node Year and Month keep the defaults of TNoteFilter.
TNoteFilter TFrmDanJuGuanLiBase::Filter() const
{
    TNoteFilter f;
    f.ShenHe = ChkSenHeZuangTai->isChecked();
    f.YiShenHe = RBtnYiSenHe->isChecked();
    f.ZangKuan = ChkZangKuanZuangTai->isChecked();
    f.YiJieQin = RBtnYiJieQin->isChecked();
    f.ZuoFei = ChkDanJuZuangTai->isChecked();
    f.YiZuoFei = RBtnYiZuoFei->isChecked();
    // The dialog's last choice is kept even when unticked; only checked follows the tick-box, so
    // ticking again starts from the same choice.
    f.KeHu = fKeHu;
    f.KeHu.checked = ChkKeHuMin->isChecked();
    f.JinSouRen = fJinSouRen;
    f.JinSouRen.checked = ChkJinSouRen->isChecked();
    if (const QTreeWidgetItem *node = tvYeWuRiQi->currentItem(); node && !node->data(0, kSearchRole).toBool()) {
        f.Year = node->data(0, kYearRole).toInt();
        f.Month = node->data(0, kMonthRole).toInt();
    }
    return f;
}

void TFrmDanJuGuanLiBase::SetSqlTiaoJian()
{
    // A filter query replaces any search result, so its node goes; if the node is current, the
    // root is first selected quietly so the delete does not trigger a reload.
    if (QTreeWidgetItem *search = SearchNode()) {
        const bool selected = tvYeWuRiQi->currentItem() == search;
        if (selected)
            SelectQuietly(tvYeWuRiQi->topLevelItem(0));
        delete search;
    }
    fSqlTiaoJian = NoteFilterWhere(Filter());
    fView->SetQuery(Kind.HeaderView, fSqlTiaoJian);
}

// Each pair of choices is usable only while its tick-box is ticked; the reload happens once, after
// all three pairs are set.
void TFrmDanJuGuanLiBase::StateBoxesChanged()
{
    RBtnYiSenHe->setEnabled(ChkSenHeZuangTai->isChecked());
    RBtnWeiSenHe->setEnabled(ChkSenHeZuangTai->isChecked());
    RBtnYiJieQin->setEnabled(ChkZangKuanZuangTai->isChecked());
    RBtnWeiJieQin->setEnabled(ChkZangKuanZuangTai->isChecked());
    RBtnWeiZuoFei->setEnabled(ChkDanJuZuangTai->isChecked());
    RBtnYiZuoFei->setEnabled(ChkDanJuZuangTai->isChecked());
    FilterChanged();
}

void TFrmDanJuGuanLiBase::FilterChanged()
{
    // Before the first load finishes, the condition is not rebuilt and nothing loads.
    if (IsSouCixianShi)
        return;
    SetSqlTiaoJian();
    fView->Load();
}

void TFrmDanJuGuanLiBase::DateNodeChanged()
{
    if (fTreeQuiet || IsSouCixianShi)
        return;
    FilterChanged();
}

// The partner list's dwmc field is picked from, with categories from wldwfl; fKeHu is replaced
// only when the dialog is confirmed.
bool TFrmDanJuGuanLiBase::KeHuXuanZe()
{
    if (!CaKanXuanZe(this, TRecordKind::Partner, QStringLiteral("dwmc"), QStringLiteral("wldwfl"), fKeHu))
        return false;
    SetKeHuMianBan();
    return true;
}

bool TFrmDanJuGuanLiBase::JinSouRenXuanZe()
{
    if (!CaKanXuanZe(this, TRecordKind::Employee, QStringLiteral("ygxm"), QStringLiteral("ygfl"), fJinSouRen))
        return false;
    SetJinSouRenMianBan();
    return true;
}

// Copies fKeHu into the display widgets; the panel and the change button follow the tick-box
// whether or not a choice was made.
void TFrmDanJuGuanLiBase::SetKeHuMianBan()
{
    (fKeHu.byName ? RBtnKeHuMinCen : RBtnKeHuFenLei)->setChecked(true);
    EdtKeHuMin->setText(fKeHu.name.text);
    EdtKhLbPath->setText(fKeHu.categoryPath);
    EdtKhLbbh->setText(fKeHu.categoryId);
    EdtKeHuFenLeiQuan->setText(fKeHu.categoryIds);
    ChkKhZiFenLei->setChecked(fKeHu.subCategories);
    pnlKeHu->setEnabled(ChkKeHuMin->isChecked());
    btnKeHu->setEnabled(ChkKeHuMin->isChecked());
}

void TFrmDanJuGuanLiBase::SetJinSouRenMianBan()
{
    (fJinSouRen.byName ? RBtnJinSouRenXm : RBtnJinSourenFl)->setChecked(true);
    EdtJinSouRenXm->setText(fJinSouRen.name.text);
    EdtJinsouRenLbpath->setText(fJinSouRen.categoryPath);
    EdtJinSouRenLbbh->setText(fJinSouRen.categoryId);
    EdtJinSouRenFlq->setText(fJinSouRen.categoryIds);
    ChkJinSouRenZfl->setChecked(fJinSouRen.subCategories);
    pnlJinSouRen->setEnabled(ChkJinSouRen->isChecked());
    btnJinSouRen->setEnabled(ChkJinSouRen->isChecked());
}

// Unticking goes straight to the panel and the reload: Filter sets checked to false, which drops
// the customer condition but keeps fKeHu.
void TFrmDanJuGuanLiBase::CustomerTicked(bool on)
{
    // Ticking asks for the customer; cancelling takes the tick away and changes nothing.
    if (on && !KeHuXuanZe()) {
        ChkKeHuMin->setChecked(false);
        return;
    }
    SetKeHuMianBan();
    FilterChanged();
}

void TFrmDanJuGuanLiBase::HandlerTicked(bool on)
{
    if (on && !JinSouRenXuanZe()) {
        ChkJinSouRen->setChecked(false);
        return;
    }
    SetJinSouRenMianBan();
    FilterChanged();
}

// When fView's search succeeds, a single search-result node is reused or appended and selected
// quietly, so DateNodeChanged does not reload the date filter over the result; then the result is
// loaded.
void TFrmDanJuGuanLiBase::Search()
{
    if (!fView->Search(Kind.HeaderView, &fSqlTiaoJian))
        return;
    QTreeWidgetItem *node = SearchNode();
    if (!node) {
        node = new QTreeWidgetItem(tvYeWuRiQi, {kSearchResultText});
        node->setData(0, kSearchRole, true);
    }
    SelectQuietly(node);
    fView->Load();
}

void TFrmDanJuGuanLiBase::LoadLines()
{
    const QString lsh = CurrentLsh();
    // A hidden or folded lines grid is skipped and LinePaneToggled catches up later; with no
    // current note the lines dataset is closed so no stale lines stay in view.
    if (lsh.isEmpty() || !DbGrdEhCb->isVisible() || !spl5->PaneShown()) {
        if (lsh.isEmpty())
            fCdsCb->Close();
        return;
    }
    QVector<TDataPacket> data;
    if (!Dm1->dmGetSj2({NoteLinesSql(Cbzd, Kind.LineView, lsh)}, data)) {
        // On a read error the old lines stay in the grid and only a notice is shown.
        ShowTiShi(QStringLiteral("取得单据详情时出错！"));
        return;
    }
    fCdsCb->LoadFromPacket(data[0]);
    Cbzd.FormatCds(*fCdsCb);
    SetHeJiRow();
}

void TFrmDanJuGuanLiBase::LinePaneToggled(bool shown)
{
    if (shown)
        LoadLines();
}

// Shows a notice when the list is empty; every action on one note checks this first.
bool TFrmDanJuGuanLiBase::HasRow()
{
    if (fList->HasRows())
        return true;
    ShowTiShi(QStringLiteral("当前没有可供操作的记录！"));
    return false;
}

QString TFrmDanJuGuanLiBase::CurrentLsh() const
{
    return fList->CurrentKey();
}

QString TFrmDanJuGuanLiBase::CurrentText(const QString &field) const
{
    const int row = fCdsZb->RecNo();
    const int f = fCdsZb->FieldIndex(field);
    // Empty when there is no current row or the field is not in the dataset; the text is the
    // field's display text, not its raw value.
    return row >= 0 && f >= 0 ? fCdsZb->DisplayText(row, f) : QString();
}

// position is the bit of the user's rights to test; the refusal names the note kind and the
// action.
bool TFrmDanJuGuanLiBase::Allowed(quint8 position, const QString &word)
{
    if (User.GetQuanXian(position))
        return true;
    ShowTiShi(QStringLiteral("当前用户没有“") + Kind.Title + word + QStringLiteral("”权限！"));
    return false;
}

// The lsh goes into Par2 only for a deletion; CtrlFormHandle is this window's handle.
TCommandInfo TFrmDanJuGuanLiBase::Command(int messageId, const QString &lsh) const
{
    TCommandInfo cmd;
    cmd.MessageID = messageId;
    cmd.Par1 = Kind.HeaderView;
    if (messageId == Msg::RecordsDeleted)
        cmd.Par2 = lsh;
    cmd.CtrlFormHandle = Handle();
    return cmd;
}

void TFrmDanJuGuanLiBase::ViewNote()
{
    if (!HasRow() || !fEditor)
        return;
    // Viewing needs no permission; it needs only a row and an editor class.
    OpenNoteEditor(fEditor, Kind.EditSName, this, djmView, CurrentLsh());
}

void TFrmDanJuGuanLiBase::PrintNote()
{
    // Printing does not check HasRow; with an empty list an empty lsh is passed.
    PrintDeliveryNote(this, {Kind.TemplateKind, Kind.PrintPermission, Kind.Title, Kind.HeaderView, Kind.LineView,
                             &Zbzd, &Cbzd},
                      fList->HasRows() ? CurrentLsh() : QString(), true);
}

void TFrmDanJuGuanLiBase::AddNote()
{
    if (!Allowed(Kind.AddPermission, QStringLiteral("添加")) || !fEditor)
        return;
    OpenNoteEditor(fEditor, Kind.EditSName, this, djmAdd);
}

void TFrmDanJuGuanLiBase::ModifyNote()
{
    if (!HasRow() || !Allowed(Kind.ChangePermission, QStringLiteral("修改")) || !fEditor)
        return;
    // A non-empty sh field marks the note as audited, and an audited note is refused editing here.
    if (!fCdsZb->Value(fCdsZb->RecNo(), QStringLiteral("sh")).toString().isEmpty()) {
        ShowTiShi(QStringLiteral("单据已审核，如需修改请先反审本单！"));
        return;
    }
    OpenNoteEditor(fEditor, Kind.EditSName, this, djmModify, CurrentLsh());
}

void TFrmDanJuGuanLiBase::VoidOrRestore(bool restore)
{
    const QString word = restore ? QStringLiteral("恢复") : QStringLiteral("作废");
    if (!HasRow() || !Allowed(restore ? Kind.RestorePermission : Kind.VoidPermission, word))
        return;
    const QString lsh = CurrentLsh();
    QString reason;
    // The list is not changed here; ExecuteCmd handles the RecordChanged command for this view,
    // which is the one sent along.
    if (dmDjZfHf(*Dm1, QStringList{NoteHeaderSql(Zbzd, Kind.HeaderView, lsh)}, restore, Command(Msg::RecordChanged, lsh),
                 Kind.HeaderTable, lsh, reason))
        ShowTiShi(QStringLiteral("单据") + word + QStringLiteral("成功！"));
    else
        ShowTiShi(QStringLiteral("单据") + word + QStringLiteral("失败！") + reason);
}

void TFrmDanJuGuanLiBase::DeleteNote()
{
    if (!HasRow() || !Allowed(Kind.DeletePermission, QStringLiteral("删除")))
        return;
    // Deletion asks for confirmation, after the row and permission checks.
    if (!ShowQueRen(QStringLiteral("此操作将彻底从数据库中删除本单据，不可恢复！！！")))
        return;
    const QString lsh = CurrentLsh();
    QString reason;
    if (dmDjSc(*Dm1, Command(Msg::RecordsDeleted, lsh), Kind.HeaderTable, lsh, reason))
        ShowTiShi(QStringLiteral("单据删除成功！"));
    else
        ShowTiShi(QStringLiteral("单据删除失败！") + reason);
}

void TFrmDanJuGuanLiBase::AuditOrUnaudit(bool audit)
{
    const QString word = audit ? QStringLiteral("审核") : QStringLiteral("反审");
    if (!HasRow() || !Allowed(audit ? Kind.AuditPermission : Kind.UnauditPermission, word))
        return;
    const QString lsh = CurrentLsh();
    QString reason;
    if (dmDjsh(*Dm1, QStringList{NoteHeaderSql(Zbzd, Kind.HeaderView, lsh)}, audit, Command(Msg::RecordChanged, lsh),
               Kind.HeaderTable, lsh, reason))
        ShowTiShi(QStringLiteral("单据") + word + QStringLiteral("成功！"));
    else
        ShowTiShi(QStringLiteral("单据") + word + QStringLiteral("失败！") + reason);
}

// The prompt shows the current receivable balance (ysye); NoteAmountInput checks the typed text
// against the system's amount decimal places and gives either the value or the message to show.
void TFrmDanJuGuanLiBase::ChangeAmount(bool discount)
{
    const QString word = discount ? QStringLiteral("优惠金额") : QStringLiteral("已收金额");
    const quint8 position = discount ? Kind.DiscountPermission : Kind.ReceivedPermission;
    if (!HasRow() || !Allowed(position, word + QStringLiteral("修改")))
        return;
    const QString lsh = CurrentLsh();
    QString typed;
    if (!InputDlg(QStringLiteral("当前单据应收余额为：") + CurrentText(QStringLiteral("ysye")) + QStringLiteral(" 请输入")
                      + word + QStringLiteral("！"),
                  typed))
        return;
    QString value, message;
    if (!NoteAmountInput(typed, XtszInfo.JinEXiaoSu, value, message)) {
        ShowTiShi(message);
        return;
    }
    const QString sql = discount ? NoteDiscountSql(Kind.HeaderTable, lsh, value)
                                 : NoteReceivedSql(Kind.HeaderTable, lsh, value);
    QString reason;
    if (Dm1->dmExcSql({sql}, QStringList{NoteHeaderSql(Zbzd, Kind.HeaderView, lsh)}, reason, Command(Msg::RecordChanged, lsh),
                      discount ? NoteOperation::Discount : NoteOperation::Received, {lsh}))
        ShowTiShi(QStringLiteral("修改") + word + QStringLiteral("成功！"));
    else
        ShowTiShi(QStringLiteral("修改") + word + QStringLiteral("失败！") + reason);
}

void TFrmDanJuGuanLiBase::BatchSettlement()
{
    // The operators' rights carry a box for it: an operator without it is refused like any other.
    if (!Allowed(Kind.BatchSettlePermission, QStringLiteral("批量结账")))
        return;
    // An empty UpdateSql means the user made no settlement choice, so nothing else runs.
    const TSettlementChoice choice = SettlementSql(this, Kind.HeaderTable);
    if (choice.UpdateSql.isEmpty())
        return;
    // Read first what the settlement will touch, so the user learns what happened to each number.
    QVector<TDataPacket> state;
    if (!Dm1->dmGetSj2({choice.StateSql}, state))
        return;
    // With nothing to settle the update is skipped, but the result text is still shown, with a
    // count of 0.
    const int settled = SettlementCount(state[0]);
    QString reason;
    if (settled > 0
        && !Dm1->dmExcSql({choice.UpdateSql}, std::nullopt, reason, Command(Msg::SettlementDone, QString()),
                          NoteOperation::BatchSettlement, {}, choice.KeysSql)) {
        ShowTiShi(QStringLiteral("批量结账失败！错误：") + reason);
        return;
    }
    ShowTiShi(choice.ByNumbers ? SettlementResultText(settled, choice.Numbers, &state[0])
                               : SettlementResultText(settled));
}

void TFrmDanJuGuanLiBase::HeaderColumns()
{
    // The grid's current order and widths are copied into Zbzd first, so the dialog starts from
    // what the user sees; on cancel the grid is left as it is.
    SetColSortandWidthFromDbGrd(Zbzd, DbGrdEhZb);
    if (!ColInfoSet(this, Zbzd, Xs))
        return;
    FillDbgrdCol(Zbzd, DbGrdEhZb, Kind.HeaderColumns);
    SetSortMarks(DbGrdEhZb, Zbzd);
}

void TFrmDanJuGuanLiBase::LineColumns()
{
    SetColSortandWidthFromDbGrd(Cbzd, DbGrdEhCb);
    if (!ColInfoSet(this, Cbzd, Xs))
        return;
    FillDbgrdCol(Cbzd, DbGrdEhCb, Kind.LineColumns);
    // The lines' total row is refreshed only when the lines dataset is open.
    if (fCdsCb->Active())
        SetHeJiRow();
}

void TFrmDanJuGuanLiBase::ExecuteCmd(const TCommandInfo &cmd)
{
    // The saved-settings message reaches every window, whatever its view and whether or not it has
    // loaded.
    if (cmd.MessageID == Msg::XtszSaved) {
        SettingsChanged();
        return;
    }
    // Any other command counts only if Par1 names this kind's header view and the first load has
    // finished.
    if (!sameName(cmd.Par1, Kind.HeaderView) || IsSouCixianShi)
        return;
    switch (cmd.MessageID) {
    case Msg::RecordAdded:
        NoteAdded(cmd);
        break;
    case Msg::RecordChanged:
        NoteChanged(cmd);
        break;
    case Msg::RecordsDeleted:
        NoteDeleted(cmd);
        break;
    case Msg::SettlementDone:
        SettlementDone();
        break;
    case Msg::RecordsImported:
        // Opening balances brought in with the partners: Par2 is their year.
        ExtendDateTree(cmd.Par2.toInt());
        // Imported records can touch any page, so the whole current page is reloaded.
        SettlementDone();
        break;
    default:
        break;
    }
}

namespace {

// Gives 0 when the command carries no row or no valid ywrq date; ExtendDateTree ignores a year of
// 0.
int noteYear(const TCommandInfo &cmd)
{
    if (cmd.NeiRon.isEmpty() || cmd.NeiRon[0].RecordCount() == 0)
        return 0;
    const QDate d = cmd.NeiRon[0].Value(0, QStringLiteral("ywrq")).toDate();
    return d.isValid() ? d.year() : 0;
}

} // namespace

void TFrmDanJuGuanLiBase::NoteAdded(const TCommandInfo &cmd)
{
    // A search result is the answer to one question: new notes do not join it.
    if (Searching())
        return;
    const QString before = CurrentLsh();
    // fQuiet stops CursorMoved from loading lines while AddRow moves the cursor; the lines are
    // loaded once below, only if the current note has changed.
    fQuiet = true;
    // MeetsFilter decides whether the new note belongs in this list at all.
    const bool added = fList->AddRow(cmd, Handle(), [this](const TDataPacket &row) { return MeetsFilter(row); });
    fQuiet = false;
    if (!added)
        return;
    if (CurrentLsh() != before)
        LoadLines();
    ExtendDateTree(noteYear(cmd));
    fView->ShowFigures();
}

bool TFrmDanJuGuanLiBase::MeetsFilter(const TDataPacket &row) const
{
    // With no condition, every note belongs.
    if (fSqlTiaoJian.trimmed().isEmpty())
        return true;
    // The list's own condition decides, asked of the database for this one note: the same words
    // as the page query, so a note joins exactly the lists a reload would show it in.
    QVector<TDataPacket> found;
    // The condition is placed right after the view name and " and lsh = …" is appended to it, so
    // it has to be a where clause; a failing query counts as not belonging.
    const QString sql = QStringLiteral("select count(*) from ") + Kind.HeaderView + u' ' + fSqlTiaoJian + QStringLiteral(" and lsh = ")
                        + QuotedStr(row.Value(0, kLsh).toString());
    return Dm1->dmGetSj2({sql}, found) && found[0].RecordCount() > 0 && found[0].Rows()[0][0].toInt() > 0;
}

void TFrmDanJuGuanLiBase::NoteChanged(const TCommandInfo &cmd)
{
    if (Searching())
        return;
    const QString before = CurrentLsh();
    fQuiet = true;
    const bool changed = fList->ChangeRow(cmd, Handle());
    fQuiet = false;
    if (!changed)
        return;
    // Its own change shows the note's lines; another window's change to the note shown renews them.
    const QString changedLsh = cmd.NeiRon.value(0).Value(0, kLsh).toString();
    // The lines are loaded again when the current note has moved, or when the changed note is the
    // one now shown.
    if (CurrentLsh() != before || CurrentLsh() == changedLsh)
        LoadLines();
    ExtendDateTree(noteYear(cmd));
    fView->ShowFigures();
}

// Unlike the add and change handlers, this one does not check Searching, so a deleted note also
// leaves a search result.
void TFrmDanJuGuanLiBase::NoteDeleted(const TCommandInfo &cmd)
{
    const QString before = CurrentLsh();
    fQuiet = true;
    const bool dropped = fList->DropRow(cmd, Handle());
    fQuiet = false;
    if (!dropped)
        return;
    if (CurrentLsh() != before)
        LoadLines();
    fView->ShowFigures();
}

void TFrmDanJuGuanLiBase::SettlementDone()
{
    if (Searching())
        return;
    const QString current = CurrentLsh();
    fQuiet = true;
    // The current page is reloaded as a whole and the previous note is found again by lsh; fQuiet
    // covers both steps so the lines load only once, in ShowPage.
    const bool loaded = fList->Load();
    if (loaded && !current.isEmpty())
        fCdsZb->Locate(kLsh, current);
    fQuiet = false;
    fView->ShowPage(loaded);
}

// After the system settings are saved, the column layouts are read back from the grids and the
// decimal places of both datasets are refreshed.
void TFrmDanJuGuanLiBase::SettingsChanged()
{
    SetColSortandWidthFromDbGrd(Zbzd, DbGrdEhZb);
    RefreshDecimalPlaces(Zbzd, Kind.HeaderColumns, *fCdsZb);
    SetColSortandWidthFromDbGrd(Cbzd, DbGrdEhCb);
    RefreshDecimalPlaces(Cbzd, Kind.LineColumns, *fCdsCb);
}

void TFrmDanJuGuanLiBase::ExtendDateTree(int year)
{
    QTreeWidgetItem *root = tvYeWuRiQi->topLevelItem(0);
    // Nothing happens for year 0 or when the tree has no year nodes.
    if (year == 0 || !root || root->childCount() == 0)
        return;
    const int latest = root->child(0)->data(0, kYearRole).toInt();
    const int earliest = root->child(root->childCount() - 1)->data(0, kYearRole).toInt();
    const TYearNodes add = NoteYearNodes(latest, earliest, year);
    const bool quiet = fTreeQuiet;
    fTreeQuiet = true;
    // NoteYearNodes returns the years to add before the newest and after the oldest; inserting
    // Before[i] at index i keeps their order at the top, so child(0) stays the latest.
    for (int i = 0; i < add.Before.size(); ++i)
        root->insertChild(i, yearNode(add.Before[i]));
    for (int y : add.After)
        root->addChild(yearNode(y));
    fTreeQuiet = quiet;
}

void TFrmDanJuGuanLiBase::closeEvent(QCloseEvent *event)
{
    TFrmBase::closeEvent(event);
    // Nothing is saved if the close was refused or the first show never read the settings.
    if (!event->isAccepted() || !fLoaded)
        return;
    QString reason;
    SetColSortandWidthFromDbGrd(Zbzd, DbGrdEhZb);
    // The lines file is saved only if the header file saved, and the lines height only while that
    // pane is shown.
    bool ok = Zbzd.SaveToFile(ColFile("_db1.db"), &reason);
    if (ok) {
        SetColSortandWidthFromDbGrd(Cbzd, DbGrdEhCb);
        ok = Cbzd.SaveToFile(ColFile("_db2.db"), &reason);
        if (spl5->PaneShown())
            WriteIniInt(QStringLiteral("DbGrdCbHeight"), sName, spl5->PaneSize(), fIniFile);
    }
    // The left width and fView's settings are written even when a column file failed.
    WriteIniInt(QStringLiteral("PnlLeftWidth"), sName, spl4->PaneSize(), fIniFile);
    fView->WriteSettings(sName, fIniFile);
    if (!ok) {
        ShowTiShi(QStringLiteral("窗口关闭时出错，请将此错误报告给我们。错误号：") + QString::number(ErrCloseSettings));
        WriteErrLog(reason, AppInfo.LogFile, ErrCloseSettingsLog);
    }
}
