/*
 * Implements the shared print window: a toolbar above a TReportPreview, with reload, print,
 * design, zoom, export and per-printer offset actions. A report goes through loadTemplate, which
 * reads MuBanFile into fTemplate and sets fLoaded, then prepare, which fills it with ReportData
 * into a new fDocument, and then to the preview or PrintDocument. ReportData takes its data sets
 * from the virtual AddDataSets and routes script calls to the virtual FrxRpt1UserFunction, so
 * subclasses can extend both. FormCreate must run before any rendering, because it creates the
 * CdsXiTonSeZhi that AddDataSets dereferences. The first showEvent then renders the report through
 * FormShow.
 */
#include "reports/ui/DaYinBase.h"

#include "common/Common.h"
#include "common/UserFiles.h"
#include "common/UiHost.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "platform/QtUiHost.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinting.h"
#include "reportengine/Export.h"
#include "reportengine/Fill.h"
#include "reports/PrintData.h"
#include "reports/PrintOffset.h"
#include "reports/ui/PrintOffsetDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The one message shown when a template cannot be loaded, or when an action needs a template that
// was never loaded. loadTemplate writes the detail to the log.
const QString LoadFailed = QStringLiteral("载入模板文件失败！请重试。错误号：200909051434");

} // namespace

// BuildTools creates Tbtlb1, so it must run before the toolbar is added to the layout. The preview
// takes all the stretch, so the toolbar and the 2-pixel separator keep their heights.
TFrmDaYinBase::TFrmDaYinBase(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmDaYinBase"));
    setWindowTitle(QStringLiteral("打印基础窗口"));
    resize(1000, 700);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildTools();
    layout->addWidget(Tbtlb1);
    auto *separator = new QWidget(this);
    separator->setObjectName(QStringLiteral("Panel1"));
    separator->setFixedHeight(2);
    layout->addWidget(separator);
    frxprvw1 = new TReportPreview(this);
    layout->addWidget(frxprvw1, 1);
    connect(frxprvw1, &TReportPreview::currentPageChanged, this, &TFrmDaYinBase::showPageNumber);
}

TFrmDaYinBase::~TFrmDaYinBase() = default;

