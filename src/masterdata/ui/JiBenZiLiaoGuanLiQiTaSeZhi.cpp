/*
 * The "其他设置" dialog of the list window adds one checkbox to the settings base; the list reads and
 * saves it to decide whether the tree loads next time.
 */
#include "masterdata/ui/JiBenZiLiaoGuanLiQiTaSeZhi.h"

#include <QCheckBox>
#include <QVBoxLayout>

TFrmJiBenZiLiaoGuanLiQiTaSeZhi::TFrmJiBenZiLiaoGuanLiQiTaSeZhi(QWidget *parent) : TFrmZaXiangSeZhiBase(parent)
{
    setObjectName(QStringLiteral("FrmJiBenZiLiaoGuanLiQiTaSeZhi"));
    setWindowTitle(QStringLiteral("其他设置"));
    ChkZaiRuFenLeiSu = new QCheckBox(QStringLiteral("下次打开窗口时载入分类树"), this);
    ChkZaiRuFenLeiSu->setObjectName(QStringLiteral("ChkZaiRuFenLeiSu"));
    Body()->addWidget(ChkZaiRuFenLeiSu);
    resize(300, 130);
}
