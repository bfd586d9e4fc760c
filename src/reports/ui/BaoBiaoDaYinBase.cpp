/*
 * Backs the print windows of the reconciliations and statistics. Each window holds a copy of the
 * caller's rows and of its conditions record, and hands both to the report under its settings.
 * RequestReportPrint builds the window for a template kind, fills it, then previews or prints it
 * and frees it.
 */
#include "reports/ui/BaoBiaoDaYinBase.h"

#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "reports/ReportPrint.h"
#include "reports/Conditions.h"
#include "reports/ui/DanJuMuBanXuanZe.h"
#include "reports/ui/StatisticsParts.h"

TFrmBaoBiaoDaYinBase::TFrmBaoBiaoDaYinBase(QWidget *parent) : TFrmDaYinBase(parent)
{
    setWindowTitle(QStringLiteral("报表打印基础窗口"));
    // Both data sets are children of the form and go with it.
    Cds1 = new TClientDataSet(this);
    Cds1->setObjectName(QStringLiteral("Cds1"));
    CdsTonJiTiaoJian = new TClientDataSet(this);
    CdsTonJiTiaoJian->setObjectName(QStringLiteral("CdsTonJiTiaoJian"));
}

void TFrmBaoBiaoDaYinBase::FormCreate()
{
    // Set before the base FormCreate runs. fInfo is read right after that call, so FuChuZhi must
    // have set it by then.
    fIniFile = ZtInfo.IniFile;
    TFrmDaYinBase::FormCreate();
    sName = objectName();
    setWindowTitle(fInfo->caption);
}

void TFrmBaoBiaoDaYinBase::FormShow()
{
    TFrmDaYinBase::FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFrmBaoBiaoDaYinBase::AddDataSets(rpt::ReportData &data)
{
    TFrmDaYinBase::AddDataSets(data);
    for (const rpt::DataSet &set : ReportDataSets(*fInfo, *Cds1, CdsTonJiTiaoJian->ToPacket()))
        data.setDataSet(set);
}

QString TFrmBaoBiaoDaYinBase::ExportName() const
{
    return ConditionFileName(MuBanMin, CdsTonJiTiaoJian->ToPacket());
}

TFrmBaoBiaoDaYinBase *NewBaoBiaoDaYin(const QString &templateKind, QWidget *owner)
{
    const QString &kind = templateKind;
    if (!ReportPrintInfo(kind))
        return nullptr;
    if (kind == QLatin1String("ShdjTjMb"))
        return new TFrmSonHuoDanJuDuiZangDaYin(owner);
    if (kind == QLatin1String("ShMxTjMb"))
        return new TFrmSonHuoMinXiDaYin(owner);
    if (kind == QLatin1String("XsMxtjAnKhMb"))
        return new TFrmXiaoSouMinXiTonJiAnKehuDaYin(owner);
    if (kind == QLatin1String("XsMxtjAnJsrMb"))
        return new TFrmXiaoSouMinXiTonJiDaYinAnJinSouRen(owner);
    if (kind == QLatin1String("XsMxtjAnSpMb"))
        return new TFrmXiaoSouMinXiTonJiDaYinAnSangPin(owner);
    if (kind == QLatin1String("XstjAnKhMb"))
        return new TFrmXiaoSouZenTitonJiDaYinAnKeHu(owner);
    if (kind == QLatin1String("XstjAnJsrMb"))
        return new TFrmXiaoSouZenTiTonJiDanYinAnJinSouRen(owner);
    // The prefix test must come after the exact ones: it takes the remaining XsMxtjAn kinds (by
    // day, month and year). Any known kind still left over is an overall statistic by day, month
    // or year.
    if (kind.startsWith(QLatin1String("XsMxtjAn")))
        return new TFrmxiaoSouMinXitonJiDaYinAnRiQi(owner);
    return new TFrmxiaoSouZenTitonJiDaYinAnRiQi(owner);
}

void RequestReportPrint(QWidget *owner, const QString &templateKind, const TClientDataSet &rows,
                        const TClientDataSet &conditions)
{
    // An inactive or empty result only shows the no-records message, and no window is made.
    if (!rows.Active() || rows.IsEmpty()) {
        NoRecordsMessage();
        return;
    }
    TMuBanXuanZeJieGuo choice = MbXzQx;
    QString name, file;
    if (!ChooseTemplate(owner, templateKind, choice, name, file))
        return;
    TFrmBaoBiaoDaYinBase *window = NewBaoBiaoDaYin(templateKind, owner);
    window->MuBanLeiXin = templateKind;
    window->MuBanMin = name;
    window->MuBanFile = file;
    // Copies, with the display formats the caller's grid shows.
    window->Cds1->LoadFromPacket(rows.ToPacket());
    // Formats are copied by field index, so this relies on the packet keeping the caller's field
    // order.
    for (int f = 0; f < rows.FieldCount(); ++f)
        window->Cds1->SetDisplayFormat(f, rows.DisplayFormat(f));
    window->CdsTonJiTiaoJian->LoadFromPacket(conditions.ToPacket());
    window->SetOtherCds();
    // Any other choice prints at once, and the window is deleted here.
    if (choice == MbXzYl) {
        ShowModalForm(window); // frees it
        return;
    }
    window->ZhiJieDaYin();
    delete window;
}
