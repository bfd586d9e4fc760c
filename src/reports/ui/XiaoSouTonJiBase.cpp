/*
 * Drives the sales statistics windows: the panel's conditions become a statement, its rows fill a
 * grid with a totals footer, and the same rows feed a line chart with one series per entry of
 * StatisticSeries. The kind given to the constructor picks the caption, the columns, the periods
 * and the visible panel sections, and the two subclasses differ only in how SetSqlTiaoJian builds
 * the where clause and the conditions record. ChuShiZhi must run before the window is shown,
 * because showEvent loads columns and colours under the sName and ini file that ChuShiZhi sets.
 * The series check boxes and colour boxes are indexed the same way as the chart series throughout.
 */
#include "reports/ui/XiaoSouTonJiBase.h"

#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "platform/ButtonSplitter.h"
#include "platform/ColorBox.h"
#include "platform/ColsGrid.h"
#include "platform/DbChart.h"
#include "platform/DbGridEh.h"
#include "platform/FormParts.h"
#include "platform/TitleBand.h"
#include "reports/ui/BaoBiaoDaYinBase.h"
#include "reports/ui/StatisticsParts.h"
#include "reports/ui/ConditionPanel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

// Error codes handed to the Excel export and to the column-file save.
constexpr qint64 ErrSaveExcel = 201103051003;
constexpr qint64 ErrSaveColFile = 201103051004;

} // namespace

