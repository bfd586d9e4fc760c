/*
 * Delivery-note list: the shared document-list base, given NewSonHuoDanXinXi as its editor
 * factory, with sl and je summed in its footer.
 */
#include "documents/ui/SonHuoDanGuanLi.h"

#include "documents/ui/SonHuoDanXinXi.h"
#include "platform/ColsGrid.h"

TFrmSonHuoDanGuanLi::TFrmSonHuoDanGuanLi(QWidget *parent)
    : TFrmDanJuGuanLiBase(DeliveryNoteKind(), NewSonHuoDanXinXi, parent)
{
    setObjectName(QStringLiteral("FrmSonHuoDanGuanLi"));
}

void TFrmSonHuoDanGuanLi::SetHeJiRow()
{
    SetSumFooter(DbGrdEhCb, {QStringLiteral("sl"), QStringLiteral("je")});
}
