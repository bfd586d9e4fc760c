/*
 * Builds the print window for one document and the function that opens it. The window holds the
 * note's header record in CdsZb and its lines in CdsCb, and hands them to the report as the
 * datasets "主表" and "从表". It also answers two report functions: the number of lines and the
 * minimum number of printed lines from the spin box. That minimum is read from the ini file
 * whenever the window is shown or SetZhi runs, and written back on an accepted close only after
 * FormShow. RequestDocumentPrint checks the template choice, the permission and the state of the
 * note, then creates the window, loads both datasets and either previews or prints directly.
 */
#include "reports/ui/DanJuDaYinBase.h"

#include "common/Common.h"
#include "common/UserFiles.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "data/SuJuMuKuai.h"
#include "documents/NoteEditing.h"
#include "reports/PrintData.h"
#include "reports/ui/DanJuMuBanXuanZe.h"
#include "platform/BaseForm.h"
#include "data/User.h"

#include <QCloseEvent>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>

TFrmDanJuDaYinBase::TFrmDanJuDaYinBase(QWidget *parent) : TFrmDaYinBase(parent)
{
    setObjectName(QStringLiteral("FrmDanJuDaYinBase"));
    setWindowTitle(QStringLiteral("单据打印"));
    // Both datasets are children of the window, so they are destroyed with it.
    CdsZb = new TClientDataSet(this);
    CdsZb->setObjectName(QStringLiteral("CdsZb"));
    CdsCb = new TClientDataSet(this);
    CdsCb->setObjectName(QStringLiteral("CdsCb"));
    auto *label = new QLabel(QStringLiteral("最少条目数"), Tbtlb1);
    label->setObjectName(QStringLiteral("lbl2"));
    label->setContentsMargins(4, 0, 4, 0);
    SEdtedt1 = new QSpinBox(Tbtlb1);
    SEdtedt1->setObjectName(QStringLiteral("SEdtedt1"));
    // The default of 10 is the same fallback readMinimumRows uses when the ini file has no value.
    SEdtedt1->setRange(1, 50);
    SEdtedt1->setValue(10);
    // After the buttons of the base, before the page number at the right.
    QAction *last = Tbtlb1->actions().constLast();
    // Both widgets are inserted before the same action, so the label stays ahead of the spin box.
    Tbtlb1->insertWidget(last, label);
    Tbtlb1->insertWidget(last, SEdtedt1);
}

void TFrmDanJuDaYinBase::FormCreate()
{
    fIniFile = ZtInfo.IniFile;
    TFrmDaYinBase::FormCreate();
    // The column setup procedures are optional. Cbzd is only set up when the window has lines.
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
    // The base runs first and its return value is dropped. For names not matched below, whatever
    // fFunResult holds after the base call is returned.
    TFrmDaYinBase::FrxRpt1UserFunction(MethodName, Params);
    // Both sides are uppercased, so a report may call "F细项记录数" or "f细项记录数".
    const QString name = MethodName.toUpper();
    if (name == QStringLiteral("f细项记录数").toUpper())
        fFunResult = rpt::Value::integer(CdsCb->RecordCount());
    else if (name == QStringLiteral("f最少打印行").toUpper())
        fFunResult = rpt::Value::integer(SEdtedt1->value());
    return fFunResult;
}

QString TFrmDanJuDaYinBase::ExportName() const
{
    const int number = CdsZb->FieldIndex(QStringLiteral("djbh"));
    // Without a djbh field, with no rows or with a blank number, the base name is used. Only the
    // emptiness test trims; FileNameFromText gets the text as read.
    const QString text = number >= 0 && CdsZb->RecordCount() > 0 ? CdsZb->Value(0, number).toString() : QString();
    return text.trimmed().isEmpty() ? TFrmDaYinBase::ExportName() : FileNameFromText(text);
}

