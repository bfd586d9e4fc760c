#include "documents/ui/SonHuoDanGuanLi.h"

#include "columns/DefaultColInfos.h"
#include "documents/ui/SonHuoDanXinXi.h"
#include "platform/ColsGrid.h"
#include "users/CaoZuoYuanDm.h"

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
    DjTjQx = Permission::NoteAdd;
    DjXgQx = Permission::NoteChange;
    DjZfQx = Permission::NoteVoid;
    DjHfQx = Permission::NoteRestore;
    DjScQx = Permission::NoteDelete;
    DjShQx = Permission::NoteAudit;
    DjFsQx = Permission::NoteUnaudit;
    DjDyQx = Permission::NotePrint;
    DjSkQx = Permission::NoteReceived;
    DjYhQx = Permission::NoteDiscount;
    DjPljzQx = Permission::NoteBatchSettle;
    QuanXianQianZui = QStringLiteral("送货单");
    DanJuMuBanName = QStringLiteral("ShdMb");
    DanJuXinXiClass = NewSonHuoDanXinXi;
    DanJuXinXiSname = QStringLiteral("ShdXxSname");
    TFrmDanJuGuanLiBase::ChuShiZhi();
}

void TFrmSonHuoDanGuanLi::SetHeJiRow()
{
    SetSumFooter(DbGrdEhCb, {QStringLiteral("sl"), QStringLiteral("je")});
}
