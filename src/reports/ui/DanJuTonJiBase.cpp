/*
 * Implements a reconciliation list window and its two delivery-note variants. Each subclass sets
 * the title, the ini section, the column setup, StName, the permission and the print template name
 * in ChuShiZhi, then calls the base ChuShiZhi. The base shows the product conditions only for
 * line-level lists. On first show the conditions panel is refreshed and the grid columns are
 * loaded from the column file, and an accepted close saves them back. Generating checks the
 * permission, builds the WHERE text and the conditions record from the panel, and queries
 * ReconciliationSql over StName. It then formats the rows and sets the totals footer. Sorting and
 * column changes re-query only once a list exists, that is, once fSqlTiaoJian is non-empty.
 */
#include "reports/ui/DanJuTonJiBase.h"

#include "columns/DefaultColInfos.h"
#include "columns/ui/ColInfoSet.h"
#include "columns/ui/PaiXuSeZhi.h"
#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "platform/ButtonSplitter.h"
#include "platform/ColsGrid.h"
#include "platform/DbGridEh.h"
#include "platform/FormParts.h"
#include "platform/ListBars.h"
#include "platform/TitleBand.h"
#include "platform/WindowFactories.h"
#include "reports/Statistics.h"
#include "reports/ui/BaoBiaoDaYinBase.h"
#include "reports/ui/StatisticsParts.h"
#include "reports/ui/ConditionPanel.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These error codes are passed to SaveDbGrdToExcel and SaveDbGrdCols.
constexpr qint64 ErrSaveExcel = 201103051001;
constexpr qint64 ErrSaveColFile = 201103051002;

} // namespace

