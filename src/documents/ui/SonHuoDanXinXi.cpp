/*
 * Builds and drives the delivery-note editor: header fields for the customer, consignee and
 * carrier, a line grid StrGrd1 whose columns come from Cbzd, and a footer of amounts. Line values
 * travel from grid cells through RowCells into RecalcRow and SumAmounts. On save they pass through
 * NoteFromEntry, KeepHiddenFields and CheckNote into a DeliveryNote, and ShowNote runs the other
 * way. fLie holds the positions of the known line fields among fGridCols and is rebuilt by
 * BuildGridColumns whenever the columns change, because the handlers index cells with it. fReady
 * is set at the first showing and gates settings reloads and the ini writes on close.
 */
#include "documents/ui/SonHuoDanXinXi.h"

#include "documents/ui/PriceHistoryPanel.h"

#include "columns/ui/ColInfoSet.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "platform/WindowFactories.h"
#include "platform/ColsGrid.h"
#include "platform/DateEdit.h"
#include "platform/FormParts.h"
#include "platform/MyStringGrid.h"
#include "platform/WidgetText.h"
#include "data/User.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ini keys, read and written under sName in fIniFile: ChuShiUi and showEvent read them, and
// closeEvent writes them back.
const QString kRowCount = QStringLiteral("StrGrd1RowCount");
const QString kWldw = QStringLiteral("ChkWldwChecked");
const QString kCarrierShownKey = QStringLiteral("ChkWuLiuXinxiChecked");
const QString kAutoPriceKey = QStringLiteral("CbbziDonDanJiaIndex");
// Example: a stored 8 gives 7 grid rows, and closeEvent writes rowCount + 1, so 8, back.
constexpr int kDefaultRowCount = 8; // with the title row
constexpr int kOwnEnterTag = 50;

// What the line columns hold (characters), so a cell never takes more than it can save.
int lineFieldLength(const QString &field)
{
    // The field name is compared in lower case, so it may arrive in any case; every other field
    // gives 0.
    const QString f = field.toLower();
    if (f == QLatin1String("spmc") || f == QLatin1String("xhgg") || f == QLatin1String("bz"))
        return 100;
    if (f == QLatin1String("dw"))
        return 20;
    return 0;
}

bool isEnter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

bool isLookupKey(const QKeyEvent *e)
{
    // F4 or Alt+Down, the keys that also drop down a combo box's list.
    return e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier));
}

QString text(const QLineEdit *e)
{
    return e->text();
}

} // namespace

