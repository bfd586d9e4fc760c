#include "reports/ui/DanJuDaYinBase.h"

#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "reports/PrintData.h"

#include <QCloseEvent>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>

TFrmDanJuDaYinBase::TFrmDanJuDaYinBase(QWidget *parent) : TFrmDaYinBase(parent)
{
    setObjectName(QStringLiteral("FrmDanJuDaYinBase"));
    setWindowTitle(QStringLiteral("单据打印"));
    CdsZb = new TClientDataSet(this);
    CdsZb->setObjectName(QStringLiteral("CdsZb"));
    CdsCb = new TClientDataSet(this);
    CdsCb->setObjectName(QStringLiteral("CdsCb"));
    auto *label = new QLabel(QStringLiteral("最少条目数"), Tbtlb1);
    label->setObjectName(QStringLiteral("lbl2"));
    label->setContentsMargins(4, 0, 4, 0);
    SEdtedt1 = new QSpinBox(Tbtlb1);
    SEdtedt1->setObjectName(QStringLiteral("SEdtedt1"));
    SEdtedt1->setRange(1, 50);
    SEdtedt1->setValue(10);
    // After the buttons of the base, before the page number at the right.
    QAction *last = Tbtlb1->actions().constLast();
    Tbtlb1->insertWidget(last, label);
    Tbtlb1->insertWidget(last, SEdtedt1);
}

void TFrmDanJuDaYinBase::FormCreate()
{
    fIniFile = ZtInfo.IniFile;
    TFrmDaYinBase::FormCreate();
    if (ZbzdSetPro)
        ZbzdSetPro(Zbzd);
    if (HasConBiao && CbzdSetPro)
        CbzdSetPro(Cbzd);
}

void TFrmDanJuDaYinBase::FrxAddFunction()
{
    TFrmDaYinBase::FrxAddFunction();
    if (HasConBiao)
        AddDocumentFunctions(fFunctions);
}

rpt::Value TFrmDanJuDaYinBase::FrxRpt1UserFunction(const QString &MethodName, const QVector<rpt::Value> &Params)
{
    TFrmDaYinBase::FrxRpt1UserFunction(MethodName, Params);
    const QString name = MethodName.toUpper();
    if (name == QStringLiteral("f细项记录数").toUpper())
        fFunResult = rpt::Value::integer(CdsCb->RecordCount());
    else if (name == QStringLiteral("f最少打印行").toUpper())
        fFunResult = rpt::Value::integer(SEdtedt1->value());
    return fFunResult;
}

void TFrmDanJuDaYinBase::AddDataSets(rpt::ReportData &data)
{
    TFrmDaYinBase::AddDataSets(data);
    data.setDataSet(ReportDataSet(QStringLiteral("主表"), *CdsZb, FieldAliases(Zbzd)));
    if (HasConBiao)
        data.setDataSet(ReportDataSet(QStringLiteral("从表"), *CdsCb, FieldAliases(Cbzd)));
}

QString TFrmDanJuDaYinBase::minimumRowsKey() const
{
    return MuBanLeiXin + MuBanMin + QStringLiteral("MinNum");
}

void TFrmDanJuDaYinBase::readMinimumRows()
{
    // The spin box brings a stored value outside 1 to 50 into range.
    SEdtedt1->setValue(ReadIniInt(minimumRowsKey(), sName, ZtInfo.IniFile, 10));
}

bool TFrmDanJuDaYinBase::SetZhi()
{
    readMinimumRows();
    return true;
}

void TFrmDanJuDaYinBase::FormShow()
{
    fPreviewShown = true;
    readMinimumRows();
    TFrmDaYinBase::FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFrmDanJuDaYinBase::closeEvent(QCloseEvent *event)
{
    TFrmDaYinBase::closeEvent(event);
    if (event->isAccepted() && fPreviewShown)
        WriteIniInt(minimumRowsKey(), sName, SEdtedt1->value(), ZtInfo.IniFile);
}
