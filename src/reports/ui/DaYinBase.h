#pragma once
#include "platform/UiLayer.h"

#include "reportengine/DataSet.h"
#include "reportengine/PageModel.h"
#include "reportengine/Template.h"
#include "platform/BaseForm.h"

#include <QPointF>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TClientDataSet;
class TReportPreview;

// The base of every print window: renders one template file against the data sets the caller
// filled, shows it in the embedded preview, prints it (with or without the print dialog), opens
// the designer on it and exports it. The caller creates a concrete window, sets MuBanLeiXin,
// MuBanMin and MuBanFile, loads its data sets, then shows it modally or calls ZhiJieDaYin.
class TFrmDaYinBase : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmDaYinBase(QWidget *parent = nullptr);
    ~TFrmDaYinBase() override;

    static constexpr qint64 ErrLoadTemplate = 200909051434;

    QString MuBanLeiXin; // template kind, the kind's folder name ("ShdMb")
    QString MuBanMin;    // template name as the template list shows it
    QString MuBanFile;   // the template file
    rpt::Value fFunResult;

    TClientDataSet *CdsXiTonSeZhi = nullptr; // "系统设置"

    // Loads MuBanFile and renders it into the preview, dropping the earlier rendering. False (after
    // telling the user) when the file cannot be loaded; the preview keeps what it showed.
    bool ShowReport();
    // Prints on the application's current printer without showing the window. True when printed.
    bool ZhiJieDaYin();
    // The script functions' call-back: the result for a registered function, by name.
    virtual rpt::Value FrxRpt1UserFunction(const QString &MethodName, const QVector<rpt::Value> &Params);

    // What the window's template sees: its data sets and functions.
    rpt::ReportData ReportData();
    const rpt::Document *Document() const { return fDocument.get(); }

protected:
    // Creation, run by the concrete window's constructor once it can answer the virtual calls.
    void FormCreate();
    // The concrete window's starting values (default column sets, lines or not).
    virtual void FuChuZhi() = 0;
    // Registers the script functions.
    virtual void FrxAddFunction();
    // Prepares a direct print (reads the saved settings). False stops it.
    virtual bool SetZhi() = 0;
    // Shown for the first time: renders the report.
    virtual void FormShow();
    // Adds the window's own data sets to the ones the template sees.
    virtual void AddDataSets(rpt::ReportData &data);
    // What the printed report is called in the files it is saved as (no extension): the template's
    // name here; a note's number, a statistic's title and period in the windows that know them.
    virtual QString ExportName() const;

    void showEvent(QShowEvent *event) override;

    rpt::Functions fFunctions; // declarations; answered by FrxRpt1UserFunction
    QToolBar *Tbtlb1 = nullptr;

private:
    void BuildTools();
    bool loadTemplate();
    bool prepare();
    void printFromPreview();
    void design();
    void zoomChanged();
    void exportAs(const QString &extension, const QString &filter);
    void showPageNumber(int page, int count);
    void editOffset();
    void previewOffsetToggled();
    // The offset of the current printer for this window's template kind.
    QPointF printOffset() const;

    QToolButton *btn1 = nullptr;
    QToolButton *btn2 = nullptr;
    QToolButton *btn3 = nullptr;
    QToolButton *btn8 = nullptr;
    QToolButton *btnOffset = nullptr;
    QCheckBox *chkOffsetPreview = nullptr;
    QToolButton *btnClose = nullptr;
    QComboBox *Cbb1 = nullptr;
    QMenu *pm1 = nullptr;
    QLabel *fPageLabel = nullptr;
    TReportPreview *frxprvw1 = nullptr;

    rpt::Template fTemplate;
    bool fLoaded = false;
    std::shared_ptr<rpt::Document> fDocument;
    bool fShown = false;
};