TFrmSonHuoDanXinXi::TFrmSonHuoDanXinXi(QWidget *parent)
    : TFrmDanJuXinXiBase(DeliveryNoteKind(), parent)
{
    setObjectName(QStringLiteral("FrmSonHuoDanXinXi"));
    setMinimumSize(864, 500);

    auto *v = new QVBoxLayout(pnl3);
    v->setContentsMargins(8, 6, 8, 2);
    v->setSpacing(4);
    // A maxLength of 0 or less keeps QLineEdit's default limit.
    const auto edit = [this](const char *name, int maxLength, QWidget *parent) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    const auto pick = [](const char *name, QWidget *parent) {
        auto *b = new QPushButton(QStringLiteral(">>"), parent);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(32);
        // A mouse helper: the keyboard opens the look-up with F4 (or Enter in an empty field).
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(QStringLiteral("选择（F4）"));
        return b;
    };
    const auto withButton = [](QLineEdit *e, QPushButton *b, QWidget *parent) {
        auto *w = new QWidget(parent);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(e, 1);
        h->addWidget(b);
        return w;
    };
    const auto label = [](const QString &t, QWidget *parent) {
        auto *l = new QLabel(t, parent);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    // Customer group: number, date, handler, customer, order number; the second row the consignee.
    auto *grp2 = new QGroupBox(pnl3);
    grp2->setObjectName(QStringLiteral("grp2"));
    auto *g = new QGridLayout(grp2);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    EdtDjbh = edit("EdtDjbh", 21, grp2);
    fDjBhEdt = EdtDjbh;
    dtpYeWuRiQi = new TDateEdit(grp2);
    dtpYeWuRiQi->setObjectName(QStringLiteral("dtpYeWuRiQi"));
    dtpYeWuRiQi->setCalendarPopup(true);
    dtpYeWuRiQi->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EdtJinSouRen = edit("EdtJinSouRen", 20, grp2);
    // The field is read-only but still receives key presses, so the event filter can open the
    // employee look-up on F4 or Enter.
    EdtJinSouRen->setReadOnly(true);
    btn5 = pick("btn5", grp2);
    EdtKeHuMin = edit("EdtKeHuMin", 100, grp2);
    btn6 = pick("btn6", grp2);
    EdtDdh1 = edit("EdtDdh1", 50, grp2);
    chkWldw = new QCheckBox(QStringLiteral("更多信息"), grp2);
    chkWldw->setObjectName(QStringLiteral("chkWldw"));
    g->addWidget(label(QStringLiteral("单据编号"), grp2), 0, 0);
    g->addWidget(EdtDjbh, 0, 1);
    g->addWidget(label(QStringLiteral("业务日期"), grp2), 0, 2);
    g->addWidget(dtpYeWuRiQi, 0, 3);
    g->addWidget(label(QStringLiteral("经手人"), grp2), 0, 4);
    g->addWidget(withButton(EdtJinSouRen, btn5, grp2), 0, 5);
    g->addWidget(label(QStringLiteral("客户名称"), grp2), 1, 0);
    g->addWidget(withButton(EdtKeHuMin, btn6, grp2), 1, 1, 1, 3);
    g->addWidget(label(QStringLiteral("订单号"), grp2), 1, 4);
    g->addWidget(EdtDdh1, 1, 5);
    g->addWidget(chkWldw, 1, 6);
    // The consignee row, shown or hidden as a whole by ApplyWldw.
    fWldwRow = new QWidget(grp2);
    auto *r2 = new QHBoxLayout(fWldwRow);
    r2->setContentsMargins(0, 0, 0, 0);
    EdtDfdz1 = edit("EdtDfdz1", 100, fWldwRow);
    EdtDflxr1 = edit("EdtDflxr1", 50, fWldwRow);
    EdtDfdh1 = edit("EdtDfdh1", 50, fWldwRow);
    r2->addWidget(label(QStringLiteral("收货地址"), fWldwRow));
    r2->addWidget(EdtDfdz1, 3);
    r2->addWidget(label(QStringLiteral("收货人"), fWldwRow));
    r2->addWidget(EdtDflxr1, 1);
    r2->addWidget(label(QStringLiteral("收货电话"), fWldwRow));
    r2->addWidget(EdtDfdh1, 1);
    // It spans all seven grid columns under the two rows above.
    g->addWidget(fWldwRow, 2, 0, 1, 7);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 2);
    v->addWidget(grp2);

    ChkWuLiuXinXi = new QCheckBox(QStringLiteral("使用物流信息"), pnl3);
    ChkWuLiuXinXi->setObjectName(QStringLiteral("ChkWuLiuXinXi"));
    v->addWidget(ChkWuLiuXinXi);
    grp3 = new QGroupBox(pnl3);
    grp3->setObjectName(QStringLiteral("grp3"));
    auto *l3 = new QHBoxLayout(grp3);
    l3->setContentsMargins(6, 4, 6, 4);
    EdtCenYunDanWei = edit("EdtCenYunDanWei", 100, grp3);
    btn7 = pick("btn7", grp3);
    EdtCenYunRen = edit("EdtCenYunRen", 50, grp3);
    EdtCenYunDianHua = edit("EdtCenYunDianHua", 50, grp3);
    EdtYunDanHao = edit("EdtYunDanHao", 50, grp3);
    l3->addWidget(label(QStringLiteral("承运单位"), grp3));
    l3->addWidget(withButton(EdtCenYunDanWei, btn7, grp3), 3);
    l3->addWidget(label(QStringLiteral("承运人"), grp3));
    l3->addWidget(EdtCenYunRen, 1);
    l3->addWidget(label(QStringLiteral("承运电话"), grp3));
    l3->addWidget(EdtCenYunDianHua, 1);
    l3->addWidget(label(QStringLiteral("运单号"), grp3));
    l3->addWidget(EdtYunDanHao, 1);
    v->addWidget(grp3);

    // The line grid, its column button above its right end.
    auto *gridBar = new QHBoxLayout;
    gridBar->setContentsMargins(0, 0, 0, 0);
    gridBar->addWidget(new QLabel(QStringLiteral("商品明细（Enter 下一格，F4 选择商品，F6 历史价格，右键 删除/追加行）"), pnl3), 1);
    btn8 = new QPushButton(QStringLiteral(">>"), pnl3);
    btn8->setObjectName(QStringLiteral("btn8"));
    btn8->setFixedWidth(32);
    btn8->setFocusPolicy(Qt::NoFocus);
    btn8->setToolTip(QStringLiteral("表格列设置"));
    gridBar->addWidget(btn8);
    v->addLayout(gridBar);
    StrGrd1 = new TMyStringGrid(pnl3);
    StrGrd1->setObjectName(QStringLiteral("StrGrd1"));
    StrGrd1->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(StrGrd1, 1);

    // Amounts.
    auto *foot = new QGridLayout;
    foot->setHorizontalSpacing(6);
    foot->setVerticalSpacing(4);
    EdtYuSuFeiYon = edit("EdtYuSuFeiYon", 0, pnl3);
    EdtFaPiaoHaoMa = edit("EdtFaPiaoHaoMa", 50, pnl3);
    EdtBeiZu = edit("EdtBeiZu", 200, pnl3);
    EdtDanJuJinE = edit("EdtDanJuJinE", 0, pnl3);
    EdtYouHuiJinE = edit("EdtYouHuiJinE", 0, pnl3);
    EdtYinSouJinE = edit("EdtYinSouJinE", 0, pnl3);
    EdtYiSouJinE = edit("EdtYiSouJinE", 0, pnl3);
    // The note total and the receivable come from UpdateTotals and are never typed. ClickFocus
    // keeps them out of the Tab chain but still lets them be clicked into.
    EdtDanJuJinE->setReadOnly(true);
    EdtYinSouJinE->setReadOnly(true);
    EdtDanJuJinE->setFocusPolicy(Qt::ClickFocus);
    EdtYinSouJinE->setFocusPolicy(Qt::ClickFocus);
    // Numeric entry for the five amounts; ReformatAmount later rewrites the editable ones in the
    // amount places.
    for (QLineEdit *e : {EdtYuSuFeiYon, EdtDanJuJinE, EdtYouHuiJinE, EdtYinSouJinE, EdtYiSouJinE}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setValidator(new TNumberValidator(e));
    }
    foot->addWidget(label(QStringLiteral("运费"), pnl3), 0, 0);
    foot->addWidget(EdtYuSuFeiYon, 0, 1);
    foot->addWidget(label(QStringLiteral("发票号码"), pnl3), 0, 2);
    foot->addWidget(EdtFaPiaoHaoMa, 0, 3);
    foot->addWidget(label(QStringLiteral("备注"), pnl3), 0, 4);
    foot->addWidget(EdtBeiZu, 0, 5, 1, 3);
    foot->addWidget(label(QStringLiteral("单据金额"), pnl3), 1, 0);
    foot->addWidget(EdtDanJuJinE, 1, 1);
    foot->addWidget(label(QStringLiteral("优惠金额"), pnl3), 1, 2);
    foot->addWidget(EdtYouHuiJinE, 1, 3);
    foot->addWidget(label(QStringLiteral("应收金额"), pnl3), 1, 4);
    foot->addWidget(EdtYinSouJinE, 1, 5);
    foot->addWidget(label(QStringLiteral("已收金额"), pnl3), 1, 6);
    foot->addWidget(EdtYiSouJinE, 1, 7);
    for (int c : {1, 3, 5, 7})
        foot->setColumnStretch(c, 1);
    v->addLayout(foot);

    // "自动填入单价" first in the bottom bar.
    auto *grpDanJia = new QGroupBox(QStringLiteral("自动填入单价"), pnl2);
    grpDanJia->setObjectName(QStringLiteral("grpZiDonDanJia"));
    auto *dj = new QHBoxLayout(grpDanJia);
    dj->setContentsMargins(6, 2, 6, 2);
    cbbZiDonDanJia = new QComboBox(grpDanJia);
    cbbZiDonDanJia->setObjectName(QStringLiteral("cbbZiDonDanJia"));
    // The chosen index is what PriceFill receives and what the ini keeps under kAutoPriceKey.
    cbbZiDonDanJia->addItems(kAutoPriceItems);
    cbbZiDonDanJia->setToolTip(QStringLiteral("从商品资料中选择相关商品时，才会自动填入单价，手写不会自动填入单价"));
    dj->addWidget(cbbZiDonDanJia);
    // Index 0 puts the group before whatever fBottom already holds.
    fBottom->insertWidget(0, grpDanJia);

    // Enter and Tab walk the fields a note is typed into; the switches of what is shown come after.
    QWidget *order[] = {EdtDjbh,         dtpYeWuRiQi,      EdtJinSouRen,   EdtKeHuMin,   EdtDdh1,
                        EdtDfdz1,        EdtDflxr1,        EdtDfdh1,       EdtCenYunDanWei, EdtCenYunRen,
                        EdtCenYunDianHua, EdtYunDanHao,    StrGrd1,        EdtYuSuFeiYon, EdtFaPiaoHaoMa,
                        EdtBeiZu,        EdtYouHuiJinE,    EdtYiSouJinE,   chkWldw,      ChkWuLiuXinXi,
                        cbbZiDonDanJia};
    // Each widget is chained to the next. The two read-only totals are not in the list, so only
    // the mouse reaches them.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    N1 = pm1->addAction(QStringLiteral("删除当前行"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = pm1->addAction(QStringLiteral("追加一行"));
    N2->setObjectName(QStringLiteral("N2"));
    actPriceHistory = new QAction(QStringLiteral("历史价格"), this);
    actPriceHistory->setObjectName(QStringLiteral("actPriceHistory"));
    // F6 fires only while the grid or its cell editor has the focus; the same action also sits in
    // the context menu.
    actPriceHistory->setShortcut(Qt::Key_F6);
    actPriceHistory->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    StrGrd1->addAction(actPriceHistory);
    pm1->addSeparator();
    pm1->addAction(actPriceHistory);
    // The shortcut and the menu both open the price history for the current row.
    connect(actPriceHistory, &QAction::triggered, this, [this] { ShowPriceHistory(StrGrd1->currentRow()); });
    connect(N1, &QAction::triggered, this, &TFrmSonHuoDanXinXi::DeleteRow);
    connect(N2, &QAction::triggered, this, &TFrmSonHuoDanXinXi::AppendRow);
    // The menu opens at the click, mapped from viewport to global coordinates.
    connect(StrGrd1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pm1->popup(StrGrd1->viewport()->mapToGlobal(pos)); });

    // Controls that handle Enter themselves.
    for (QWidget *w : {static_cast<QWidget *>(EdtJinSouRen), static_cast<QWidget *>(EdtKeHuMin),
                       static_cast<QWidget *>(EdtCenYunDanWei), static_cast<QWidget *>(StrGrd1)})
        w->setProperty("tag", kOwnEnterTag);
    // Three look-up fields (F4, Alt+Down, Enter) and three amount fields (reformatted when they
    // lose the focus) pass through eventFilter.
    for (QLineEdit *e : {EdtJinSouRen, EdtKeHuMin, EdtCenYunDanWei, EdtYuSuFeiYon, EdtYouHuiJinE, EdtYiSouJinE})
        e->installEventFilter(this);

    connect(btn5, &QPushButton::clicked, this, &TFrmSonHuoDanXinXi::PickHandler);
    connect(btn6, &QPushButton::clicked, this, &TFrmSonHuoDanXinXi::PickCustomer);
    connect(btn7, &QPushButton::clicked, this, &TFrmSonHuoDanXinXi::PickCarrier);
    connect(btn8, &QPushButton::clicked, this, &TFrmSonHuoDanXinXi::ColumnSettings);
    connect(chkWldw, &QCheckBox::toggled, this, &TFrmSonHuoDanXinXi::ApplyWldw);
    connect(ChkWuLiuXinXi, &QCheckBox::toggled, this, &TFrmSonHuoDanXinXi::ApplyCarrierShown);

    // Grid column 0 sits before the line columns, so grid column c is line column c - 1 in fLie
    // and fGridCols. The ellipsis button always shows in the SpMc and XhGg columns, and in the
    // DanJia column once the row's SpMc cell has text.
    StrGrd1->OnGetEditStyle = [this](int col, int row, TEditStyle &style) {
        if (col - 1 == fLie.SpMc || col - 1 == fLie.XhGg)
            style = esEllipsis;
        else if (col - 1 == fLie.DanJia && !Cell(RowCells(row), fLie.SpMc).trimmed().isEmpty())
            style = esEllipsis;
    };
    StrGrd1->OnGetCellHint = [this](int col, int) {
        return col - 1 == fLie.DanJia ? QStringLiteral("历史价格（F6）") : QString();
    };
    // The DanJia button opens the price history; the button in any other column opens the product
    // look-up.
    StrGrd1->OnEditButtonClick = [this](TMyStringGrid *, int col, int row) {
        if (col - 1 == fLie.DanJia)
            ShowPriceHistory(row);
        else
            PickProduct(row, col);
    };
    connect(StrGrd1, &TMyStringGrid::EnterPressed, this, &TFrmSonHuoDanXinXi::GridEnter);
    // Moving between cells trims and recalculates the cell that was left.
    connect(StrGrd1, &TMyStringGrid::CurrentCellMoved, this,
            [this](int, int, int previousRow, int previousCol) { CellLeave(previousRow, previousCol); });
    // Gaining and losing the focus count as leaving the current cell too.
    fFocusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // The cell editor is a child of the grid, so moving the focus between the grid and its
        // editor is not a leave. Example: Tab from an edited cell to EdtYuSuFeiYon trims that
        // cell, then recalculates its row and the totals.
        const auto inGrid = [this](QWidget *w) { return w && (w == StrGrd1 || StrGrd1->isAncestorOf(w)); };
        if (inGrid(old) != inGrid(now))
            CellLeave(StrGrd1->currentRow(), StrGrd1->currentColumn());
    });
}