void TFrmDaYinBase::BuildTools()
{
    Tbtlb1 = new QToolBar(this);
    Tbtlb1->setObjectName(QStringLiteral("Tbtlb1"));
    Tbtlb1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Creates an auto-raised text button and appends it to the toolbar, so the order of the calls
    // gives the left-to-right order of the buttons.
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QToolButton(Tbtlb1);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setAutoRaise(true);
        Tbtlb1->addWidget(b);
        return b;
    };
    btn1 = button("btn1", QStringLiteral("重显报表"));
    Tbtlb1->addSeparator();
    btn2 = button("btn2", QStringLiteral("打印"));
    Tbtlb1->addSeparator();

    auto *zoomPanel = new QWidget(Tbtlb1);
    zoomPanel->setObjectName(QStringLiteral("pnl1"));
    auto *zoomLayout = new QVBoxLayout(zoomPanel);
    zoomLayout->setContentsMargins(4, 0, 4, 0);
    zoomLayout->setSpacing(0);
    auto *zoomLabel = new QLabel(QStringLiteral("显示比例"), zoomPanel);
    zoomLabel->setObjectName(QStringLiteral("lbl1"));
    Cbb1 = new QComboBox(zoomPanel);
    Cbb1->setObjectName(QStringLiteral("Cbb1"));
    Cbb1->setToolTip(QStringLiteral("显示比例"));
    Cbb1->addItems({QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                    QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("250%"),
                    QStringLiteral("500%")});
    // The default zoom is chosen before zoomChanged is connected at the end, so building the
    // toolbar does not call setZoom.
    Cbb1->setCurrentText(QStringLiteral("100%"));
    zoomLayout->addWidget(zoomLabel);
    zoomLayout->addWidget(Cbb1);
    Tbtlb1->addWidget(zoomPanel);
    Tbtlb1->addSeparator();
    btn3 = button("btn3", QStringLiteral("设计模板"));
    Tbtlb1->addSeparator();
    btnOffset = button("btnOffset", QStringLiteral("打印偏移"));
    btnOffset->setToolTip(QStringLiteral("套打时调整当前打印机打印的位置，可打印校准页"));
    chkOffsetPreview = new QCheckBox(QStringLiteral("预览含偏移"), Tbtlb1);
    chkOffsetPreview->setObjectName(QStringLiteral("chkOffsetPreview"));
    chkOffsetPreview->setToolTip(QStringLiteral("预览时按当前打印机的偏移移动内容（背景图不动）"));
    Tbtlb1->addWidget(chkOffsetPreview);
    Tbtlb1->addSeparator();
    btn8 = button("btn8", QStringLiteral("导出文件"));
    Tbtlb1->addSeparator();

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    // Each entry gives the menu text, the extension that is added when the chosen file name lacks
    // it, and the filter passed to saveFileName.
    const struct
    {
        const char *text;
        const char *extension;
        const char *filter;
    } exports[] = {
        {"保存Xls格式(需要安装Excel)", "xlsx", "Excel表格|*.xlsx"},
        {"保存XML格式(无需安装Excel)", "xml", "XML表格|*.xml"},
        {"保存PDF格式", "pdf", "PDF文件|*.pdf"},
        {"保存JPG图像格式", "jpg", "JPG图像|*.jpg"},
        {"保存HTML网页格式", "html", "HTML网页|*.html"},
        {"保存RTF富文本格式", "rtf", "RTF富文本|*.rtf"},
    };
    for (const auto &e : exports) {
        QAction *a = pm1->addAction(QString::fromUtf8(e.text));
        const QString extension = QString::fromLatin1(e.extension);
        const QString filter = QString::fromUtf8(e.filter);
        // extension and filter are loop locals, so they are captured by value for later clicks.
        connect(a, &QAction::triggered, this, [this, extension, filter] { exportAs(extension, filter); });
        // PDF comes through the "PDF 文件" printer instead.
        if (extension == u"pdf")
            a->setVisible(false);
    }

    fPageLabel = new QLabel(Tbtlb1);
    fPageLabel->setObjectName(QStringLiteral("lblPage"));
    fPageLabel->setContentsMargins(12, 0, 8, 0);
    Tbtlb1->addWidget(fPageLabel);
    Tbtlb1->addSeparator();
    btnClose = button("btnClose", QStringLiteral("关闭"));
    SetCancelButton(btnClose); // Esc closes the preview too

    // Rebuilds through ShowReport, which reads the template file again before filling.
    connect(btn1, &QToolButton::clicked, this, [this] { ShowReport(); });
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
    connect(btn2, &QToolButton::clicked, this, &TFrmDaYinBase::printFromPreview);
    connect(btn3, &QToolButton::clicked, this, &TFrmDaYinBase::design);
    // Opens the export menu under btn8's bottom-left corner.
    connect(btn8, &QToolButton::clicked, this, [this] { pm1->popup(btn8->mapToGlobal(btn8->rect().bottomLeft())); });
    connect(Cbb1, &QComboBox::currentTextChanged, this, &TFrmDaYinBase::zoomChanged);
    connect(btnOffset, &QToolButton::clicked, this, &TFrmDaYinBase::editOffset);
    connect(chkOffsetPreview, &QCheckBox::toggled, this, &TFrmDaYinBase::previewOffsetToggled);
}

// The order matters. FuChuZhi sets the concrete window's starting values, and FrxAddFunction
// registers functions into fFunctions before ReportData copies them. CdsXiTonSeZhi is created
// here, and AddDataSets depends on it.
void TFrmDaYinBase::FormCreate()
{
    FuChuZhi();
    FrxAddFunction();
    setWindowState(windowState() | Qt::WindowMaximized);
    CdsXiTonSeZhi = new TClientDataSet(this);
    CdsXiTonSeZhi->setObjectName(QStringLiteral("CdsXiTonSeZhi"));
    CdsXiTonSeZhi->LoadFromPacket(XiTonSeZhiPacket(XtszInfo));
}

void TFrmDaYinBase::FrxAddFunction()
{
    AddBaseFunctions(fFunctions);
}