TFrmXiaoSouTonJiBase::TFrmXiaoSouTonJiBase(TStatisticKind kind, QWidget *parent) : TFrmBase(parent), fKind(kind)
{
    setObjectName(QStringLiteral("FrmXiaoSouTonJiBase"));
    setWindowTitle(QStringLiteral("销售统计基础窗口"));
    setMinimumSize(1024, 600);
    // fCdsZb holds the rows of the statistic; fCdsTiaoJian holds the conditions record that goes
    // with printing and names the exported file.
    fCdsZb = new TClientDataSet(this);
    fCdsZb->setObjectName(QStringLiteral("ClientDataSetZb"));
    fCdsTiaoJian = new TClientDataSet(this);
    fCdsTiaoJian->setObjectName(QStringLiteral("CdsTonJiTiaoJian"));

    auto *tlb1 = new QToolBar(this);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    btn3 = AddToolButton(tlb1, "btn3", QStringLiteral("打印报表"));
    btn4 = AddToolButton(tlb1, "btn4", QStringLiteral("保存Excel"));
    fBand = new TTitleBand(tlb1, nullptr, this);
    fBand->setObjectName(QStringLiteral("pnlTop"));
    fBand->Title()->setObjectName(QStringLiteral("pnl4"));

    fPanel = new TConditionPanel(this);
    QTabWidget *pgc1 = MakeConditionPages(this, fPanel);

    pgc2 = new QTabWidget(this);
    pgc2->setObjectName(QStringLiteral("pgc2"));
    auto *chartPage = new QWidget(pgc2);
    auto *chartLayout = new QVBoxLayout(chartPage);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    auto *pnl3 = new QWidget(chartPage);
    pnl3->setObjectName(QStringLiteral("pnl3"));
    // Three series to a row, so six fit the narrowest window.
    auto *strip = new QGridLayout(pnl3);
    strip->setContentsMargins(6, 4, 6, 4);
    strip->setHorizontalSpacing(6);
    DbChart1 = new TDbChart(chartPage);
    DbChart1->setObjectName(QStringLiteral("DbChart1"));
    DbChart1->SetTitle(QStringLiteral("折线图"));
    const bool detail = StatisticKindInfo(kind).detail;
    // The series list depends only on whether the kind is a detail statistic, and the colour code
    // in showEvent, closeEvent and bindChart walks the same list, so index i is the same series in
    // the chart, in fSeriesChecks and in fSeriesColors.
    for (const TStatisticSeries &s : StatisticSeries(detail)) {
        const int i = DbChart1->AddSeries(s.objectName, s.caption, TColorBox::ColorOfName(s.defaultColor));
        auto *check = new QCheckBox(s.caption, pnl3);
        check->setObjectName(s.checkBox);
        check->setChecked(true);
        auto *color = new TColorBox(pnl3);
        color->setObjectName(s.colorBox);
        color->SetColorName(s.defaultColor);
        // Each series takes three grid columns: check box, colour box and a 12-pixel gap. Series
        // 4, for example, goes to row 1 with its check in column 3, its colour in column 4 and the
        // gap in column 5.
        strip->addWidget(check, i / 3, (i % 3) * 3);
        strip->addWidget(color, i / 3, (i % 3) * 3 + 1);
        strip->setColumnMinimumWidth((i % 3) * 3 + 2, 12);
        // Hiding a series also disables its colour box, since a colour would not show on a hidden
        // line.
        connect(check, &QCheckBox::toggled, this, [this, i, color](bool on) {
            DbChart1->SetSeriesVisible(i, on);
            color->setEnabled(on);
        });
        connect(color, &TColorBox::ColorChanged, this, [this, i](const QColor &c) { DbChart1->SetSeriesColor(i, c); });
        fSeriesChecks.append(check);
        fSeriesColors.append(color);
    }
    // Columns 0 to 8 hold three series; column 9 takes all spare width so the strip stays packed
    // to the left.
    strip->setColumnStretch(9, 1);
    Chk1 = new QCheckBox(QStringLiteral("3D"), DbChart1);
    Chk1->setObjectName(QStringLiteral("Chk1"));
    DbChart1->SetCornerWidget(Chk1);
    connect(Chk1, &QCheckBox::toggled, DbChart1, &TDbChart::SetView3D);
    chartLayout->addWidget(pnl3);
    chartLayout->addWidget(DbChart1, 1);
    pgc2->addTab(chartPage, QStringLiteral("折线图"));

    DbGrdEh1 = new TDbGridEh(pgc2);
    DbGrdEh1->setObjectName(QStringLiteral("DbGrdEh1"));
    // One footer row, filled with the sums by SetJieGuoCap.
    DbGrdEh1->SetFooterRowCount(1);
    DbGrdEh1->SetDataSet(fCdsZb);
    pgc2->addTab(DbGrdEh1, QStringLiteral("报表"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fBand);
    layout->addWidget(MakeConditionSplitter(this, pgc1, pgc2), 1);
    // The title band is centred over the results tabs, not over the whole window.
    fBand->CentreOver(pgc2);

    Panel1 = new TNoticePanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    QFont f = Panel1->font();
    f.setPixelSize(20);
    Panel1->setFont(f);

    connect(fPanel->GenerateButton(), &QPushButton::clicked, this, &TFrmXiaoSouTonJiBase::produce);
    connect(btn3, &QToolButton::clicked, this,
            [this] { RequestReportPrint(this, DanJuMuBanName, *fCdsZb, *fCdsTiaoJian); });
    connect(btn4, &QToolButton::clicked, this, [this] {
        // The suggested file name is built from the window title and the conditions record of the
        // last statistic.
        SaveDbGrdToExcel(DbGrdEh1, ErrSaveExcel, ConditionFileName(windowTitle(), fCdsTiaoJian->ToPacket()));
    });
}

void TFrmXiaoSouTonJiBase::ChuShiZhi()
{
    // The header's default window title and sName are replaced here by the kind's own.
    const TStatisticKindInfo &info = StatisticKindInfo(fKind);
    setWindowTitle(info.caption);
    sName = info.sName;
    DanJuMuBanName = info.templateKind;
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
    fBand->SetTitle(info.caption);
    fPanel->SetSectionVisible(TConditionPanel::Customer, !info.hideCustomer);
    fPanel->SetSectionVisible(TConditionPanel::Handler, !info.hideHandler);
    fPanel->SetSectionVisible(TConditionPanel::Product, !info.hideProduct);
    // The overall statistic by month also moves a date while it is being changed.
    fPanel->SetPeriodList(info.periods, info.startPeriod, fKind == TStatisticKind::ZtAnYue);
}

void TFrmXiaoSouTonJiBase::ExecuteCmd(const TCommandInfo &cmd)
{
    // Before the first show there are no columns loaded, so nothing is refreshed.
    if (cmd.MessageID == Msg::XtszSaved && fLoaded)
        RefreshDecimalPlaces(Zbzd, StatisticKindInfo(fKind).columns, *fCdsZb);
}

void TFrmXiaoSouTonJiBase::showEvent(QShowEvent *event)
{
    // Read before the base's showEvent so the loading below happens on the first show only, not
    // each time the window is shown again.
    const bool first = !fLoaded;
    TFrmBase::showEvent(event);
    if (!first)
        return;
    fLoaded = true;
    fPanel->Refresh();
    LoadDbGrdCols(Zbzd, StatisticKindInfo(fKind).columns, ColumnFile(), DbGrdEh1);
    const QVector<TStatisticSeries> &series = StatisticSeries(StatisticKindInfo(fKind).detail);
    for (int i = 0; i < series.size(); ++i) {
        // The colour is read from the ini file under the series' colour-box name and sName; a name
        // SetColorName rejects falls back to the series default.
        const QString name = ReadIniStr(series[i].colorBox, sName, fIniFile, series[i].defaultColor);
        if (!fSeriesColors[i]->SetColorName(name))
            fSeriesColors[i]->SetColorName(series[i].defaultColor);
        // The chart gets the colour the box ended up with, whether read or default.
        DbChart1->SetSeriesColor(i, fSeriesColors[i]->Color());
    }
}

void TFrmXiaoSouTonJiBase::closeEvent(QCloseEvent *event)
{
    TFrmBase::closeEvent(event);
    // A close the base class refused, or a window never shown, saves nothing, so columns that were
    // never loaded are not written over the stored ones.
    if (!event->isAccepted() || !fLoaded)
        return;
    SaveDbGrdCols(Zbzd, DbGrdEh1, ColumnFile(), ErrSaveColFile);
    const QVector<TStatisticSeries> &series = StatisticSeries(StatisticKindInfo(fKind).detail);
    for (int i = 0; i < series.size(); ++i)
        WriteIniStr(series[i].colorBox, sName, fSeriesColors[i]->ColorName(), fIniFile);
}

void TFrmXiaoSouTonJiBase::produce()
{
    // The grid is detached while the data set is reloaded and reattached at the end whatever the
    // outcome, so every path out of the checks shows the current rows again.
    DbGrdEh1->SetDataSet(nullptr);
    // SetSqlTiaoJian runs only after the permission, input and category checks pass; a false from
    // either skips the statement.
    if (StatisticMayProduce(this, fPanel, TonJiQx, QuanXianQianZui, QStringLiteral("统计")) && SetSqlTiaoJian()) {
        // Only a statistic that reads every line of its period keeps the user waiting.
        if (fStatement.slow)
            Panel1->ShowText(QStringLiteral("正在生成统计数据，请稍候。。。"));
        // A failed read leaves the earlier rows in place and does not redraw the totals or the
        // chart.
        if (OpenDb())
            SetJieGuoCap();
    }
    DbGrdEh1->SetDataSet(fCdsZb);
    // Hidden on every path, including when no message was shown.
    Panel1->HideText();
}

bool TFrmXiaoSouTonJiBase::OpenDb()
{
    QVector<TDataPacket> data;
    // One statement is sent, so its result is data[0].
    if (!Dm1->dmGetSj2({fStatement.sql}, data))
        return false;
    fCdsZb->LoadFromPacket(data[0]);
    // Zbzd formats the fresh rows, for example their decimal places.
    Zbzd.FormatCds(*fCdsZb);
    return true;
}

bool TFrmXiaoSouTonJiBase::SetJieGuoCap()
{
    // Totals come from the sum fields of the detail or the overall set, matching the columns
    // loaded in showEvent.
    SetSumFooter(DbGrdEh1, StatisticSumFields(StatisticKindInfo(fKind).detail));
    bindChart();
    pgc2->setFocus();
    return true;
}

void TFrmXiaoSouTonJiBase::bindChart()
{
    // The x axis labels are the display texts of the rq field, one per row in row order.
    const int rq = fCdsZb->FieldIndex(QStringLiteral("rq"));
    QStringList labels;
    for (int r = 0; r < fCdsZb->RecordCount(); ++r)
        labels.append(fCdsZb->DisplayText(r, rq));
    DbChart1->SetLabels(labels);
    const QVector<TStatisticSeries> &series = StatisticSeries(StatisticKindInfo(fKind).detail);
    for (int i = 0; i < series.size(); ++i) {
        const int field = fCdsZb->FieldIndex(series[i].field);
        QVector<std::optional<double>> values;
        for (int r = 0; r < fCdsZb->RecordCount(); ++r) {
            const QVariant v = fCdsZb->Value(r, field);
            // A missing or null value becomes an empty point, so the line has a gap there instead
            // of a zero.
            if (v.isValid() && !v.isNull())
                values.append(v.value<Decimal>().toDouble());
            else
                values.append(std::nullopt);
        }
        DbChart1->SetValues(i, values);
        // The colour is set again because the series' values have been replaced.
        DbChart1->SetSeriesColor(i, fSeriesColors[i]->Color());
    }
}

bool TFrmXiaoSouMinXiTonJiBase::SetSqlTiaoJian()
{
    const TConditions t = Panel()->Conditions();
    // The detail statistic compares conditions against note lines.
    fSqlTiaoJian = ConditionWhere(t, TConditionStyle::Lines);
    fStatement = StatisticStatement(Kind(), t);
    fCdsTiaoJian->LoadFromPacket(ConditionPacket(t, true));
    return true;
}

bool TFrmXiaoSouZenTiTonJiBase::SetSqlTiaoJian()
{
    // The edits show the names as they are compared.
    Panel()->UpperCaseNames();
    const TConditions t = Panel()->Conditions();
    fSqlTiaoJian = ConditionWhere(t, TConditionStyle::Overall);
    fStatement = StatisticStatement(Kind(), t);
    fCdsTiaoJian->LoadFromPacket(ConditionPacket(t, false));
    return true;
}

void ShowStatisticWindow(TStatisticKind kind)
{
    TFrmBase *form = nullptr;
    switch (kind) {
    // Each kind maps to its window class, and that class passes the same kind back to the base.
    case TStatisticKind::MxAnRi: form = new TFrmXiaoSouMinXiTonJiAnRi; break;
    case TStatisticKind::MxAnYue: form = new TFrmXiaoSouMinXiTonJiAnYue; break;
    case TStatisticKind::MxAnNian: form = new TFrmXiaoSouMinXiTonJiAnNian; break;
    case TStatisticKind::MxAnKeHu: form = new TFrmXiaoSouMinxiTonJiAnKeHu; break;
    case TStatisticKind::MxAnJinSouRen: form = new TFrmXiaoSouMinxiTonJiAnJinSouRen; break;
    case TStatisticKind::MxAnSangPin: form = new TFrmXiaoSouMinxiTonJiAnSangPin; break;
    case TStatisticKind::ZtAnRi: form = new TFrmXiaoSouZenTiTonJiAnRi; break;
    case TStatisticKind::ZtAnYue: form = new TFrmXiaoSouZenTiTonJiAnYue; break;
    case TStatisticKind::ZtAnNian: form = new TFrmXiaoSouZenTiTonJiAnNian; break;
    case TStatisticKind::ZtAnKeHu: form = new TFrmXiaoSouZenTiTonJiAnKeHu; break;
    case TStatisticKind::ZtAnJinSouRen: form = new TFrmXiaoSouZenTiTonJiAnJinSouRen; break;
    }
    ShowChildForm(form);
}
