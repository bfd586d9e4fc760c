#include "reports/ui/SonHuoDanDaYin.h"

#include "columns/DefaultColInfos.h"

TFrmSonHuoDanDaYin::TFrmSonHuoDanDaYin(QWidget *parent) : TFrmDanJuDaYinBase(parent)
{
    setObjectName(QStringLiteral("FrmSonHuoDanDaYin"));
    setWindowTitle(QStringLiteral("送货单打印"));
    sName = QStringLiteral("FrmSonHuoDanDaYin");
    FormCreate();
}

void TFrmSonHuoDanDaYin::FuChuZhi()
{
    ZbzdSetPro = SonHuoDanZbzdSetPro;
    CbzdSetPro = SonHuoDanCbzdSetPro;
    HasConBiao = true;
}

TFrmDanJuDaYinBase *NewSonHuoDanDaYin(QWidget *owner)
{
    return new TFrmSonHuoDanDaYin(owner);
}
