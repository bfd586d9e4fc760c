#pragma once
#include "platform/UiLayer.h"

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

// The print window class of delivery notes.
TFrmDanJuDaYinBase *NewSonHuoDanDaYin(QWidget *owner);