// The focus lambda reads StrGrd1, so it is cut here, before the widgets are torn down.
TFrmSonHuoDanXinXi::~TFrmSonHuoDanXinXi()
{
    // The grid goes before this object stops receiving signals.
    disconnect(fFocusWatch);
}

bool TFrmSonHuoDanXinXi::ChuShiUi()
{
    int rows = ReadIniInt(kRowCount, sName, fIniFile, kDefaultRowCount);
    // A stored count under 2 would leave no grid row, so the default is used instead.
    if (rows < 2)
        rows = kDefaultRowCount;
    StrGrd1->SetRowCount(rows - 1);
    // The columns come before everything below, which recalculates through fLie.
    BuildGridColumns();
    chkWldw->setChecked(ReadIniBool(kWldw, sName, fIniFile, false));
    ChkWuLiuXinXi->setChecked(ReadIniBool(kCarrierShownKey, sName, fIniFile, false));
    // ApplyWldw and ApplyCarrierShown are called directly because setChecked emits toggled only on
    // a change. A stored false on an unchecked box would otherwise never apply the visibility.
    ApplyWldw();
    ApplyCarrierShown();
    // A new note starts today, with amounts at zero, the current user as handler and the customer
    // field focused.
    dtpYeWuRiQi->setDate(Clock::Today());
    ClearAmounts();
    UpdateTotals();
    EdtKeHuMin->setFocus();
    EdtJinSouRen->setText(User.Name);
    return true;
}

