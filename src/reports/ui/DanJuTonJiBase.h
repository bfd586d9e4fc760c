#pragma once
#include "platform/UiLayer.h"

#include "columns/ColInfo.h"
#include "reports/Conditions.h"
#include "platform/BaseForm.h"
#include "users/Operators.h"

class QToolButton;
class QPushButton;
class TButtonSplitter;
class TClientDataSet;
class TDbGridEh;
class TNoticePanel;
class TTitleBand;
class TConditionPanel;

// A reconciliation: the notes or note lines of a period, customers, handlers and products, with
// totals, to agree amounts with a customer, look at a note, print the list or save it as a
// workbook. Subclasses set the parameters in ChuShiZhi.
class TFrmDanJuTonJiBase : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmDanJuTonJiBase(QWidget *parent = nullptr);

    void ChuShiZhi() override;
    // New decimal places from the system settings show at once in the rows already listed.
    void ExecuteCmd(const TCommandInfo &cmd) override;
    // Builds fSqlTiaoJian and the conditions record from the panel.
    bool SetSqlTiaoJian();
    // The totals row.
    bool SetJieGuoCap();

    TConditionPanel *Panel() const { return fPanel; }
    TClientDataSet *ClientDataSetZb() const { return fCdsZb; }
    TClientDataSet *CdsTonJiTiaoJian() const { return fCdsTiaoJian; }
    const QString &SqlTiaoJian() const { return fSqlTiaoJian; }
    TCols_yq Zbzd;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // Set by the subclasses.
    TLbzdSetProcedure ZbzdSetPro = nullptr;
    QString StName;
    QString QuanXianQianZui;
    int TonJiQx = Permission::Reconciliation;
    QString DanJuMuBanName;
    bool fLines = false; // one row per note line (products in the conditions)

private:
    void produce();
    void viewNote();
    bool DbGrd1Fill();
    void titleClicked(int column);
    void sortSettings();
    void columnSettings();
    void showSortMode();

    TConditionPanel *fPanel;
    TTitleBand *fBand;
    QToolButton *btn1, *btn2, *btn3, *btn4;
    QPushButton *btn22;
    TButtonSplitter *fSplitter;
    TDbGridEh *DbGrdEh1;
    TNoticePanel *pnl4;
    TClientDataSet *fCdsZb;
    TClientDataSet *fCdsTiaoJian;
    QString fSqlTiaoJian;
    bool fLoaded = false;
};

// "送货单据对账": one row per delivery note.
class TFrmSonHuoDanJuTonJi : public TFrmDanJuTonJiBase
{
    Q_OBJECT
public:
    using TFrmDanJuTonJiBase::TFrmDanJuTonJiBase;
    void ChuShiZhi() override;
};

// "送货明细对账": one row per note line.
class TFrmSonHuoMinXiTonJi : public TFrmDanJuTonJiBase
{
    Q_OBJECT
public:
    using TFrmDanJuTonJiBase::TFrmDanJuTonJiBase;
    void ChuShiZhi() override;
};
