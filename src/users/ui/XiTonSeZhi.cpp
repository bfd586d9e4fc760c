/*
 * Builds and runs the modal dialog that edits the global settings record XtszInfo. The constructor
 * lays out a title band holding the save and cancel buttons, and two tabs: company text fields on
 * one, and decimal-place spin boxes with three remember switches on the other. FirstShow centres
 * the dialog and FormShow copies XtszInfo into the controls. btn1Click builds a TXtszInfo from the
 * controls and stores it through SaveXtsz on Dm1; only after that succeeds does it copy the values
 * into XtszInfo and close with modal result 1, while btn2Click closes with 0. A new setting must
 * be added to both FormShow and controlsToInfo, because those two are the only places that move
 * values between XtszInfo and the controls.
 */
#include "users/ui/XiTonSeZhi.h"

#include "common/Common.h"
#include "data/SuJuMuKuai.h"
#include "platform/FormParts.h"
#include "platform/WidgetText.h"
#include "users/SystemSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TFrmXiTonSeZhi::TFrmXiTonSeZhi(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmXiTonSeZhi"));
    // The fixed-size hint together with setFixedSize at the end of the constructor keeps the
    // window from being resized.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("系统设置"));
    sName = QStringLiteral("XiTonSeZhiSname");

    auto *layout = new QVBoxLayout(this);
    // There is no top or side margin, so the title band spans the full width; the tab area gets
    // its own 12-pixel side margins below.
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(10);

    // The title band carries the two buttons.
    QLabel *title = MakeTitlePanel(this, QStringLiteral("系统设置"));
    // The layout is set on the title label itself, so the buttons sit inside the band, and the
    // stretch pushes them to its right edge.
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 12, 0);
    titleRow->addStretch();
    btn1 = new QPushButton(QStringLiteral("保存"), title);
    btn1->setObjectName(QStringLiteral("btn1"));
    // As the default button, btn1 is triggered by Enter from the edits, which saves.
    btn1->setDefault(true);
    btn2 = new QPushButton(QStringLiteral("取消"), title);
    btn2->setObjectName(QStringLiteral("btn2"));
    for (QPushButton *b : {btn1, btn2}) {
        b->setMinimumSize(72, 28);
        titleRow->addWidget(b);
    }
    connect(btn1, &QPushButton::clicked, this, &TFrmXiTonSeZhi::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TFrmXiTonSeZhi::btn2Click);
    SetCancelButton(btn2);
    layout->addWidget(title);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *pageBox = new QHBoxLayout;
    pageBox->setContentsMargins(12, 0, 12, 0);
    pageBox->addWidget(PageControl1);
    // Stretch factor 1 gives the tab widget all spare height under the title band.
    layout->addLayout(pageBox, 1);

    // Company data.
    auto *userPage = new QWidget(PageControl1);
    userPage->setObjectName(QStringLiteral("TabSheet1"));
    auto *userLayout = new QVBoxLayout(userPage);
    auto *company = new QGroupBox(QStringLiteral("使用单位信息"), userPage);
    company->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(company);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // The maxLength caps how many characters each field takes, e.g. 6 for the postal code and 10
    // for the contact person.
    auto edit = [company](const char *name, int maxLength) {
        auto *e = new QLineEdit(company);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        return e;
    };
    // Puts a right-aligned caption in column `column` and the control in column+1 spanning `span`
    // columns. Row 2 pairs 联系人 in columns 0/1 with 邮编 in columns 2/3, while the full-width rows
    // span 3 columns (1 to 3). setBuddy lets the label hand focus to its control.
    auto place = [grid, company](const QString &caption, QWidget *control, int row, int column, int span) {
        auto *label = new QLabel(caption, company);
        label->setBuddy(control);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(control, row, column + 1, 1, span);
    };
    edtGsmc = edit("edtGsmc", 50);
    edtLxdz = edit("edtLxdz", 60);
    edtLxr = edit("edtLxr", 10);
    edtYb = edit("edtYb", 6);
    edtLxdh = edit("edtLxdh", 30);
    edtCz = edit("edtCz", 20);
    edtDzyx = edit("edtDzyx", 30);
    EdtWangZan = edit("EdtWangZan", 50);
    place(QStringLiteral("公司名称"), edtGsmc, 0, 0, 3);
    place(QStringLiteral("联系地址"), edtLxdz, 1, 0, 3);
    place(QStringLiteral("联系人"), edtLxr, 2, 0, 1);
    place(QStringLiteral("邮编"), edtYb, 2, 2, 1);
    place(QStringLiteral("联系电话"), edtLxdh, 3, 0, 1);
    place(QStringLiteral("传真"), edtCz, 3, 2, 1);
    place(QStringLiteral("电子邮件"), edtDzyx, 4, 0, 3);
    place(QStringLiteral("公司网站"), EdtWangZan, 5, 0, 3);
    // Only the edit columns 1 and 3 stretch, so the caption columns 0 and 2 keep their natural
    // width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    userLayout->addWidget(company);
    userLayout->addStretch();
    PageControl1->addTab(userPage, QStringLiteral("用户信息设置"));

    // Decimal places and the remember switches.
    auto *numberPage = new QWidget(PageControl1);
    numberPage->setObjectName(QStringLiteral("TabSheet2"));
    auto *numberLayout = new QVBoxLayout(numberPage);
    auto *decimals = new QGroupBox(QStringLiteral("小数位数"), numberPage);
    auto *decimalRow = new QHBoxLayout(decimals);
    auto spin = [decimals, decimalRow](const QString &caption, const char *name) {
        auto *s = new QSpinBox(decimals);
        s->setObjectName(QString::fromLatin1(name));
        // QSpinBox clamps setValue into this range, so a stored decimal count outside
        // MinDecimalPlaces..MaxDecimalPlaces shows, and is saved back, as the nearest bound.
        s->setRange(MinDecimalPlaces, MaxDecimalPlaces);
        s->setMinimumWidth(56);
        auto *label = new QLabel(caption, decimals);
        label->setBuddy(s);
        decimalRow->addWidget(label);
        decimalRow->addWidget(s);
        decimalRow->addSpacing(16);
        return s;
    };
    seSlxs = spin(QStringLiteral("数量小数位"), "seSlxs");
    seDjxsw = spin(QStringLiteral("单价小数位"), "seDjxsw");
    seJexs = spin(QStringLiteral("金额小数位"), "seJexs");
    decimalRow->addStretch();
    numberLayout->addWidget(decimals);
    // The red text warns against changing decimal places once the account set already holds
    // delivery records.
    auto *warning = new QLabel(QStringLiteral("建议只在账套初建时修改小数位数, 如在账套内已有送货记录\n"
                                              "的情况下修改小数位数, 将会影响已存在单据的计算精度."),
                               numberPage);
    warning->setObjectName(QStringLiteral("Label9"));
    warning->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    numberLayout->addWidget(warning);

    auto *remember = new QGroupBox(QStringLiteral("保存送货单时自动记住新资料"), numberPage);
    remember->setObjectName(QStringLiteral("GroupBox3"));
    auto *rememberLayout = new QVBoxLayout(remember);
    auto *checks = new QHBoxLayout;
    auto check = [remember, checks](const QString &caption, const char *name) {
        auto *c = new QCheckBox(caption, remember);
        c->setObjectName(QString::fromLatin1(name));
        checks->addWidget(c);
        return c;
    };
    ChkSangPinMin = check(QStringLiteral("自动记住新商品"), "ChkSangPinMin");
    ChkWangLaiDanWei = check(QStringLiteral("自动记住新往来单位"), "ChkWangLaiDanWei");
    ChkYuanGon = check(QStringLiteral("自动记住新员工"), "ChkYuanGon");
    checks->addStretch();
    rememberLayout->addLayout(checks);
    // This label explains the three switches; word wrap keeps the long text inside the fixed-width
    // group box.
    auto *explain = new QLabel(QStringLiteral("勾选后，送货单上资料库里还没有的商品、往来单位（客户、承运单位）或员工（经手人）"
                                              "在保存单据时自动加入资料库。\n不勾选时，新商品不加入资料库，单据照常保存；"
                                              "新往来单位或新员工须先在资料管理中添加，否则单据不能保存。"),
                               remember);
    explain->setObjectName(QStringLiteral("LabelRemember"));
    explain->setWordWrap(true);
    explain->setStyleSheet(QStringLiteral("QLabel { color: #555555; }"));
    rememberLayout->addWidget(explain);
    numberLayout->addWidget(remember);
    numberLayout->addStretch();
    PageControl1->addTab(numberPage, QStringLiteral("数字精度设置"));

    // Panel1 shows the progress text while btn1Click saves.
    Panel1 = new TNoticePanel(this);
    setFixedSize(560, 400);
}