void TFrmSonHuoDanXinXi::showEvent(QShowEvent *event)
{
    // Whether this is the first showing is decided before the base handler runs; the work below
    // happens once.
    const bool first = !fReady;
    TFrmDanJuXinXiBase::showEvent(event);
    if (!first)
        return;
    fReady = true;
    // The stored price-fill choice is applied once. A negative index, or one at or past the item
    // count, falls back to zddjPreset.
    const int choice = ReadIniInt(kAutoPriceKey, sName, fIniFile, zddjPreset);
    cbbZiDonDanJia->setCurrentIndex(choice >= 0 && choice < cbbZiDonDanJia->count() ? choice : int(zddjPreset));
}

void TFrmSonHuoDanXinXi::BuildGridColumns()
{
    // The grid's columns come from Cbzd, and fGridCols and fLie are derived from it again, so
    // every column change must pass through here.
    FillStrGrdCol(Cbzd, StrGrd1);
    fGridCols = StrGrdColumns(Cbzd);
    fLie = FindLineColumns(fGridCols);
    StrGrd1->horizontalHeader()->setStretchLastSection(false);
    // Grid columns past the end of fGridCols get editable, centred, non-numeric cells with a
    // length of 0.
    for (int c = 1; c < StrGrd1->columnCount(); ++c) {
        const bool known = c - 1 < fGridCols.size();
        const TColInfo_yq info = known ? fGridCols[c - 1] : TColInfo_yq();
        StrGrd1->SetColumnReadOnly(c, known && info.SFZD);
        StrGrd1->SetColumnAlignment(c, known ? ToAlignment(info.Dqfs) : Qt::AlignHCenter);
        StrGrd1->SetColumnNumeric(c, known && info.Sjlx != sjlxWb);
        StrGrd1->SetColumnMaxLength(c, known ? lineFieldLength(info.DbZdm) : 0);
    }
}

// Gives one text per fGridCols entry, read from grid column 1 onwards; grid columns beyond
// fGridCols are not read.
TLineRow TFrmSonHuoDanXinXi::RowCells(int row) const
{
    TLineRow cells;
    for (int i = 0; i < fGridCols.size(); ++i)
        cells << StrGrd1->Cells(i + 1, row);
    return cells;
}

// Includes every grid row, empty ones too; NoteFromEntry reports through lineRows which grid row
// each note line came from.
QVector<TLineRow> TFrmSonHuoDanXinXi::AllRows() const
{
    QVector<TLineRow> rows;
    rows.reserve(StrGrd1->rowCount());
    for (int r = 0; r < StrGrd1->rowCount(); ++r)
        rows << RowCells(r);
    return rows;
}

// Takes the raw texts as the fields hold them, hidden consignee and carrier fields included;
// BeforeSaveCheck formats the amounts before calling this.
TNoteHeader TFrmSonHuoDanXinXi::Header() const
{
    TNoteHeader zb;
    zb.Djbh = text(EdtDjbh);
    zb.Ddh = text(EdtDdh1);
    zb.Khmc = text(EdtKeHuMin);
    zb.Shr = text(EdtDflxr1);
    zb.Shdh = text(EdtDfdh1);
    zb.Shdz = text(EdtDfdz1);
    zb.Jsr = text(EdtJinSouRen);
    zb.Cydw = text(EdtCenYunDanWei);
    zb.Cyr = text(EdtCenYunRen);
    zb.Cydh = text(EdtCenYunDianHua);
    zb.Ydhm = text(EdtYunDanHao);
    zb.Ysfy = text(EdtYuSuFeiYon);
    zb.Djje = text(EdtDanJuJinE);
    zb.Yisje = text(EdtYiSouJinE);
    zb.Yhje = text(EdtYouHuiJinE);
    zb.Yinsje = text(EdtYinSouJinE);
    zb.Fphm = text(EdtFaPiaoHaoMa);
    zb.Bz = text(EdtBeiZu);
    zb.Ywrq = dtpYeWuRiQi->date();
    return zb;
}

void TFrmSonHuoDanXinXi::CellLeave(int row, int col)
{
    // Nothing changes in view mode. Callers pass currentRow, which is -1 when there is no current
    // cell.
    if (Mode() == djmView || row < 0 || row >= StrGrd1->rowCount())
        return;
    // Column 0 is not a line cell, and PickProduct passes -1 to recalculate without trimming.
    if (col > 0)
        StrGrd1->SetCells(col, row, StrGrd1->Cells(col, row).trimmed());
    RecalcGridRow(row);
    UpdateTotals();
}

