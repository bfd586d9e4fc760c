#include "documents/ui/SonHuoDanGuanLi.h"

#include "columns/DefaultColInfos.h"
#include "documents/ui/SonHuoDanXinXi.h"
#include "platform/ColsGrid.h"
#include "reports/ui/SonHuoDanDaYin.h"

TFrmSonHuoDanGuanLi::TFrmSonHuoDanGuanLi(QWidget *parent) : TFrmDanJuGuanLiBase(parent)
{
    setObjectName(QStringLiteral("FrmSonHuoDanGuanLi"));
    setWindowTitle(QStringLiteral("送货单管理"));
}

void TFrmSonHuoDanGuanLi::ChuShiZhi()
{
    sName = QStringLiteral("ShdGlSname");
    ZbzdSetPro = SonHuoDanZbzdSetPro;
    CbzdSetPro = SonHuoDanCbzdSetPro;
    ZTb = QStringLiteral("shdzb");
    ZSt = QStringLiteral("shdzbst");
    CTb = QStringLiteral("shdcb");
    CSt = QStringLiteral("shdcb");
    RqFdName = QStringLiteral("ywrq");
    DjTjQx = 8;
    DjXgQx = 9;
    DjZfQx = 14;
    DjHfQx = 15;
    DjScQx = 10;
    DjShQx = 11;
    DjFsQx = 12;
    DjDyQx = 13;
    DjSkQx = 16;
    DjYhQx = 17;
    DjPljzQx = 18;
    QuanXianQianZui = QStringLiteral("送货单");
    DanJuMuBanName = QStringLiteral("ShdMb");
    DanJuXinXiClass = NewSonHuoDanXinXi;
    DanJuDaYinClass = NewSonHuoDanDaYin;
    DanJuXinXiSname = QStringLiteral("ShdXxSname");
    TFrmDanJuGuanLiBase::ChuShiZhi();
}

void TFrmSonHuoDanGuanLi::SetHeJiRow()
{
    SetSumFooter(DbGrdEhCb, {QStringLiteral("sl"), QStringLiteral("je")});
}
