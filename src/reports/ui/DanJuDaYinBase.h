#pragma once
#include "shell/UiLayer.h"

#include "columns/ColInfo.h"
#include "reports/ui/DaYinBase.h"

class QSpinBox;

// The print window of one document: its master record as "主表", its lines as "从表", and the
// minimum number of printed lines (remembered per template).
class TFrmDanJuDaYinBase : public TFrmDaYinBase
{
    Q_OBJECT
public:
    explicit TFrmDanJuDaYinBase(QWidget *parent = nullptr);

    TClientDataSet *CdsZb = nullptr; // "主表"
    TClientDataSet *CdsCb = nullptr; // "从表"
    TCols_yq Zbzd, Cbzd;             // default columns: the field aliases
    TLbzdSetProcedure ZbzdSetPro = nullptr;
    TLbzdSetProcedure CbzdSetPro = nullptr;
    bool HasConBiao = false;
    QSpinBox *SEdtedt1 = nullptr; // 最少条目数

    rpt::Value FrxRpt1UserFunction(const QString &MethodName, const QVector<rpt::Value> &Params) override;

protected:
    void FormCreate();
    void FrxAddFunction() override;
    bool SetZhi() override;
    void FormShow() override;
    void AddDataSets(rpt::ReportData &data) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString minimumRowsKey() const;
    void readMinimumRows();
    bool fPreviewShown = false;
};
