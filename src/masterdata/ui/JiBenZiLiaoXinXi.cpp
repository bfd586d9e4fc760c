/*
 * Builds the shared frame of the master-data edit windows and runs their life cycle: a title
 * strip, a form panel that subclasses fill through AddEdit, AddRow and addCategoryRow, and a
 * bottom bar with save, cancel and the keep-adding box. ShowModalForm calls ChuShiZhi to fix the
 * settings section and INI file. The first showEvent then applies the category preset, the
 * subclass defaults and the mode, and in every mode but plain add loads the record through the
 * subclass's FillCtrls, which uses LoadRecord and Field. Saving runs BeforeSaveCheck, then
 * SetSaveSql and SetCmdSql inside SaveToDb, and afterwards either clears the fields for another
 * record or closes.
 */
#include "masterdata/ui/JiBenZiLiaoXinXi.h"

#include "platform/FormParts.h"

#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "masterdata/ui/FenLeiXuanZe.h"
#include "platform/WidgetText.h"
#include "common/Common.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// This serves both as the checkbox's object name and as its INI key, so renaming it stops the
// stored setting from being read.
const QString kChkAfterSaveAdd = QStringLiteral("chkAfterSaveAdd");
}

TFrmJiBenZiLiaoXinXiBase::TFrmJiBenZiLiaoXinXiBase(TMasterKind kind, QWidget *parent)
    : TFrmBase(parent), fKind(MasterKindInfo(kind))
{
    setObjectName(QStringLiteral("FrmJiBenZiLiaoXinXiBase"));
    // The dialog has a fixed-size frame; its real size is fixed at first show from sizeHint, once
    // subclasses have added their rows.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(fKind.EditTitle);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The title strip starts empty and receives the window title only after showEvent has appended
    // the mode.
    lbl1 = MakeTitlePanel(this, QString());
    lbl1->setObjectName(QStringLiteral("lbl1"));
    outer->addWidget(lbl1);

    pnl3 = new QWidget(this);
    pnl3->setObjectName(QStringLiteral("pnl3"));
    fForm = new QFormLayout(pnl3);
    fForm->setContentsMargins(20, 14, 20, 10);
    fForm->setHorizontalSpacing(10);
    fForm->setVerticalSpacing(8);
    fForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Stretch factor 1 gives pnl3 all extra height; AddPage later swaps pnl3 for the tab widget in
    // this same slot.
    outer->addWidget(pnl3, 1);

    pnl2 = new QWidget(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    auto *bottom = new QHBoxLayout(pnl2);
    bottom->setContentsMargins(20, 6, 20, 12);
    chkAfterSaveAdd = new QCheckBox(QStringLiteral("保存后不关闭继续添加新记录"), pnl2);
    chkAfterSaveAdd->setObjectName(kChkAfterSaveAdd);
    bottom->addWidget(chkAfterSaveAdd);
    bottom->addStretch();
    btn1 = new QPushButton(QStringLiteral("保存"), pnl2);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(QStringLiteral("取消"), pnl2);
    // Registered as the cancel button, so Escape in TFrmBase clicks it and closes the window.
    SetCancelButton(btn2);
    btn2->setObjectName(QStringLiteral("btn2"));
    bottom->addWidget(btn1);
    bottom->addWidget(btn2);
    outer->addWidget(pnl2);
    connect(btn1, &QPushButton::clicked, this, &TFrmJiBenZiLiaoXinXiBase::save);
    connect(btn2, &QPushButton::clicked, this, &QWidget::close);

    Panel1 = new TNoticePanel(this);
}

void TFrmJiBenZiLiaoXinXiBase::ChuShiZhi()
{
    sName = fKind.EditSName;
    // Both are taken from the current account set at open time; closeEvent writes nothing while
    // fIniFile stays empty.
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
}

QStringList TFrmJiBenZiLiaoXinXiBase::SetCmdSql()
{
    // Lbzd is filled from the kind's columns in showEvent, so this query is only complete once the
    // window has been shown.
    return {RecordRefreshSql(Lbzd, fKind.Table, IDValue)};
}

QLineEdit *TFrmJiBenZiLiaoXinXiBase::AddEdit(const QString &caption, const char *name, int maxLength)
{
    auto *e = new QLineEdit(pnl3);
    e->setObjectName(QString::fromLatin1(name));
    // A maxLength of 0 or less keeps Qt's default limit, as the price field does.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setMinimumWidth(260);
    AddRow(caption, e);
    return e;
}

void TFrmJiBenZiLiaoXinXiBase::AddRow(const QString &caption, QWidget *control)
{
    fForm->addRow(caption, control);
}

void TFrmJiBenZiLiaoXinXiBase::AddPage(QWidget *page, const QString &title, const QKeySequence &key)
{
    if (!fPages) {
        fPages = new QTabWidget(this);
        fPages->setObjectName(QStringLiteral("pgcPages"));
        // The tab widget takes pnl3's place in the outer layout before pnl3 moves into the first
        // tab; in the other order there would be nothing left to replace.
        layout()->replaceWidget(pnl3, fPages);
        fPages->addTab(pnl3, QStringLiteral("基本资料"));
    }
    const int at = fPages->addTab(page, title);
    if (key.isEmpty())
        return;
    // The key is only advertised as the tab's tooltip, in the platform's notation.
    fPages->setTabToolTip(at, key.toString(QKeySequence::NativeText));
    auto *shortcut = new QShortcut(key, this);
    // Pressing the key while on the page returns to the fields tab and focuses 简码 if the subclass
    // set it; pressing it anywhere else opens the page and focuses it.
    connect(shortcut, &QShortcut::activated, this, [this, page] {
        const bool there = fPages->currentWidget() == page;
        fPages->setCurrentWidget(there ? pnl3 : page);
        if (!there)
            page->setFocus();
        else if (EdtJianMa)
            EdtJianMa->setFocus();
    });
}

void TFrmJiBenZiLiaoXinXiBase::addCategoryRow()
{
    auto *row = new QWidget(pnl3);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    EdtLbPath = new QLineEdit(row);
    EdtLbPath->setObjectName(QStringLiteral("EdtLbPath"));
    EdtLbPath->setReadOnly(true);
    btn3 = new QPushButton(QStringLiteral(">>"), row);
    btn3->setObjectName(QStringLiteral("btn3"));
    btn3->setFixedWidth(36);
    edtLbbh = new QLineEdit(row);
    edtLbbh->setObjectName(QStringLiteral("edtLbbh"));
    // This field holds the category number and stays hidden. It is written only by the preset, the
    // loaded record and chooseCategory, never typed.
    edtLbbh->hide();
    h->addWidget(EdtLbPath, 1);
    h->addWidget(btn3);
    connect(btn3, &QPushButton::clicked, this, &TFrmJiBenZiLiaoXinXiBase::chooseCategory);
    AddRow(QStringLiteral("类别"), row);
}

QString TFrmJiBenZiLiaoXinXiBase::categoryNumber() const
{
    // Returns an empty string when the subclass added no category row.
    return edtLbbh ? edtLbbh->text() : QString();
}

void TFrmJiBenZiLiaoXinXiBase::ShowPanel(const QString &text)
{
    Panel1->ShowText(text);
}

void TFrmJiBenZiLiaoXinXiBase::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // Only the first show sets up the window; a later show after a hide must not reload the record
    // or append the mode to the title again.
    if (fShown)
        return;
    fShown = true;
    // The window is fixed to the size the finished layout asks for, so the centring below uses the
    // real size.
    setFixedSize(sizeHint());
    const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
    // The window is centred over the opener's top-level window, or else over the primary screen's
    // free area; with neither, it stays where Qt placed it.
    const QRect area = over ? over->frameGeometry()
                            : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                : QRect());
    if (area.isValid())
        move(area.center() - rect().center());

    // The preset category goes in before SetDefaults and FillCtrls, so in the modes that load a
    // record it is overwritten by the record's own category.
    if (EdtLbPath)
        EdtLbPath->setText(CurentLbPath);
    if (edtLbbh)
        edtLbbh->setText(CurentLbbh);
    SetDefaults();
    fKind.Columns(Lbzd);
    // The keep-adding box is checked by default when the INI file holds no value.
    chkAfterSaveAdd->setChecked(ReadIniBool(kChkAfterSaveAdd, sName, fIniFile, true));

    bool load = true;
    // zlmAdd starts from blank fields. Copy-add shares its title but loads the source record,
    // whose key SetSaveSql later replaces.
    switch (DanJuXianShiFangShi) {
    case zlmAdd:
        load = false;
        [[fallthrough]];
    case zlmCopyAdd:
        setWindowTitle(windowTitle() + QStringLiteral(" @ 添加"));
        break;
    case zlmView:
        setWindowTitle(windowTitle() + QStringLiteral(" @ 查看"));
        btn1->hide();
        chkAfterSaveAdd->hide();
        SetSelfReadOnly();
        break;
    case zlmModify:
        setWindowTitle(windowTitle() + QStringLiteral(" @ 修改"));
        chkAfterSaveAdd->hide();
        break;
    default:
        ShowTiShi(QStringLiteral("载入参数选项错误！"));
        // The close is queued because the window is still inside its show event; it runs once
        // control returns to the event loop.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    if (load) {
        ShowPanel(QStringLiteral("正在读取数据，请稍候……"));
        const bool ok = FillCtrls();
        Panel1->hide();
        if (!ok) {
            // LoadRecord or the data module has already reported the failed load; the window then
            // closes without showing data.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            return;
        }
    }
    lbl1->setText(windowTitle());
    if (EdtJianMa)
        EdtJianMa->setFocus();
}

