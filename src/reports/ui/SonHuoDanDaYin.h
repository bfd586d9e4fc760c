#pragma once
#include "shell/UiLayer.h"

#include "reports/ui/DanJuDaYinBase.h"

// "送货单打印": the delivery note's print window.
class TFrmSonHuoDanDaYin : public TFrmDanJuDaYinBase
{
    Q_OBJECT
public:
    explicit TFrmSonHuoDanDaYin(QWidget *parent = nullptr);

protected:
    void FuChuZhi() override;
};

// Prints a delivery note the way the note editor and the note list do: template selection, the
// print permission, the note read with the caller's columns and checked (it exists, is valid and
// audited), then preview or direct print. From the list, an empty lsh means the list has no rows.
void PrintDeliveryNote(QWidget *owner, const TCols_yq &masterCols, const TCols_yq &lineCols, const QString &lsh,
                       bool fromList);