void TFrmSonHuoDanXinXi::RecalcGridRow(int row)
{
    // RecalcRow works on a copy of the row. Only the DanJia, SuLiang and JinE cells are written
    // back, and only for columns the grid has.
    TLineRow cells = RowCells(row);
    RecalcRow(cells, fLie, CurrentDecimalPlaces());
    for (int i : {fLie.DanJia, fLie.SuLiang, fLie.JinE})
        if (i >= 0)
            StrGrd1->SetCells(i + 1, row, Cell(cells, i));
}

void TFrmSonHuoDanXinXi::ExecuteCmd(const TCommandInfo &cmd)
{
    // Reacts only to saved system settings, and only after the first showing has built the grid.
    if (cmd.MessageID != Msg::XtszSaved || !fReady)
        return;
    // The new decimal places go into Cbzd and fGridCols. A note in view mode is refilled through
    // FillCtrls instead of being recalculated.
    RefreshDecimalPlaces(Cbzd, Kind.LineColumns);
    fGridCols = StrGrdColumns(Cbzd);
    if (Mode() == djmView) {
        FillCtrls();
        return;
    }
    // Rows without a product are left as they are: the user may be half way through one.
    for (int r = 0; r < StrGrd1->rowCount(); ++r)
        if (!Cell(RowCells(r), fLie.SpMc).trimmed().isEmpty())
            RecalcGridRow(r);
    // The typed amounts are rewritten in the new amount places through NumberOrZero.
    for (QLineEdit *e : {EdtYuSuFeiYon, EdtYouHuiJinE, EdtYiSouJinE})
        e->setText(FormatXiaoSu(XtszInfo.JinEXiaoSu, NumberOrZero(e->text())));
    UpdateTotals();
}

void TFrmSonHuoDanXinXi::ClearAmounts()
{
    // Zero as a saved note shows it ("0.00"), not a bare "0".
    for (QLineEdit *e : {EdtYuSuFeiYon, EdtYouHuiJinE, EdtYiSouJinE})
        e->setText(FormatXiaoSu(XtszInfo.JinEXiaoSu, Decimal()));
}

void TFrmSonHuoDanXinXi::UpdateTotals()
{
    // The note total is the sum of the JinE column over all rows. The receivable is then taken
    // from the total's text and the discount's text, so the total has to be set first.
    Decimal sum;
    SumAmounts(AllRows(), fLie.JinE, sum);
    const int places = XtszInfo.JinEXiaoSu;
    EdtDanJuJinE->setText(FormatXiaoSu(places, sum));
    EdtYinSouJinE->setText(ReceivableText(EdtDanJuJinE->text(), EdtYouHuiJinE->text(), places));
}

void TFrmSonHuoDanXinXi::ReformatAmount(QLineEdit *edit)
{
    // A read-only amount is left as it stands.
    if (edit->isReadOnly())
        return;
    edit->setText(FormatXiaoSu(XtszInfo.JinEXiaoSu, NumberOrZero(edit->text())));
    // A change of discount updates the receivable at once; the total does not depend on the
    // discount.
    if (edit == EdtYouHuiJinE)
        EdtYinSouJinE->setText(ReceivableText(EdtDanJuJinE->text(), EdtYouHuiJinE->text(), XtszInfo.JinEXiaoSu));
}

void TFrmSonHuoDanXinXi::ApplyWldw()
{
    const bool on = chkWldw->isChecked();
    // The fields are hidden and disabled together, so Tab skips them. Their texts still go into
    // Header() and so into the saved note.
    fWldwRow->setVisible(on);
    for (QLineEdit *e : {EdtDfdz1, EdtDflxr1, EdtDfdh1})
        e->setEnabled(on);
}

void TFrmSonHuoDanXinXi::ApplyCarrierShown()
{
    const bool on = ChkWuLiuXinXi->isChecked();
    // The carrier group is hidden and disabled together in the same way.
    grp3->setVisible(on);
    grp3->setEnabled(on);
}

bool TFrmSonHuoDanXinXi::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // Other watched objects, and the events the branches below let through, go to the base filter.
    if (!edit)
        return TFrmDanJuXinXiBase::eventFilter(watched, event);
    // An amount is reformatted when it loses the focus; the event itself is not consumed.
    if (event->type() == QEvent::FocusOut
        && (edit == EdtYuSuFeiYon || edit == EdtYouHuiJinE || edit == EdtYiSouJinE)) {
        ReformatAmount(edit);
    } else if (event->type() == QEvent::KeyPress
               && (edit == EdtJinSouRen || edit == EdtKeHuMin || edit == EdtCenYunDanWei)) {
        auto *key = static_cast<QKeyEvent *>(event);
        QPushButton *button = edit == EdtJinSouRen ? btn5 : edit == EdtKeHuMin ? btn6 : btn7;
        // F4 and Alt+Down always open the look-up; Enter opens it only in a blank field, so Enter
        // on a filled field moves on. Example: Enter in an empty EdtKeHuMin clicks btn6.
        const bool lookup = isLookupKey(key) || (isEnter(key) && edit->text().trimmed().isEmpty());
        if (lookup) {
            // In view mode the buttons are disabled, so the key is swallowed and no look-up opens.
            if (button->isEnabled())
                button->click();
            return true;
        }
        if (isEnter(key)) {
            // Follows the tab order set in the constructor.
            focusNextChild();
            return true;
        }
    }
    return TFrmDanJuXinXiBase::eventFilter(watched, event);
}

void TFrmSonHuoDanXinXi::GridEnter()
{
    const int row = StrGrd1->currentRow();
    const int col = StrGrd1->currentColumn();
    if (row < 0)
        return;
    // Enter in an empty SpMc or XhGg cell opens the product look-up instead of moving on.
    const bool productColumn = col - 1 == fLie.SpMc || col - 1 == fLie.XhGg;
    if (Mode() != djmView && productColumn && StrGrd1->Cells(col, row).trimmed().isEmpty()) {
        PickProduct(row, col);
        return;
    }
    if (StrGrd1->MoveToNextCell())
        return;
    // Past the last cell: a row that names a product gets a fresh row after it, so a long note
    // is typed straight through; otherwise the focus moves on to the amounts.
    if (Mode() != djmView && row == StrGrd1->rowCount() - 1 && !Cell(RowCells(row), fLie.SpMc).isEmpty()) {
        AppendRow();
        StrGrd1->MoveToNextCell();
        return;
    }
    // The open cell editor is committed so that its text counts before the focus leaves the grid.
    StrGrd1->CommitEditor();
    EdtYuSuFeiYon->setFocus();
}

