/*
 * Implements the dialog that picks a printer and a template, together with ChooseTemplate. On its
 * first show the dialog centres itself and lists the templates of MuBanLeiXin. It then preselects
 * the last template and printer stored in the ini section "frmDanJuMuBanXuanZe", and rejects
 * itself when there are no templates. Print, preview and double-click all pass through choose,
 * which validates the choice, sets the current printer, saves both choices and fills MuBanMin,
 * MubanFileName and XuanZeJieGuo before accepting. Cancel, or closing the window, leaves
 * XuanZeJieGuo at MbXzQx, which ChooseTemplate reports as false. The offset button opens
 * TPrintOffsetDialog for the printer shown, on the paper of the selected template.
 */
#include "reports/ui/DanJuMuBanXuanZe.h"

#include "common/Common.h"
#include "data/YqClasses.h"
#include "platform/FormParts.h"
#include "platform/QtUiHost.h"
#include "platform/report/ReportPrinting.h"
#include "reportengine/Template.h"
#include "reports/TemplateFolder.h"
#include "reports/ui/PrintOffsetDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The ini section for the last template of each kind and for the last printer.
const QString Section = QStringLiteral("frmDanJuMuBanXuanZe");

} // namespace

TfrmDanJuMuBanXuanZe::TfrmDanJuMuBanXuanZe(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDanJuMuBanXuanZe"));
    setWindowTitle(QStringLiteral("请选择打印模板"));
    auto *layout = new QVBoxLayout(this);
    auto *printerRow = new QHBoxLayout;
    lbl1 = new QLabel(QStringLiteral("打印机"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    Cbb1 = new QComboBox(this);
    Cbb1->setObjectName(QStringLiteral("Cbb1"));
    Cbb1->setMinimumWidth(260);
    printerRow->addWidget(lbl1);
    printerRow->addWidget(Cbb1, 1);
    btnOffset = new QPushButton(QStringLiteral("打印偏移…"), this);
    btnOffset->setObjectName(QStringLiteral("btnOffset"));
    btnOffset->setToolTip(QStringLiteral("套打时调整这台打印机打印的位置"));
    btnOffset->setAutoDefault(false);
    printerRow->addWidget(btnOffset);
    layout->addLayout(printerRow);
    lst1 = new QListWidget(this);
    lst1->setObjectName(QStringLiteral("lst1"));
    layout->addWidget(lst1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btn1 = new QPushButton(QStringLiteral("打印"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn3 = new QPushButton(QStringLiteral("预览"), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    // Preview is the default button, so Enter previews instead of printing.
    btn3->setDefault(true);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    buttons->addWidget(btn1);
    buttons->addWidget(btn3);
    buttons->addWidget(btn2);
    layout->addLayout(buttons);
    setFixedSize(460, 320);

    connect(btn1, &QPushButton::clicked, this, [this] { choose(MbXzDy); });
    connect(btn3, &QPushButton::clicked, this, [this] { choose(MbXzYl); });
    connect(btn2, &QPushButton::clicked, this, &TfrmDanJuMuBanXuanZe::cancel);
    // A double-click previews, the same as btn3.
    connect(lst1, &QListWidget::itemDoubleClicked, this, [this] { choose(MbXzYl); });
    connect(btnOffset, &QPushButton::clicked, this, &TfrmDanJuMuBanXuanZe::editOffset);
    // A PDF file is never moved.
    connect(Cbb1, &QComboBox::currentTextChanged, this,
            [this](const QString &printer) { btnOffset->setEnabled(!printer.isEmpty() && printer != PdfPrinterName); });
}

void TfrmDanJuMuBanXuanZe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring and loading run only on the first show, so showing the dialog again keeps the
    // user's selection.
    if (fShown)
        return;
    fShown = true;
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    else
        CenterOnScreen(this);
    FormShow();
}

bool TfrmDanJuMuBanXuanZe::GetMuBanList()
{
    // The kind's folder is prepared before TemplateNames reads it.
    EnsureTemplateKindFolder(MuBanLeiXin);
    const QStringList names = TemplateNames(MuBanLeiXin);
    // The list is cleared before the check, so an empty result leaves it empty.
    lst1->clear();
    if (names.isEmpty()) {
        ShowTiShi(QStringLiteral("没有可用的模板，请检查软件是否被非法更改"));
        return false;
    }
    lst1->addItems(names);
    return true;
}

void TfrmDanJuMuBanXuanZe::FormShow()
{
    if (!GetMuBanList()) {
        // Closed as cancelled, once the dialog is up (closing inside its show would be lost).
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // For kind "K" the key is "KLastTemp". When that name is not in the list, the first template
    // is selected; GetMuBanList has guaranteed the list is not empty.
    const QString last = ReadIniStr(MuBanLeiXin + QStringLiteral("LastTemp"), Section, ZtInfo.IniFile, QString());
    const auto found = lst1->findItems(last, Qt::MatchExactly);
    lst1->setCurrentItem(found.isEmpty() ? lst1->item(0) : found.first());

    Cbb1->clear();
    Cbb1->addItems(PrinterNames());
    const QString saved = ReadIniStr(QStringLiteral("Cbb1Text"), Section, ZtInfo.IniFile, QString());
    // The stored printer is tried first, then the current printer, then index 0. With no printers
    // at all the box stays empty and choose refuses to continue.
    int index = Cbb1->findText(saved);
    if (index < 0)
        index = Cbb1->findText(CurrentPrinterName());
    Cbb1->setCurrentIndex(std::max(0, index));
    lst1->setFocus();
}

void TfrmDanJuMuBanXuanZe::choose(TMuBanXuanZeJieGuo result)
{
    // Both checks happen before anything is saved, so a refused choice changes neither the current
    // printer nor the ini file.
    if (!lst1->currentItem()) {
        ShowTiShi(QStringLiteral("请选择一个模板"));
        return;
    }
    const QString printer = Cbb1->currentText();
    if (printer.isEmpty()) {
        ShowTiShi(QStringLiteral("请选择打印机!"));
        return;
    }
    SetCurrentPrinterName(printer);
    const QString name = lst1->currentItem()->text();
    WriteIniStr(QStringLiteral("Cbb1Text"), Section, printer, ZtInfo.IniFile);
    WriteIniStr(MuBanLeiXin + QStringLiteral("LastTemp"), Section, name, ZtInfo.IniFile);
    // The file path comes from the kind and the template name, and is not kept in the list.
    MubanFileName = TemplateFile(MuBanLeiXin, name);
    MuBanMin = name;
    XuanZeJieGuo = result;
    accept();
}

void TfrmDanJuMuBanXuanZe::editOffset()
{
    // The calibration page comes on the paper of the chosen template.
    QSizeF paper = rpt::paperSize(rpt::Paper::A4);
    if (lst1->currentItem()) {
        rpt::Template t;
        if (rpt::loadTemplate(TemplateFile(MuBanLeiXin, lst1->currentItem()->text()), t, nullptr))
            paper = t.page.size();
    }
    // The offset is edited for the printer text and the kind, which are the keys it is stored
    // under.
    TPrintOffsetDialog dialog(Cbb1->currentText(), MuBanLeiXin, paper, ZtInfo.IniFile, this);
    ShowModal(&dialog);
}

void TfrmDanJuMuBanXuanZe::cancel()
{
    // XuanZeJieGuo is left at MbXzQx, which is what ChooseTemplate tests.
    MubanFileName.clear();
    reject();
}

bool ChooseTemplate(QWidget *owner, const QString &kind, TMuBanXuanZeJieGuo &result, QString &name, QString &file)
{
    TfrmDanJuMuBanXuanZe dialog(owner);
    dialog.MuBanLeiXin = kind;
    // ShowModal returns after the dialog closes, so the results are read from a finished dialog.
    // On false, name and file are left untouched.
    ShowModal(&dialog);
    result = dialog.XuanZeJieGuo;
    if (result == MbXzQx)
        return false;
    name = dialog.MuBanMin;
    file = dialog.MubanFileName;
    return true;
}