void TFrmJiBenZiLiaoXinXiBase::closeEvent(QCloseEvent *event)
{
    TFrmBase::closeEvent(event);
    // The keep-adding choice is stored only when the close went through and a settings file
    // exists.
    if (event->isAccepted() && !fIniFile.isEmpty())
        WriteIniBool(kChkAfterSaveAdd, sName, chkAfterSaveAdd->isChecked(), fIniFile);
}

void TFrmJiBenZiLiaoXinXiBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter walks through the fields; at the last one it saves.
        if (edtBz && focusWidget() == edtBz)
            save();
        else
            focusNextChild();
        // Enter is consumed here in every case, so it never reaches TFrmBase.
        return;
    }
    TFrmBase::keyPressEvent(event);
}

bool TFrmJiBenZiLiaoXinXiBase::LoadRecord(const QString &procedure, const QStringList &columns)
{
    QVector<TDataPacket> data;
    if (!Dm1->dmGetSj2({RecordDetailSql(procedure, IDValue)}, data))
        return false;
    ClientDataSet1 = data[0];
    // Zero rows means the key no longer exists; more than one row is rejected the same way.
    if (ClientDataSet1.RecordCount() != 1) {
        ShowTiShi(QStringLiteral("此记录在数据库中不存在！"));
        return false;
    }
    // lbbh and lbpath are required of every kind because showLoadedCategory reads them.
    for (const QString &c : columns + QStringList{QStringLiteral("lbbh"), QStringLiteral("lbpath")}) {
        if (ClientDataSet1.FieldIndex(c) < 0) {
            ShowError(QStringLiteral("数据读取错误!"), QStringLiteral("记录缺少字段") + c, AppInfo.LogFile,
                      ErrRecordFillCtrls);
            return false;
        }
    }
    return true;
}