void TFrmSonHuoDanXinXi::PickProduct(int row, int col)
{
    if (Mode() == djmView || row < 0 || row >= StrGrd1->rowCount())
        return;
    // The typed text is committed first, so the row's cells read below are current.
    StrGrd1->CommitEditor();
    TDataPacket picked;
    TCols_yq listCols;
    // In the model column of a line that names its product, the list opens on that product's models.
    const QString product = col - 1 == fLie.XhGg ? Cell(RowCells(row), fLie.SpMc).trimmed() : QString();
    // A cancelled look-up returns to the grid with the row unchanged.
    if (!ChooseRecord(TRecordKind::Product, this, picked, &listCols, QStringLiteral("spmc"), product)) {
        StrGrd1->setFocus();
        return;
    }
    // Only grid columns whose CxXsm also appears in the look-up's columns are filled, from the
    // first picked record; the other cells keep their text.
    for (int i = 0; i < fGridCols.size(); ++i) {
        const int at = listCols.IndexOfCxXsm(fGridCols[i].CxXsm);
        if (at >= 0)
            StrGrd1->SetCells(i + 1, row, LineCellText(fGridCols[i], picked.Value(0, listCols.ColInfos[at].DbZdm)));
    }
    // PriceFill decides from the combo choice, the picked spmc and xhgg and the customer. Zero
    // writes "0". Query runs fill.Sql and takes the first record's dj, or "0" when there is no
    // record or the read fails. Preset leaves the price cell as the copy above left it.
    const TPriceFill fill = PriceFill(cbbZiDonDanJia->currentIndex(), picked.Value(0, QStringLiteral("spmc")).toString(),
                                        picked.Value(0, QStringLiteral("xhgg")).toString(), EdtKeHuMin->text().trimmed());
    QString price;
    if (fill.How == TPriceFill::Zero) {
        price = QStringLiteral("0");
    } else if (fill.How == TPriceFill::Query) {
        QVector<TDataPacket> data;
        if (!Dm1->dmGetSj2({fill.Sql}, data)) {
            ShowTiShi(QStringLiteral("取得历史单价失败！"));
            price = QStringLiteral("0");
        } else {
            price = data[0].RecordCount() > 0 ? NumberOrZero(data[0].Value(0, QStringLiteral("dj")).toString()).toString()
                                              : QStringLiteral("0");
        }
    }
    if (fill.How != TPriceFill::Preset && fLie.DanJia >= 0)
        StrGrd1->SetCells(fLie.DanJia + 1, row, price);
    // On to the price or the quantity, whichever comes first.
    int next = -1;
    // The smaller of the existing indexes wins. Example: DanJia 5 and SuLiang 4 give next = 4,
    // which is grid column 5; with neither column the current cell stays where it is.
    for (int i : {fLie.DanJia, fLie.SuLiang})
        if (i >= 0 && (next < 0 || i < next))
            next = i;
    StrGrd1->setFocus();
    if (next >= 0)
        StrGrd1->setCurrentCell(row, next + 1);
    // Column -1 recalculates the row and the totals without trimming any cell.
    CellLeave(row, -1);
}

void TFrmSonHuoDanXinXi::ShowPriceHistory(int row)
{
    // Needs an editable note, a DanJia column and a valid row; a row whose SpMc cell is blank
    // opens nothing.
    if (Mode() == djmView || fLie.DanJia < 0 || row < 0 || row >= StrGrd1->rowCount())
        return;
    StrGrd1->CommitEditor();
    const TLineRow cells = RowCells(row);
    const QString product = Cell(cells, fLie.SpMc).trimmed();
    if (product.isEmpty())
        return;
    const int priceColumn = fLie.DanJia + 1;
    // The price cell is scrolled into view first so that its visual rect is real. That rect,
    // mapped from viewport to global coordinates, is where the panel opens.
    const QModelIndex at = StrGrd1->model()->index(row, priceColumn);
    StrGrd1->scrollTo(at);
    const QRect cell(StrGrd1->viewport()->mapToGlobal(StrGrd1->visualRect(at).topLeft()), StrGrd1->visualRect(at).size());
    // Without an XhGg column the model is passed empty.
    OpenPriceHistoryPanel(this, product, fLie.XhGg >= 0 ? Cell(cells, fLie.XhGg).trimmed() : QString(),
                          EdtKeHuMin->text().trimmed(), cell, [this, row, priceColumn](const QString &price) {
                              // The grid may have fewer rows by the time a price comes back; a row
                              // past its end is ignored.
                              if (row >= StrGrd1->rowCount())
                                  return;
                              StrGrd1->setFocus();
                              StrGrd1->setCurrentCell(row, priceColumn);
                              StrGrd1->CommitEditor();
                              StrGrd1->SetCells(priceColumn, row, price);
                              // On from the price cell as Enter there goes.
                              GridEnter();
                          });
}

void TFrmSonHuoDanXinXi::PickHandler()
{
    if (Mode() == djmView)
        return;
    TDataPacket picked;
    if (!ChooseRecord(TRecordKind::Employee, this, picked)) {
        EdtJinSouRen->setFocus();
        return;
    }
    // The ygxm of the first picked record becomes the handler, and the customer field comes next.
    EdtJinSouRen->setText(picked.Value(0, QStringLiteral("ygxm")).toString());
    EdtKeHuMin->setFocus();
}