void TFrmXiTonSeZhi::FirstShow()
{
    // The dialog is centred over its host before the controls are filled and the focus is set.
    CenterOnHost();
    FormShow();
}

void TFrmXiTonSeZhi::FormShow()
{
    // HasSave is reset on every reload, so it only reports a save made after the controls last
    // showed XtszInfo.
    HasSave = false;
    const TXtszInfo &x = XtszInfo;
    edtGsmc->setText(x.GonSiMin);
    edtLxdz->setText(x.GonSiDiZhi);
    edtLxr->setText(x.LianXiRen);
    edtYb->setText(x.YouBian);
    edtLxdh->setText(x.DianHua);
    edtCz->setText(x.CuanZen);
    edtDzyx->setText(x.YouJian);
    EdtWangZan->setText(x.WangZan);
    seSlxs->setValue(x.SuLiangXiaoSu);
    seDjxsw->setValue(x.DanJiaXiaoSu);
    seJexs->setValue(x.JinEXiaoSu);
    ChkSangPinMin->setChecked(x.ZiDonJiSangPin);
    ChkWangLaiDanWei->setChecked(x.ZiDonJiKeHu);
    ChkYuanGon->setChecked(x.ZiDonJiYuanGon);
    edtGsmc->setFocus();
}

TXtszInfo TFrmXiTonSeZhi::controlsToInfo() const
{
    // Each of the fourteen values shown in the dialog is read back from its control into a fresh
    // record.
    TXtszInfo x;
    x.DanJiaXiaoSu = seDjxsw->value();
    x.SuLiangXiaoSu = seSlxs->value();
    x.JinEXiaoSu = seJexs->value();
    x.GonSiMin = edtGsmc->text();
    x.GonSiDiZhi = edtLxdz->text();
    x.LianXiRen = edtLxr->text();
    x.DianHua = edtLxdh->text();
    x.CuanZen = edtCz->text();
    x.YouBian = edtYb->text();
    x.WangZan = EdtWangZan->text();
    x.YouJian = edtDzyx->text();
    x.ZiDonJiSangPin = ChkSangPinMin->isChecked();
    x.ZiDonJiKeHu = ChkWangLaiDanWei->isChecked();
    x.ZiDonJiYuanGon = ChkYuanGon->isChecked();
    return x;
}