QString TFrmJiBenZiLiaoXinXiBase::Field(const QString &name) const
{
    // This always reads row 0, since LoadRecord has ensured there is exactly one row.
    return ClientDataSet1.Value(0, name).toString();
}

void TFrmJiBenZiLiaoXinXiBase::showLoadedCategory()
{
    EdtLbPath->setText(Field(QStringLiteral("lbpath")));
    edtLbbh->setText(Field(QStringLiteral("lbbh")));
}

void TFrmJiBenZiLiaoXinXiBase::SetSelfReadOnly()
{
    SetAllReadOnly(this);
    // Viewing changes nothing, so the category cannot be chosen either.
    if (btn3)
        btn3->setEnabled(false);
}

void TFrmJiBenZiLiaoXinXiBase::DelSelfText()
{
    ClearAllText(this);
}

bool TFrmJiBenZiLiaoXinXiBase::SaveToDb()
{
    const QStringList sqls = SetSaveSql();
    // An empty list, as in view mode, stops here without touching the database; SetSaveSql has
    // already shown the reason.
    if (sqls.isEmpty())
        return false;
    // Built after the statement: an insert's refresh query needs the new key.
    const QStringList openSql = SetCmdSql();
    TCommandInfo cmd;
    // Copy-add counts as an addition, because it inserts a new key.
    cmd.MessageID = DanJuXianShiFangShi == zlmModify ? Msg::RecordChanged : Msg::RecordAdded;
    cmd.Par1 = fKind.Table;
    cmd.CtrlFormHandle = CmdFormHwnd;
    QString reason;
    ShowPanel(QStringLiteral("正在保存数据，请稍候……"));
    const bool ok = Dm1->dmExcSql(sqls, openSql, reason, cmd);
    // The notice is hidden on both outcomes before any message box appears.
    Panel1->hide();
    if (!ok) {
        ShowTiShi(RecordSaveFailMessage(reason));
        return false;
    }
    return true;
}

void TFrmJiBenZiLiaoXinXiBase::save()
{
    if (!BeforeSaveCheck())
        return;
    if (!SaveToDb())
        return;
    ShowTiShi(QStringLiteral("保存成功！"));
    // Continuing only applies to the add modes; a saved modification always closes. In copy-add,
    // each further save inserts another record, because SetSaveSql draws a new key every time.
    if (chkAfterSaveAdd->isChecked() && IsAddMode()) {
        DelSelfText();
        if (EdtJianMa)
            EdtJianMa->setFocus();
        return;
    }
    close();
}

void TFrmJiBenZiLiaoXinXiBase::chooseCategory()
{
    TCategoryChoice r;
    // The current number preselects an entry in the picker; cancelling the picker leaves both
    // fields as they were.
    if (!PickCategory(this, fKind.CategoryTable, edtLbbh->text(), r))
        return;
    EdtLbPath->setText(r.Path);
    edtLbbh->setText(r.ID);
}