void TFrmSonHuoDanXinXi::PickCustomer()
{
    if (Mode() == djmView)
        return;
    TDataPacket picked;
    if (!ChooseRecord(TRecordKind::Partner, this, picked)) {
        EdtKeHuMin->setFocus();
        return;
    }
    // The partner's address, phone and contact also fill the consignee fields, even while that row
    // is hidden.
    EdtKeHuMin->setText(picked.Value(0, QStringLiteral("dwmc")).toString());
    EdtDfdz1->setText(picked.Value(0, QStringLiteral("lxdz")).toString());
    EdtDfdh1->setText(picked.Value(0, QStringLiteral("lxdh")).toString());
    EdtDflxr1->setText(picked.Value(0, QStringLiteral("lxr")).toString());
    EdtDdh1->setFocus();
}

void TFrmSonHuoDanXinXi::PickCarrier()
{
    if (Mode() == djmView)
        return;
    TDataPacket picked;
    if (!ChooseRecord(TRecordKind::Partner, this, picked)) {
        EdtCenYunDanWei->setFocus();
        return;
    }
    // The carrier's phone and contact come with it, and the waybill number comes next.
    EdtCenYunDanWei->setText(picked.Value(0, QStringLiteral("dwmc")).toString());
    EdtCenYunDianHua->setText(picked.Value(0, QStringLiteral("lxdh")).toString());
    EdtCenYunRen->setText(picked.Value(0, QStringLiteral("lxr")).toString());
    EdtYunDanHao->setFocus();
}

void TFrmSonHuoDanXinXi::DeleteRow()
{
    const int row = StrGrd1->currentRow();
    if (Mode() == djmView || row < 0)
        return;
    StrGrd1->CommitEditor();
    // The grid keeps one row to type into.
    if (StrGrd1->rowCount() <= 1) {
        for (int c = 1; c < StrGrd1->columnCount(); ++c)
            StrGrd1->SetCells(c, row, QString());
    } else {
        // Removing the row also drops the line data kept on its number cell.
        StrGrd1->removeRow(row);
    }
    UpdateTotals();
}

void TFrmSonHuoDanXinXi::AppendRow()
{
    if (Mode() == djmView)
        return;
    // The row goes at the end; in view mode nothing is added.
    StrGrd1->insertRow(StrGrd1->rowCount());
}

void TFrmSonHuoDanXinXi::ColumnSettings()
{
    if (Mode() == djmView)
        return;
    // The confirmation comes first, because an accepted change clears every cell.
    if (!ShowQueRen(QStringLiteral("注意，执行此操作，将会清空表格内的数据！！！")))
        return;
    StrGrd1->CommitEditor();
    // The current order and widths go into Cbzd, so the dialog starts from what is shown.
    SetColSortAndWidthFromStrGrd(Cbzd, StrGrd1);
    // When ColInfoSet returns false, the grid keeps its cells and columns.
    if (!ColInfoSet(this, Cbzd, Tx))
        return;
    // Old rows would not match the new columns, so the cells and the kept line data are dropped
    // before the columns are rebuilt.
    StrGrd1->ClearCells();
    ForgetShownLines();
    BuildGridColumns();
    UpdateTotals();
}

void TFrmSonHuoDanXinXi::ShowNote(const DeliveryNote &note)
{
    // EntryHeader gives the header texts, with amounts in JinEXiaoSu places.
    const TNoteHeader zb = EntryHeader(note, XtszInfo.JinEXiaoSu);
    EdtDjbh->setText(zb.Djbh);
    dtpYeWuRiQi->setDate(zb.Ywrq);
    EdtJinSouRen->setText(zb.Jsr);
    EdtKeHuMin->setText(zb.Khmc);
    EdtDdh1->setText(zb.Ddh);
    EdtDfdz1->setText(zb.Shdz);
    EdtDflxr1->setText(zb.Shr);
    EdtDfdh1->setText(zb.Shdh);
    EdtCenYunDanWei->setText(zb.Cydw);
    EdtCenYunRen->setText(zb.Cyr);
    EdtCenYunDianHua->setText(zb.Cydh);
    EdtYunDanHao->setText(zb.Ydhm);
    EdtFaPiaoHaoMa->setText(zb.Fphm);
    EdtBeiZu->setText(zb.Bz);
    EdtYuSuFeiYon->setText(zb.Ysfy);
    EdtDanJuJinE->setText(zb.Djje);
    EdtYouHuiJinE->setText(zb.Yhje);
    EdtYinSouJinE->setText(zb.Yinsje);
    EdtYiSouJinE->setText(zb.Yisje);

    const QVector<TLineRow> rows = EntryRows(note, fGridCols, fLie);
    // The grid grows to fit the note's lines but never shrinks here.
    if (StrGrd1->rowCount() < rows.size())
        StrGrd1->SetRowCount(rows.size());
    // Repainting is held off while every cell is written.
    StrGrd1->setUpdatesEnabled(false);
    ForgetShownLines();
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            StrGrd1->SetCells(c + 1, r, rows[r][c]);
        // What the grid has no column for goes with its row (deleted with it), so a save of the
        // changed note writes it back instead of emptying it.
        if (QTableWidgetItem *number = StrGrd1->item(r, 0)) {
            const NoteLine &line = note.Lines[r];
            // The line's product, model, unit and remark as read, in the order KeepHiddenFields
            // expects.
            number->setData(Qt::UserRole, QStringList{line.Product, line.Model, line.Unit, line.Remark});
        }
    }
    StrGrd1->setUpdatesEnabled(true);
}

void TFrmSonHuoDanXinXi::ForgetShownLines()
{
    // Clears the kept line data from every number cell, so it is never written into a line it did
    // not come from.
    for (int r = 0; r < StrGrd1->rowCount(); ++r)
        if (QTableWidgetItem *number = StrGrd1->item(r, 0))
            number->setData(Qt::UserRole, QVariant());
}

void TFrmSonHuoDanXinXi::KeepHiddenFields(DeliveryNote &note, const QVector<int> &lineRows) const
{
    for (int i = 0; i < note.Lines.size(); ++i) {
        // A note line without a grid row gives -1, and so no item and no kept data.
        const QTableWidgetItem *number = StrGrd1->item(lineRows.value(i, -1), 0);
        const QStringList shown = number ? number->data(Qt::UserRole).toStringList() : QStringList();
        NoteLine &line = note.Lines[i];
        // Only while the row still names the product it was read with.
        if (shown.size() != 4 || shown[0] != line.Product)
            continue;
        // Only fields the grid has no column for are restored; where a column exists, its text
        // wins. Example: with no DanWei column, a line read with a unit keeps that unit on save
        // instead of losing it.
        if (fLie.XhGg < 0)
            line.Model = shown[1];
        if (fLie.DanWei < 0)
            line.Unit = shown[2];
        if (fLie.Bz < 0)
            line.Remark = shown[3];
    }
}