void TFrmXiTonSeZhi::SetXtsz()
{
    // The whole global record is replaced by the values in the controls.
    XtszInfo = controlsToInfo();
}

void TFrmXiTonSeZhi::btn1Click()
{
    // TrimAllText runs over the whole dialog before controlsToInfo reads the texts, so the saved
    // values are what it leaves.
    TrimAllText(this);
    Panel1->ShowText(QStringLiteral("正在保存系统设置。。。"));
    QString reason;
    // SaveXtsz receives the values from the controls, not XtszInfo; on failure, reason is filled
    // and appended to the message.
    const bool ok = SaveXtsz(*Dm1, controlsToInfo(), reason);
    Panel1->HideText();
    // After a failure the dialog stays open with the user's edits, HasSave stays false and
    // XtszInfo is unchanged.
    if (!ok) {
        ShowTiShi(QStringLiteral("系统设置保存失败!") + reason);
        return;
    }
    HasSave = true;
    // XtszInfo changes only after the store succeeded, so the values in memory never run ahead of
    // the stored row.
    SetXtsz();
    SetModalResult(1);
    close();
}

void TFrmXiTonSeZhi::btn2Click()
{
    SetModalResult(0);
    close();
}


void OpenXiTonSeZhi(QWidget *owner)
{
    // A new dialog is built on each call, so FirstShow and FormShow load the current XtszInfo
    // every time.
    ShowModalForm(new TFrmXiTonSeZhi(owner));
}
