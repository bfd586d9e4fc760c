/*
 * Delivery-note printing on top of TFrmDanJuDaYinBase: the constructor names the window and runs
 * FormCreate, and FuChuZhi gives the base the delivery note kind's header and line columns and
 * sets HasConBiao.
 */
#include "reports/ui/SonHuoDanDaYin.h"

#include "documents/NoteKind.h"

TFrmSonHuoDanDaYin::TFrmSonHuoDanDaYin(QWidget *parent) : TFrmDanJuDaYinBase(parent)
{
    setObjectName(QStringLiteral("FrmSonHuoDanDaYin"));
    setWindowTitle(QStringLiteral("送货单打印"));
    sName = QStringLiteral("FrmSonHuoDanDaYin");
    FormCreate();
}

void TFrmSonHuoDanDaYin::FuChuZhi()
{
    ZbzdSetPro = DeliveryNoteKind().HeaderColumns;
    CbzdSetPro = DeliveryNoteKind().LineColumns;
    HasConBiao = true;
}

TFrmDanJuDaYinBase *NewSonHuoDanDaYin(QWidget *owner)
{
    return new TFrmSonHuoDanDaYin(owner);
}