// Upper-cases the name before BaseFunctionResult. When no result comes back, the call yields
// integer 0. The result is also kept in fFunResult.
rpt::Value TFrmDaYinBase::FrxRpt1UserFunction(const QString &MethodName, const QVector<rpt::Value> &Params)
{
    const auto r = BaseFunctionResult(MethodName.toUpper(), Params);
    fFunResult = r ? *r : rpt::Value::integer(0);
    return fFunResult;
}

void TFrmDaYinBase::AddDataSets(rpt::ReportData &data)
{
    // The base class adds only the 系统设置 data set. An override keeps it only by calling this.
    data.setDataSet(ReportDataSet(QStringLiteral("系统设置"), *CdsXiTonSeZhi, XiTonSeZhiAliases()));
}

// Built again on each call from the current data sets and a copy of fFunctions. The copy's
// callback sends every script call to the virtual FrxRpt1UserFunction.
rpt::ReportData TFrmDaYinBase::ReportData()
{
    rpt::ReportData data;
    AddDataSets(data);
    data.functions = fFunctions;
    data.functions.setCallback([this](const QString &upperName, const QVector<rpt::Value> &args) {
        return FrxRpt1UserFunction(upperName, args);
    });
    return data;
}

void TFrmDaYinBase::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // fShown limits the automatic render to the first show, so showing the window again does not
    // refill the report.
    if (fShown)
        return;
    fShown = true;
    FormShow();
}

void TFrmDaYinBase::FormShow()
{
    ShowReport();
}

// Loads into a local first, so on failure fTemplate and fLoaded keep the last good template.
bool TFrmDaYinBase::loadTemplate()
{
    rpt::Template t;
    QString reason;
    if (!rpt::loadTemplate(MuBanFile, t, &reason)) {
        ShowTiShi(LoadFailed);
        // The user sees the fixed message; the log keeps why, for whoever looks into it.
        WriteErrLog(reason, AppInfo.LogFile, ErrLoadTemplate);
        return false;
    }
    fTemplate = t;
    fLoaded = true;
    return true;
}

// Fills a new Document and replaces fDocument only on success, so a failed fill leaves the earlier
// document in place. baseDir is the template's folder. The progress lambda captures the local
// TProgress by reference, which holds because fillReport finishes before that object goes out of
// scope.
bool TFrmDaYinBase::prepare()
{
    auto doc = std::make_shared<rpt::Document>();
    rpt::FillOptions options;
    options.baseDir = QFileInfo(MuBanFile).absolutePath();
    TProgress progress(this, QStringLiteral("正在生成报表……"));
    options.progress = [&progress](int, int page) { return progress.step(page, 0); };
    if (!rpt::fillReport(fTemplate, ReportData(), *doc, options))
        return false;
    // The name a PDF printed from here is offered under, and the print job's name.
    const QString name = ExportName();
    if (!name.isEmpty())
        doc->title = name;
    fDocument = doc;
    return true;
}

bool TFrmDaYinBase::ShowReport()
{
    if (!loadTemplate())
        return false;
    if (!prepare())
        return false;
    frxprvw1->setDocument(fDocument);
    return true;
}

// SetZhi runs first, so the concrete window can stop before anything loads. Only Printed counts as
// success. Any result other than Printed or Failed returns false without a message.
bool TFrmDaYinBase::ZhiJieDaYin()
{
    if (!SetZhi())
        return false;
    if (!loadTemplate() || !prepare())
        return false;
    QString reason;
    const PrintResult r = PrintDocument(*fDocument, CurrentPrinterName(), false, this, &reason, printOffset());
    if (r == PrintResult::Failed)
        ShowTiShi(QStringLiteral("打印失败：") + reason);
    return r == PrintResult::Printed;
}

// Refills from the template already loaded, without reading the file again. The window closes only
// once the report has printed, and any other result that is not a failure keeps the preview open.
void TFrmDaYinBase::printFromPreview()
{
    if (!fLoaded) {
        ShowTiShi(LoadFailed);
        return;
    }
    if (!prepare())
        return;
    frxprvw1->setDocument(fDocument);
    QString reason;
    const PrintResult r = PrintDocument(*fDocument, CurrentPrinterName(), true, this, &reason, printOffset());
    if (r == PrintResult::Printed)
        close();
    else if (r == PrintResult::Failed)
        ShowTiShi(QStringLiteral("打印失败：") + reason);
}

