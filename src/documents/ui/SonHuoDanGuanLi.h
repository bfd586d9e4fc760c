#pragma once
#include "platform/UiLayer.h"

#include "documents/ui/DanJuGuanLiBase.h"

// "送货单管理": the document list of delivery notes.
class TFrmSonHuoDanGuanLi : public TFrmDanJuGuanLiBase
{
    Q_OBJECT
public:
    explicit TFrmSonHuoDanGuanLi(QWidget *parent = nullptr);

protected:
    void SetHeJiRow() override;
};
