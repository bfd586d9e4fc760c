#pragma once
#include "platform/UiLayer.h"

#include "columns/ColInfo.h"
#include "reports/Statistics.h"
#include "platform/BaseForm.h"
#include "users/Operators.h"

#include <QVector>

class QCheckBox;
class QTabWidget;
class QToolButton;
class TClientDataSet;
class TColorBox;
class TDbChart;
class TDbGridEh;
class TNoticePanel;
class TTitleBand;
class TConditionPanel;

// A sales statistic: the valid notes or note lines of a period grouped by one key, one row per
// group in a grid with totals and the same figures as a line chart, printable and savable as a
// workbook. The kind decides caption, grouping, periods and the sections of the condition panel.
class TFrmXiaoSouTonJiBase : public TFrmBase
{
    Q_OBJECT
public:
    TFrmXiaoSouTonJiBase(TStatisticKind kind, QWidget *parent = nullptr);

    void ChuShiZhi() override;
    // New decimal places from the system settings show at once in the rows already produced.
    void ExecuteCmd(const TCommandInfo &cmd) override;
    // Builds fSqlTiaoJian and the conditions record from the panel.
    virtual bool SetSqlTiaoJian() = 0;
    // Runs the statistic; false (rows kept) when the read failed.
    bool OpenDb();
    // The totals row and the chart for the new rows.
    bool SetJieGuoCap();

    TStatisticKind Kind() const { return fKind; }
    TConditionPanel *Panel() const { return fPanel; }
    TClientDataSet *ClientDataSetZb() const { return fCdsZb; }
    TClientDataSet *CdsTonJiTiaoJian() const { return fCdsTiaoJian; }
    TDbChart *Chart() const { return DbChart1; }
    const QString &SqlTiaoJian() const { return fSqlTiaoJian; }
    TCols_yq Zbzd;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    QString fSqlTiaoJian;
    // What OpenDb runs: from the totals, or the statement over the lines (StatisticStatement).
    TStatisticStatement fStatement;
    TClientDataSet *fCdsTiaoJian;

private:
    void produce();
    void bindChart();

    TStatisticKind fKind;
    QString DanJuMuBanName;
    QString QuanXianQianZui = QStringLiteral("销售情况");
    int TonJiQx = Permission::SalesStatistics;
    TConditionPanel *fPanel;
    TTitleBand *fBand;
    QToolButton *btn3, *btn4;
    QTabWidget *pgc2;
    TDbChart *DbChart1;
    QCheckBox *Chk1;
    QVector<QCheckBox *> fSeriesChecks;
    QVector<TColorBox *> fSeriesColors;
    TDbGridEh *DbGrdEh1;
    TNoticePanel *Panel1;
    TClientDataSet *fCdsZb;
    bool fLoaded = false;
};

// Sums of note lines: quantity, average price, amount.
class TFrmXiaoSouMinXiTonJiBase : public TFrmXiaoSouTonJiBase
{
    Q_OBJECT
public:
    using TFrmXiaoSouTonJiBase::TFrmXiaoSouTonJiBase;
    bool SetSqlTiaoJian() override;
};

// Sums of whole notes: amounts, discounts, receivables, received, balances and freight. Names are
// compared upper-cased.
class TFrmXiaoSouZenTiTonJiBase : public TFrmXiaoSouTonJiBase
{
    Q_OBJECT
public:
    using TFrmXiaoSouTonJiBase::TFrmXiaoSouTonJiBase;
    bool SetSqlTiaoJian() override;
};

#define SHD_TONJI_WINDOW(Class, Base, Kind)                                                                \
    class Class : public Base                                                                             \
    {                                                                                                     \
    public:                                                                                               \
        explicit Class(QWidget *parent = nullptr) : Base(TStatisticKind::Kind, parent) {}                     \
    };

SHD_TONJI_WINDOW(TFrmXiaoSouMinXiTonJiAnRi, TFrmXiaoSouMinXiTonJiBase, MxAnRi)
SHD_TONJI_WINDOW(TFrmXiaoSouMinXiTonJiAnYue, TFrmXiaoSouMinXiTonJiBase, MxAnYue)
SHD_TONJI_WINDOW(TFrmXiaoSouMinXiTonJiAnNian, TFrmXiaoSouMinXiTonJiBase, MxAnNian)
SHD_TONJI_WINDOW(TFrmXiaoSouMinxiTonJiAnKeHu, TFrmXiaoSouMinXiTonJiBase, MxAnKeHu)
SHD_TONJI_WINDOW(TFrmXiaoSouMinxiTonJiAnJinSouRen, TFrmXiaoSouMinXiTonJiBase, MxAnJinSouRen)
SHD_TONJI_WINDOW(TFrmXiaoSouMinxiTonJiAnSangPin, TFrmXiaoSouMinXiTonJiBase, MxAnSangPin)
SHD_TONJI_WINDOW(TFrmXiaoSouZenTiTonJiAnRi, TFrmXiaoSouZenTiTonJiBase, ZtAnRi)
SHD_TONJI_WINDOW(TFrmXiaoSouZenTiTonJiAnYue, TFrmXiaoSouZenTiTonJiBase, ZtAnYue)
SHD_TONJI_WINDOW(TFrmXiaoSouZenTiTonJiAnNian, TFrmXiaoSouZenTiTonJiBase, ZtAnNian)
SHD_TONJI_WINDOW(TFrmXiaoSouZenTiTonJiAnKeHu, TFrmXiaoSouZenTiTonJiBase, ZtAnKeHu)
SHD_TONJI_WINDOW(TFrmXiaoSouZenTiTonJiAnJinSouRen, TFrmXiaoSouZenTiTonJiBase, ZtAnJinSouRen)

#undef SHD_TONJI_WINDOW

// Opens the statistics window of a kind as a child of the main window.
void ShowStatisticWindow(TStatisticKind kind);
