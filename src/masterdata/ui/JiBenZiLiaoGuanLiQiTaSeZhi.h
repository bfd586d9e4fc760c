#pragma once
#include "platform/UiLayer.h"

#include "platform/ZaXiangSeZhiBase.h"

class QCheckBox;

// "其他设置" of a master-data list window: whether the next opening loads the category tree.
class TFrmJiBenZiLiaoGuanLiQiTaSeZhi : public TFrmZaXiangSeZhiBase
{
    Q_OBJECT
public:
    explicit TFrmJiBenZiLiaoGuanLiQiTaSeZhi(QWidget *parent = nullptr);
    QCheckBox *ChkZaiRuFenLeiSu;
};