void TFrmDanJuDaYinBase::AddDataSets(rpt::ReportData &data)
{
    TFrmDaYinBase::AddDataSets(data);
    // The base datasets are added first. "从表" is only offered when the window has lines.
    data.setDataSet(ReportDataSet(QStringLiteral("主表"), *CdsZb, FieldAliases(Zbzd)));
    if (HasConBiao)
        data.setDataSet(ReportDataSet(QStringLiteral("从表"), *CdsCb, FieldAliases(Cbzd)));
}

QString TFrmDanJuDaYinBase::minimumRowsKey() const
{
    // With kind "A" and template "B" the key is "ABMinNum", stored under section sName, so each
    // template keeps its own minimum.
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
    // Only a window that went through FormShow writes the minimum back in closeEvent.
    fPreviewShown = true;
    readMinimumRows();
    TFrmDaYinBase::FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFrmDanJuDaYinBase::closeEvent(QCloseEvent *event)
{
    // The base decides whether the close is accepted. A refused close writes nothing.
    TFrmDaYinBase::closeEvent(event);
    if (event->isAccepted() && fPreviewShown)
        WriteIniInt(minimumRowsKey(), sName, SEdtedt1->value(), ZtInfo.IniFile);
}

void RequestDocumentPrint(QWidget *owner, const TDocumentPrint &what, TDanJuDaYinBaseClass makeWindow, const QString &lsh,
                          bool fromList)
{
    // The checks run in this order: the list row, the template choice, the permission, then the
    // note as read. Cancelling the template dialog returns without a message.
    if (fromList && lsh.isEmpty()) {
        ShowTiShi(QStringLiteral("当前没有可供操作的记录！"));
        return;
    }
    TMuBanXuanZeJieGuo choice = MbXzQx;
    QString name, file;
    if (!ChooseTemplate(owner, what.kind, choice, name, file))
        return;
    if (!User.GetQuanXian(what.permission)) {
        ShowTiShi(QStringLiteral("当前用户没有“") + what.objectWord + QStringLiteral("打印”权限！"));
        return;
    }
    // The lines in their order on the note.
    QVector<TDataPacket> data;
    // A missing data module or a failed query returns here without a message of its own. data[0]
    // is the header and data[1] holds the lines.
    if (!Dm1 || !Dm1->dmGetSj2({NoteHeaderSql(*what.masterCols, what.masterView, lsh), NoteLinesSql(*what.lineCols, what.lineView, lsh)},
                               data))
        return;
    const TDataPacket &master = data[0];
    if (master.RecordCount() != 1) {
        ShowTiShi(QStringLiteral("此单据不存在！"));
        return;
    }
    // A yx of "0" marks a voided note, and an empty sh marks a note that has not been audited.
    if (master.Value(0, QStringLiteral("yx")).toString().trimmed() == u"0") {
        ShowTiShi(QStringLiteral("此单据已被作废！"));
        return;
    }
    if (master.Value(0, QStringLiteral("sh")).toString().trimmed().isEmpty()) {
        ShowTiShi(QStringLiteral("此单据未审核，不能打印！"));
        return;
    }
    // makeWindow creates the concrete subclass. The template kind, name and file are set before
    // the data is loaded.
    TFrmDanJuDaYinBase *window = makeWindow(owner);
    window->MuBanLeiXin = what.kind;
    window->MuBanMin = name;
    window->MuBanFile = file;
    window->CdsZb->LoadFromPacket(master);
    window->CdsCb->LoadFromPacket(data[1]);
    // Amounts, prices and quantities print with the decimals of the system settings.
    window->Zbzd.FormatCds(*window->CdsZb);
    window->Cbzd.FormatCds(*window->CdsCb);
    // A preview is freed by ShowModalForm. A direct print is deleted here once ZhiJieDaYin
    // returns.
    if (choice == MbXzYl) {
        ShowModalForm(window); // frees it
        return;
    }
    window->ZhiJieDaYin();
    delete window;
}