TFrmDanJuTonJiBase::TFrmDanJuTonJiBase(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmDanJuTonJiBase"));
    setWindowTitle(QStringLiteral("单据统计基础窗口"));
    setMinimumSize(800, 600);
    fCdsZb = new TClientDataSet(this);
    fCdsZb->setObjectName(QStringLiteral("ClientDataSetZb"));
    fCdsTiaoJian = new TClientDataSet(this);
    fCdsTiaoJian->setObjectName(QStringLiteral("CdsTonJiTiaoJian"));

    auto *tlb1 = new QToolBar(this);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    btn1 = AddToolButton(tlb1, "btn1", QStringLiteral("查看单据"));
    btn2 = AddToolButton(tlb1, "btn2", QStringLiteral("置列显示"));
    btn3 = AddToolButton(tlb1, "btn3", QStringLiteral("打印报表"));
    btn4 = AddToolButton(tlb1, "btn4", QStringLiteral("保存Excel"));
    btn22 = new QPushButton(QStringLiteral("单列排序"), this);
    btn22->setObjectName(QStringLiteral("btn22"));
    btn22->setToolTip(QStringLiteral("排序方式设置"));
    fBand = new TTitleBand(tlb1, btn22, this);
    fBand->setObjectName(QStringLiteral("pnlTop"));
    fBand->Title()->setObjectName(QStringLiteral("pnl5"));

    fPanel = new TConditionPanel(this);
    // The product section stays hidden until ChuShiZhi sets it from fLines.
    fPanel->SetSectionVisible(TConditionPanel::Product, false);
    QTabWidget *pgc1 = MakeConditionPages(this, fPanel);

    DbGrdEh1 = new TDbGridEh(this);
    DbGrdEh1->setObjectName(QStringLiteral("DbGrdEh1"));
    // The single footer row carries the totals that SetJieGuoCap sets.
    DbGrdEh1->SetFooterRowCount(1);
    DbGrdEh1->SetDataSet(fCdsZb);
    fSplitter = MakeConditionSplitter(this, pgc1, DbGrdEh1);
    pnl4 = new TNoticePanel(this, DbGrdEh1);
    pnl4->setObjectName(QStringLiteral("pnl4"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fBand);
    layout->addWidget(fSplitter, 1);
    fBand->CentreOver(DbGrdEh1);

    connect(fPanel->GenerateButton(), &QPushButton::clicked, this, &TFrmDanJuTonJiBase::produce);
    connect(btn1, &QToolButton::clicked, this, &TFrmDanJuTonJiBase::viewNote);
    // Activating a row opens the note, the same as btn1.
    connect(DbGrdEh1, &TDbGridEh::RowActivated, this, &TFrmDanJuTonJiBase::viewNote);
    connect(btn2, &QToolButton::clicked, this, &TFrmDanJuTonJiBase::columnSettings);
    // The print receives the listed rows and the conditions record, so the report can show both.
    connect(btn3, &QToolButton::clicked, this,
            [this] { RequestReportPrint(this, DanJuMuBanName, *fCdsZb, *fCdsTiaoJian); });
    connect(btn4, &QToolButton::clicked, this, [this] {
        // The workbook's file name is built from the window title and the conditions that produced
        // the list.
        SaveDbGrdToExcel(DbGrdEh1, ErrSaveExcel, ConditionFileName(windowTitle(), fCdsTiaoJian->ToPacket()));
    });
    connect(btn22, &QPushButton::clicked, this, &TFrmDanJuTonJiBase::sortSettings);
    connect(DbGrdEh1, &TDbGridEh::TitleClick, this, &TFrmDanJuTonJiBase::titleClicked);
}

void TFrmDanJuTonJiBase::ChuShiZhi()
{
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
    fBand->SetTitle(windowTitle());
    // This is called by the subclasses after they set fLines, so the product section matches the
    // list level.
    fPanel->SetSectionVisible(TConditionPanel::Product, fLines);
}

void TFrmDanJuTonJiBase::ExecuteCmd(const TCommandInfo &cmd)
{
    // Before the first show no columns are loaded, so there is nothing to refresh.
    if (cmd.MessageID == Msg::XtszSaved && fLoaded)
        RefreshDecimalPlaces(Zbzd, ZbzdSetPro, *fCdsZb);
}

void TFrmDanJuTonJiBase::showEvent(QShowEvent *event)
{
    // The first show is determined before the base runs. Panel refresh and column loading happen
    // once only.
    const bool first = !fLoaded;
    TFrmBase::showEvent(event);
    if (!first)
        return;
    fLoaded = true;
    fPanel->Refresh();
    LoadDbGrdCols(Zbzd, ZbzdSetPro, ColumnFile(), DbGrdEh1);
    showSortMode();
}

void TFrmDanJuTonJiBase::closeEvent(QCloseEvent *event)
{
    TFrmBase::closeEvent(event);
    // Columns are loaded only on the first show. A window that was never shown saves nothing, and
    // neither does a refused close.
    if (!event->isAccepted() || !fLoaded)
        return;
    SaveDbGrdCols(Zbzd, DbGrdEh1, ColumnFile(), ErrSaveColFile);
}

void TFrmDanJuTonJiBase::produce()
{
    // The grid is detached while the conditions are checked and the rows loaded, and re-attached
    // whatever the outcome.
    DbGrdEh1->SetDataSet(nullptr);
    // The conditions are short-circuited: a refused permission builds no SQL, and a failed query
    // sets no footer. SetSqlTiaoJian always succeeds.
    if (StatisticMayProduce(this, fPanel, TonJiQx, QuanXianQianZui, QStringLiteral("对账")) && SetSqlTiaoJian() &&
        DbGrd1Fill())
        SetJieGuoCap();
    DbGrdEh1->SetDataSet(fCdsZb);
}

bool TFrmDanJuTonJiBase::SetSqlTiaoJian()
{
    const TConditions t = fPanel->Conditions();
    // fLines selects whether the conditions apply to note lines or to whole notes.
    fSqlTiaoJian = ConditionWhere(t, fLines ? TConditionStyle::Lines : TConditionStyle::Notes);
    fCdsTiaoJian->LoadFromPacket(ConditionPacket(t, fLines));
    return true;
}

bool TFrmDanJuTonJiBase::DbGrd1Fill()
{
    pnl4->ShowText(QStringLiteral("正在查询数据，请稍候。。。"));
    QVector<TDataPacket> data;
    // On failure fCdsZb keeps the rows of the previous list. The notice is hidden in both cases.
    const bool ok = Dm1->dmGetSj2({ReconciliationSql(Zbzd, StName, fSqlTiaoJian)}, data);
    if (ok) {
        fCdsZb->LoadFromPacket(data[0]);
        Zbzd.FormatCds(*fCdsZb);
    }
    pnl4->HideText();
    if (ok)
        SetSortMarks(DbGrdEh1, Zbzd);
    return ok;
}

bool TFrmDanJuTonJiBase::SetJieGuoCap()
{
    // Which fields are summed depends on whether the rows are notes or lines.
    SetSumFooter(DbGrdEh1, ReconciliationSumFields(fLines));
    return true;
}

void TFrmDanJuTonJiBase::viewNote()
{
    if (fCdsZb->IsEmpty()) {
        NoRecordsMessage();
        return;
    }
    // A negative RecNo, for example -1, becomes row 0.
    const int row = std::max(fCdsZb->RecNo(), 0);
    ShowDeliveryNote(this, fCdsZb->Value(row, QStringLiteral("lsh")).toString());
}

void TFrmDanJuTonJiBase::titleClicked(int column)
{
    // When SortByTitle returns false, nothing else is done.
    if (!SortByTitle(DbGrdEh1, Zbzd, column))
        return;
    // Before the first list there is nothing to sort: the order is kept for it.
    if (fSqlTiaoJian.isEmpty())
        SetSortMarks(DbGrdEh1, Zbzd);
    else
        DbGrd1Fill();
}

void TFrmDanJuTonJiBase::sortSettings()
{
    // The button label is refreshed even when the settings dialog is cancelled.
    if (PaiXuSeZhi(this, Zbzd)) {
        if (fSqlTiaoJian.isEmpty())
            SetSortMarks(DbGrdEh1, Zbzd);
        else
            DbGrd1Fill();
    }
    showSortMode();
}

void TFrmDanJuTonJiBase::columnSettings()
{
    // The grid's current order and widths are copied into Zbzd first, so the settings dialog
    // starts from what is on screen.
    SetColSortandWidthFromDbGrd(Zbzd, DbGrdEh1);
    if (!ColInfoSet(this, Zbzd, Xs))
        return;
    FillDbgrdCol(Zbzd, DbGrdEh1, ZbzdSetPro);
    SetSortMarks(DbGrdEh1, Zbzd);
    // The footer is rebuilt only when a list exists, because the new columns may change which
    // totals are shown.
    if (!fSqlTiaoJian.isEmpty())
        SetJieGuoCap();
}

void TFrmDanJuTonJiBase::showSortMode()
{
    btn22->setText(Zbzd.SortType == MuiltFieldSort ? QStringLiteral("多列排序") : QStringLiteral("单列排序"));
}

void TFrmSonHuoDanJuTonJi::ChuShiZhi()
{
    // The parameters are set before the base ChuShiZhi, which reads windowTitle and fLines.
    setWindowTitle(QStringLiteral("送货单据对账"));
    sName = QStringLiteral("ShdjTjSname");
    ZbzdSetPro = SonHuoDanZbzdSetPro;
    StName = QStringLiteral("shdzbst");
    QuanXianQianZui = QStringLiteral("送货单据");
    TonJiQx = Permission::Reconciliation;
    DanJuMuBanName = QStringLiteral("ShdjTjMb");
    fLines = false;
    TFrmDanJuTonJiBase::ChuShiZhi();
}

void TFrmSonHuoMinXiTonJi::ChuShiZhi()
{
    setWindowTitle(QStringLiteral("送货明细对账"));
    sName = QStringLiteral("ShMxTjSname");
    ZbzdSetPro = SonHuoMinXiZbzdSetPro;
    StName = QStringLiteral("shdMxSt");
    QuanXianQianZui = QStringLiteral("送货单据");
    TonJiQx = Permission::Reconciliation;
    DanJuMuBanName = QStringLiteral("ShMxTjMb");
    // One row per note line, so the product conditions are shown.
    fLines = true;
    TFrmDanJuTonJiBase::ChuShiZhi();
}
