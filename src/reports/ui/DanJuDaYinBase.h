#pragma once
#include "platform/UiLayer.h"

#include "columns/ColInfo.h"
#include "platform/WindowFactories.h"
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
    QString ExportName() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString minimumRowsKey() const;
    void readMinimumRows();
    bool fPreviewShown = false;
};

// Makes the print window of a document kind (TFrmSonHuoDanDaYin for delivery notes).
using TDanJuDaYinBaseClass = TFrmDanJuDaYinBase *(*)(QWidget *owner);

// Prints a document the way the editor and the list do: template selection, the print permission,
// the note read with the caller's columns and checked (it exists, is valid and audited), then
// preview or direct print. From a list, an empty lsh means the list has no rows.
void RequestDocumentPrint(QWidget *owner, const TDocumentPrint &what, TDanJuDaYinBaseClass window, const QString &lsh,
                          bool fromList);