bool TFrmSonHuoDanXinXi::BeforeSaveCheck(DeliveryNote &note)
{
    // The open editor is committed and the current cell is treated as left, since saving need not
    // take the focus out of the grid.
    StrGrd1->CommitEditor();
    TrimAllText(this);
    CellLeave(StrGrd1->currentRow(), StrGrd1->currentColumn());
    // Every space is removed from the note number, not just those at the ends.
    EdtDjbh->setText(EdtDjbh->text().remove(u' '));
    for (int r = 0; r < StrGrd1->rowCount(); ++r)
        for (int c = 1; c < StrGrd1->columnCount(); ++c)
            if (const QString cell = StrGrd1->Cells(c, r); cell != cell.trimmed())
                StrGrd1->SetCells(c, r, cell.trimmed());
    // Amounts are written as shown: the totals from the lines, the rest in the amount places.
    UpdateTotals();
    for (QLineEdit *e : {EdtYuSuFeiYon, EdtYouHuiJinE, EdtYiSouJinE})
        ReformatAmount(e);

    QVector<int> lineRows;
    // NoteFromEntry fills lineRows with each note line's grid row, which KeepHiddenFields and the
    // bad-line focus below use.
    note = NoteFromEntry(Header(), AllRows(), fLie, XtszInfo.JinEXiaoSu, &lineRows);
    KeepHiddenFields(note, lineRows);
    QString message;
    int badLine = -1;
    if (CheckNote(note, message, &badLine, lineRows))
        return true;
    ShowTiShi(message);
    // On a bad line the focus goes to its SuLiang cell, or to grid column 1 when there is no
    // SuLiang column. Otherwise it goes to the first empty field among number, handler and
    // customer.
    if (badLine >= 0) {
        StrGrd1->setFocus();
        StrGrd1->setCurrentCell(lineRows.value(badLine), (fLie.SuLiang >= 0 ? fLie.SuLiang : 0) + 1);
    } else if (EdtDjbh->text().isEmpty()) {
        EdtDjbh->setFocus();
    } else if (EdtJinSouRen->text().isEmpty()) {
        EdtJinSouRen->setFocus();
    } else if (EdtKeHuMin->text().isEmpty()) {
        EdtKeHuMin->setFocus();
    }
    return false;
}

void TFrmSonHuoDanXinXi::SetSelfReadOnly()
{
    // On top of the base's work, editing and the ellipsis buttons are turned off, and the buttons,
    // the row actions and F6 are disabled.
    TFrmDanJuXinXiBase::SetSelfReadOnly();
    StrGrd1->SetEditable(false);
    StrGrd1->OnGetEditStyle = nullptr;
    for (QPushButton *b : {btn5, btn6, btn7, btn8})
        b->setEnabled(false);
    N1->setEnabled(false);
    N2->setEnabled(false);
    actPriceHistory->setEnabled(false);
}

void TFrmSonHuoDanXinXi::DelSelfText()
{
    TFrmDanJuXinXiBase::DelSelfText();
    // The cells and the kept line data are cleared together.
    StrGrd1->ClearCells();
    ForgetShownLines();
    // The next note starts as the first did: amounts at 0, the grid at its first cell.
    ClearAmounts();
    UpdateTotals();
    // The current cell goes to the first row's SpMc column when that column exists.
    if (StrGrd1->rowCount() > 0 && fLie.SpMc >= 0)
        StrGrd1->setCurrentCell(0, fLie.SpMc + 1);
    StrGrd1->scrollToTop();
    // The handler and the focus are set as in ChuShiUi.
    EdtJinSouRen->setText(User.Name);
    EdtKeHuMin->setFocus();
}

void TFrmSonHuoDanXinXi::closeEvent(QCloseEvent *event)
{
    // The column layout goes into Cbzd whether or not the close is accepted, but only once the
    // grid has been built.
    if (fReady)
        SetColSortAndWidthFromStrGrd(Cbzd, StrGrd1);
    TFrmDanJuXinXiBase::closeEvent(event);
    // The window settings are written only for an accepted close, after the first showing, and
    // when an ini file is set.
    if (!event->isAccepted() || !fReady || fIniFile.isEmpty())
        return;
    WriteIniBool(kWldw, sName, chkWldw->isChecked(), fIniFile);
    WriteIniBool(kCarrierShownKey, sName, ChkWuLiuXinXi->isChecked(), fIniFile);
    // The row count is stored with the title row, as ChuShiUi expects.
    WriteIniInt(kRowCount, sName, StrGrd1->rowCount() + 1, fIniFile);
    WriteIniInt(kAutoPriceKey, sName, cbbZiDonDanJia->currentIndex(), fIniFile);
}

TFrmDanJuXinXiBase *NewSonHuoDanXinXi(QWidget *owner)
{
    // The factory that the list window and OpenSonHuoDanXinXi use to make editors.
    return new TFrmSonHuoDanXinXi(owner);
}

void OpenSonHuoDanXinXi(TFrmBase *opener, TNoteMode mode, const QString &lsh)
{
    OpenNoteEditor(NewSonHuoDanXinXi, DeliveryNoteKind().EditSName, opener, mode, lsh);
}

void NewSonHuoDan(TFrmBase *opener)
{
    const TNoteKindInfo &kind = DeliveryNoteKind();
    // Without the kind's add permission, a message naming the kind's title is shown and no editor
    // opens.
    if (!User.GetQuanXian(kind.AddPermission)) {
        ShowTiShi(QStringLiteral("当前用户没有“") + kind.Title + QStringLiteral("添加”权限！"));
        return;
    }
    OpenSonHuoDanXinXi(opener, djmAdd);
}