void TFrmDaYinBase::design()
{
    // A template that could not be read is never opened, so it can never be saved over.
    if (!fLoaded) {
        ShowTiShi(LoadFailed);
        return;
    }
    // The designer is given the template, its file and the current ReportData. After the modal run
    // it is deleted, and ShowReport reads MuBanFile again so any changes written to the file are
    // shown.
    auto *designer = new TReportDesigner(fTemplate, MuBanFile, ReportData(), this);
    ShowModal(designer);
    delete designer;
    ShowReport();
}

// For example, "150%" becomes "150", and 1.5 is passed to setZoom. Text that does not parse leaves
// the zoom as it was.
void TFrmDaYinBase::zoomChanged()
{
    QString text = Cbb1->currentText();
    text.remove(u'%');
    bool ok = false;
    const double percent = text.trimmed().toDouble(&ok);
    if (!ok)
        return;
    frxprvw1->setZoom(percent / 100.0);
    frxprvw1->setFocus();
}

QString TFrmDaYinBase::ExportName() const
{
    return FileNameFromText(MuBanMin);
}

// Needs a filled document with at least one page. The suggested name is the document title, which
// prepare sets from ExportName, or 报表, plus the extension. The extension is added when the chosen
// suffix differs without regard to case, so "out" becomes "out.xlsx" and "out.XLSX" stays as it
// is. A successful export renders the report again.
void TFrmDaYinBase::exportAs(const QString &extension, const QString &filter)
{
    if (!fDocument || fDocument->pages.isEmpty()) {
        ShowTiShi(QStringLiteral("报表没有内容可以导出"));
        return;
    }
    const QString base = fDocument->title.isEmpty() ? QStringLiteral("报表") : fDocument->title;
    QString file = CurrentUiHost().saveFileName(QStringLiteral("导出文件"), filter, base + u'.' + extension);
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        file += u'.' + extension;
    QString reason;
    TProgress progress(this, QStringLiteral("正在导出……"));
    if (!rpt::exportDocument(*fDocument, file, &reason, progress.callback())) {
        ShowTiShi(QStringLiteral("导出失败：") + reason);
        return;
    }
    ShowReport();
}

// Read per printer and per template kind from ZtInfo.IniFile.
QPointF TFrmDaYinBase::printOffset() const
{
    return ReadPrintOffset(ZtInfo.IniFile, CurrentPrinterName(), MuBanLeiXin);
}

// The PDF printer takes no offset, so the user is asked to choose a real printer first. The
// dialog's paper size comes from the filled document, otherwise from the loaded template's page,
// otherwise A4. An accepted dialog reapplies the offset to the preview, and the new offset shows
// only while chkOffsetPreview is checked.
void TFrmDaYinBase::editOffset()
{
    const QString printer = CurrentPrinterName();
    if (printer == PdfPrinterName) {
        ShowTiShi(QStringLiteral("“%1”生成的文件不做偏移，请先在打印模板选择窗口选一台打印机").arg(PdfPrinterName));
        return;
    }
    const QSizeF paper = fDocument ? fDocument->pageSize : (fLoaded ? fTemplate.page.size() : rpt::paperSize(rpt::Paper::A4));
    TPrintOffsetDialog dialog(printer, MuBanLeiXin, paper, ZtInfo.IniFile, this);
    if (ShowModal(&dialog) == QDialog::Accepted)
        previewOffsetToggled();
}

void TFrmDaYinBase::previewOffsetToggled()
{
    // Unchecked gives a zero offset, so the preview shows the pages unmoved.
    frxprvw1->setOffset(chkOffsetPreview->isChecked() ? printOffset() : QPointF());
}

void TFrmDaYinBase::showPageNumber(int page, int count)
{
    // page arrives zero-based, so page 0 of 5 shows as 第 1 页 / 共 5 页. A count of zero clears the
    // label.
    fPageLabel->setText(count > 0 ? QStringLiteral("第 %1 页 / 共 %2 页").arg(page + 1).arg(count) : QString());
}
