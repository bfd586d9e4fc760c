#pragma once
#include "platform/UiLayer.h"

#include "reports/Statistics.h"
#include "reports/ui/DaYinBase.h"

// The print window of a list or a statistic: every row of the caller's result under the window's
// list name ("主表", "明细表" for note lines) and the conditions it was produced under as "统计条件".
// The concrete windows only say which of them they are (FuChuZhi).
class TFrmBaoBiaoDaYinBase : public TFrmDaYinBase
{
    Q_OBJECT
public:
    explicit TFrmBaoBiaoDaYinBase(QWidget *parent = nullptr);

    TClientDataSet *Cds1 = nullptr;             // the rows
    TClientDataSet *CdsTonJiTiaoJian = nullptr; // the conditions record
    // Run by the caller after loading the data sets; nothing to add here.
    virtual void SetOtherCds() {}

    const TReportPrintInfo &Info() const { return *fInfo; }

protected:
    void FormCreate();
    bool SetZhi() override { return true; }
    void FormShow() override;
    void AddDataSets(rpt::ReportData &data) override;
    QString ExportName() const override;

    const TReportPrintInfo *fInfo = nullptr; // set by FuChuZhi
};

#define SHD_BAOBIAO_WINDOW(Class, Kind)                                                                   \
    class Class : public TFrmBaoBiaoDaYinBase                                                             \
    {                                                                                                     \
    public:                                                                                               \
        explicit Class(QWidget *parent = nullptr) : TFrmBaoBiaoDaYinBase(parent)                          \
        {                                                                                                 \
            setObjectName(QStringLiteral(#Class).mid(1));                                                 \
            FormCreate();                                                                                 \
        }                                                                                                 \
                                                                                                          \
    protected:                                                                                            \
        void FuChuZhi() override { fInfo = ReportPrintInfo(QStringLiteral(Kind)); }                     \
    };

SHD_BAOBIAO_WINDOW(TFrmSonHuoDanJuDuiZangDaYin, "ShdjTjMb")
SHD_BAOBIAO_WINDOW(TFrmSonHuoMinXiDaYin, "ShMxTjMb")
SHD_BAOBIAO_WINDOW(TFrmxiaoSouMinXitonJiDaYinAnRiQi, "XsMxtjAnRMb")
SHD_BAOBIAO_WINDOW(TFrmXiaoSouMinXiTonJiAnKehuDaYin, "XsMxtjAnKhMb")
SHD_BAOBIAO_WINDOW(TFrmXiaoSouMinXiTonJiDaYinAnJinSouRen, "XsMxtjAnJsrMb")
SHD_BAOBIAO_WINDOW(TFrmXiaoSouMinXiTonJiDaYinAnSangPin, "XsMxtjAnSpMb")
SHD_BAOBIAO_WINDOW(TFrmxiaoSouZenTitonJiDaYinAnRiQi, "XstjAnRMb")
SHD_BAOBIAO_WINDOW(TFrmXiaoSouZenTitonJiDaYinAnKeHu, "XstjAnKhMb")
SHD_BAOBIAO_WINDOW(TFrmXiaoSouZenTiTonJiDanYinAnJinSouRen, "XstjAnJsrMb")

#undef SHD_BAOBIAO_WINDOW

// The print window of a template kind ("ShdjTjMb", "XsMxtjAnRMb" ...); nullptr for another kind.
TFrmBaoBiaoDaYinBase *NewBaoBiaoDaYin(const QString &templateKind, QWidget *owner);

// "打印报表" of a reconciliation or statistic: nothing without rows; otherwise the template
// selection of the kind, then its print window with copies of the rows and the conditions,
// previewed or printed directly, and freed.
void RequestReportPrint(QWidget *owner, const QString &templateKind, const TClientDataSet &rows,
                        const TClientDataSet &conditions);
