/*
 * Implements the note editor window. The constructor lays out a title, the subclass's panel and a
 * bottom row of options and save buttons. The first show sets the caption by mode, loads the
 * columns, builds the subclass's controls and starts a one-shot timer. The timer then either reads
 * the note (view, modify) or fetches a provisional number (add), and closes the window when that
 * fails. Every save goes through SaveToDb, optionally followed by audit and print, and AfterSave
 * either clears the form for another note or closes it; closing writes the options and line
 * columns back.
 */
#include "documents/ui/DanJuXinXiBase.h"
#include "documents/ui/NoteLogWindows.h"

#include "common/Common.h"
#include "data/SuJuMuKuai.h"
#include "documents/Numbering.h"
#include "documents/NoteWrites.h"
#include "data/YqClasses.h"
#include "platform/FormParts.h"
#include "platform/WidgetText.h"
#include "platform/WindowFactories.h"
#include "data/User.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// INI keys in the kind's section: kIsShowModal is read by OpenNoteEditor and written by
// WriteShowModal; kChkAfterSaveAdd is also the check box's object name.
const QString kIsShowModal = QStringLiteral("IsShowModal");
const QString kChkAfterSaveAdd = QStringLiteral("chkAfterSaveAdd");

// The code logged with the entry when the line columns cannot be written at close.
constexpr qint64 ErrSaveLineColumns = 201102280901;

// Controls that handle Enter themselves carry this tag.
constexpr int kOwnEnterTag = 50;

// Walks from w up through its parents, stopping before window itself, and answers true as soon as
// one of them carries the tag; a null w gives false.
bool handlesOwnEnter(const QWidget *w, const QWidget *window)
{
    for (; w && w != window; w = w->parentWidget())
        if (w->property("tag").toInt() == kOwnEnterTag)
            return true;
    return false;
}

} // namespace

TFrmDanJuXinXiBase::TFrmDanJuXinXiBase(const TNoteKindInfo &kind, QWidget *parent)
    : TFrmBase(parent), Kind(kind)
{
    setObjectName(QStringLiteral("FrmDanJuXinXiBase"));
    setWindowTitle(Kind.EditTitle);
    resize(940, 640);
    fSizeable = true;

    // The title on top, pnl3 taking all spare height (stretch 1), the bottom row last.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    lbl1 = MakeTitlePanel(this, QString());
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setFixedHeight(36);
    outer->addWidget(lbl1);

    pnl3 = new QWidget(this);
    pnl3->setObjectName(QStringLiteral("pnl3"));
    outer->addWidget(pnl3, 1);

    pnl2 = new QWidget(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    fBottom = new QHBoxLayout(pnl2);
    fBottom->setContentsMargins(8, 4, 8, 8);
    auto *options = new QVBoxLayout;
    chkAfterSaveAdd = new QCheckBox(QStringLiteral("保存后不关闭继续添加新记录"), pnl2);
    chkAfterSaveAdd->setObjectName(kChkAfterSaveAdd);
    options->addWidget(chkAfterSaveAdd);
    grp1 = new QGroupBox(QStringLiteral("下次启动方式"), pnl2);
    grp1->setObjectName(QStringLiteral("grp1"));
    auto *g = new QHBoxLayout(grp1);
    g->setContentsMargins(6, 2, 6, 2);
    RBtnBqck = new QRadioButton(QStringLiteral("标签窗口"), grp1);
    RBtnBqck->setObjectName(QStringLiteral("RBtnBqck"));
    RBtnDhkck = new QRadioButton(QStringLiteral("对话窗口"), grp1);
    RBtnDhkck->setObjectName(QStringLiteral("RBtnDhkck"));
    g->addWidget(RBtnBqck);
    g->addWidget(RBtnDhkck);
    options->addWidget(grp1);
    fBottom->addLayout(options);
    // Who changed this note and what it was before.
    auto *changeLog = new QPushButton(QStringLiteral("修改记录"), pnl2);
    changeLog->setObjectName(QStringLiteral("btnChangeLog"));
    changeLog->setMinimumHeight(30);
    connect(changeLog, &QPushButton::clicked, this, [this] {
        // An empty fLSH means an added note not yet saved, which has no change history.
        if (fLSH.isEmpty())
            ShowTiShi(QStringLiteral("此单据还没有保存，没有修改记录！"));
        else
            ShowNoteChangeLog(this, fLSH, QString());
    });
    fBottom->addWidget(changeLog);
    fBottom->addStretch(1);
    // Buttons are appended after the stretch, so they sit at the right in the order made: save,
    // save/audit, save/audit/print, cancel.
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, pnl2);
        b->setObjectName(QLatin1String(name));
        b->setMinimumHeight(30);
        fBottom->addWidget(b);
        return b;
    };
    btn1 = button("btn1", QStringLiteral("保存"));
    btn3 = button("btn3", QStringLiteral("保存/审核"));
    btn4 = button("btn4", QStringLiteral("保存/审核/打印"));
    btn2 = button("btn2", QStringLiteral("取消"));
    outer->addWidget(pnl2);

    connect(btn1, &QPushButton::clicked, this, &TFrmDanJuXinXiBase::Save);
    // Saving from the keyboard, wherever the focus is in this window.
    auto *saveKey = new QShortcut(QKeySequence::Save, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, [this] {
        // In view mode btn1 is hidden, so Ctrl+S then does nothing.
        if (btn1->isVisible() && btn1->isEnabled())
            btn1->click();
    });
    btn1->setToolTip(QStringLiteral("Ctrl+S"));
    connect(btn3, &QPushButton::clicked, this, &TFrmDanJuXinXiBase::SaveAndAudit);
    connect(btn4, &QPushButton::clicked, this, &TFrmDanJuXinXiBase::SaveAuditAndPrint);
    connect(btn2, &QPushButton::clicked, this, &QWidget::close);
    connect(RBtnBqck, &QRadioButton::clicked, this, &TFrmDanJuXinXiBase::WriteShowModal);
    connect(RBtnDhkck, &QRadioButton::clicked, this, &TFrmDanJuXinXiBase::WriteShowModal);

    Panel1 = new TNoticePanel(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Started with 1 ms at the end of the first show, so the note is read once the event loop runs
    // again rather than inside the show event.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TFrmDanJuXinXiBase::Timer1Timer);
}

void TFrmDanJuXinXiBase::ChuShiZhi()
{
    sName = Kind.EditSName;
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
}

QString TFrmDanJuXinXiBase::ColFile() const
{
    return fConfigPath + sName + QStringLiteral("db2.db");
}

void TFrmDanJuXinXiBase::showEvent(QShowEvent *event)
{
    // fShown limits the setup below to the first show; later shows only pass through to the base.
    if (fShown) {
        TFrmBase::showEvent(event);
        return;
    }
    fShown = true;
    // The caption carries the mode before the tab takes it.
    const QString base = windowTitle();
    // For example, an editor titled "X" opened for modification becomes "X @ 修改", and lbl1 later
    // copies that caption.
    switch (Mode()) {
    case djmAdd:
        setWindowTitle(base + QStringLiteral(" @ 添加"));
        break;
    case djmView:
        setWindowTitle(base + QStringLiteral(" @ 查看"));
        break;
    case djmModify:
        setWindowTitle(base + QStringLiteral(" @ 修改"));
        break;
    }
    TFrmBase::showEvent(event);
    if (!IsMdiChild())
        CenterOver(this, parentWidget() ? parentWidget()->window() : nullptr);

    (IsMdiChild() ? RBtnBqck : RBtnDhkck)->setChecked(true);
    // The line columns come from the kind and are then overridden by the saved file; the header
    // columns are taken from the kind only.
    Kind.LineColumns(Cbzd);
    Cbzd.SetFromFile(ColFile());
    Kind.HeaderColumns(Zbzd);
    // The subclass's controls are built before the mode switch, so SetSelfReadOnly in view mode
    // covers them too.
    ChuShiUi();
    chkAfterSaveAdd->setChecked(ReadIniBool(kChkAfterSaveAdd, sName, fIniFile, true));
    switch (Mode()) {
    case djmAdd:
        break;
    case djmView:
        btn1->hide();
        btn3->hide();
        chkAfterSaveAdd->hide();
        btn4->setText(QStringLiteral("打印"));
        SetSelfReadOnly();
        break;
    case djmModify:
        chkAfterSaveAdd->hide();
        break;
    // Any other value of DanJuXianShiFangShi; the close is queued so it runs after this show event
    // has finished.
    default:
        ShowTiShi(QStringLiteral("载入参数选项错误！"));
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    lbl1->setText(windowTitle());
    Timer1->start(1);
}

void TFrmDanJuXinXiBase::Timer1Timer()
{
    // View and modify read the note fLSH; add only needs a fresh provisional number.
    if (Mode() == djmView || Mode() == djmModify) {
        if (!FillCtrls())
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    if (!NewProvisionalNumber())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool TFrmDanJuXinXiBase::NewProvisionalNumber()
{
    const QString number = dmGetNewBianHao(*Dm1, Kind.HeaderView);
    // The edit gets the number even when it is empty, so a failed fetch leaves no stale number
    // behind.
    if (fDjBhEdt)
        fDjBhEdt->setText(number);
    if (number.isEmpty()) {
        ShowTiShi(QStringLiteral("取得新单据编号失败！"));
        return false;
    }
    return true;
}

void TFrmDanJuXinXiBase::SetSelfReadOnly()
{
    SetAllReadOnly(this);
}

void TFrmDanJuXinXiBase::DelSelfText()
{
    ClearAllText(this);
}

bool TFrmDanJuXinXiBase::FillCtrls()
{
    Panel1->ShowText(QStringLiteral("正在载入单据，请稍候。。。"));
    DeliveryNote note;
    bool found = false;
    // The notice stays up while the read blocks and is hidden whatever the outcome.
    const bool read = Dm1->RunRead(
        [&](QSqlDatabase db, QString &reason) { return ReadNote(db, fLSH, note, found, reason); },
        QStringLiteral(" lsh: ") + fLSH);
    Panel1->HideText();
    if (!read)
        return false;
    if (!found) {
        ShowTiShi(QStringLiteral("此记录在数据库中不存在！"));
        return false;
    }
    ShowNote(note);
    return true;
}

bool TFrmDanJuXinXiBase::SaveToDb()
{
    DeliveryNote note;
    if (!BeforeSaveCheck(note))
        return false;
    // A new note gets its serial number from the save; the refresh asks for it by the placeholder.
    if (Mode() == djmModify)
        note.Lsh = fLSH;
    // A modify refreshes its own row by fLSH; an add passes the placeholder, which the save
    // replaces with the new serial number.
    const QStringList openSql{NoteHeaderSql(Zbzd, Kind.HeaderView, Mode() == djmModify ? fLSH : kLshPlaceholder)};
    TCommandInfo cmd;
    // The command tells the lists of this header view whether a row was added or changed, and
    // CtrlFormHandle names the opener.
    cmd.MessageID = Mode() == djmModify ? Msg::RecordChanged : Msg::RecordAdded;
    cmd.Par1 = Kind.HeaderView;
    cmd.CtrlFormHandle = CmdFormHwnd;
    Panel1->ShowText(QStringLiteral("正在保存单据，请稍候。。。"));
    QString reason;
    const bool ok = SaveNote(*Dm1, note, openSql, Kind.HeaderView, cmd, reason);
    // fLSH changes only on success, so a following audit or print refers to the note just written.
    if (ok)
        fLSH = note.Lsh;
    Panel1->HideText();
    if (!ok) {
        ShowTiShi(NoteSaveError(reason));
        return false;
    }
    // Saved; a failed refresh of the lists has been told by the write itself.
    ShowTiShi(QStringLiteral("保存成功！"));
    return true;
}

bool TFrmDanJuXinXiBase::DanJuSenHe(QString &reason)
{
    reason.clear();
    // Without the audit permission the user is told here and reason stays empty, which lets
    // callers tell this case from a failed audit.
    if (!User.GetQuanXian(Kind.AuditPermission)) {
        ShowTiShi(QStringLiteral("当前用户没有“") + Kind.Title + QStringLiteral("审核”权限！"));
        return false;
    }
    TCommandInfo cmd;
    cmd.MessageID = Msg::RecordChanged;
    cmd.Par1 = Kind.HeaderView;
    cmd.CtrlFormHandle = CmdFormHwnd;
    // The audit sends a RecordChanged command with the row's refresh SQL, so open lists show the
    // new state.
    return dmDjsh(*Dm1, QStringList{NoteHeaderSql(Zbzd, Kind.HeaderView, fLSH)}, true, cmd, Kind.HeaderTable, fLSH, reason);
}

void TFrmDanJuXinXiBase::Save()
{
    if (!SaveToDb())
        return;
    AfterSave();
}

void TFrmDanJuXinXiBase::SaveAndAudit()
{
    if (!SaveToDb())
        return;
    QString reason;
    // A failed audit keeps the save; the message points the user to the list window, and AfterSave
    // still runs.
    if (!DanJuSenHe(reason))
        ShowTiShi(QStringLiteral("单据已保存成功，但审核时失败！如需审核请到单据管理窗口找到本单据进行审核。错误：") + reason);
    AfterSave();
}

void TFrmDanJuXinXiBase::SaveAuditAndPrint()
{
    // In view mode btn4 reads "打印" and only prints; nothing is saved and the window stays open.
    if (Mode() == djmView) {
        DanJuDaYin(); // the window stays open
        return;
    }
    if (!SaveToDb())
        return;
    QString reason;
    // The note is printed only when the audit succeeded.
    if (DanJuSenHe(reason))
        DanJuDaYin();
    else
        ShowTiShi(QStringLiteral("单据已保存成功，但审核时失败！如需审核请到单据管理窗口找到本单据进行审核。错误：") + reason);
    AfterSave();
}

void TFrmDanJuXinXiBase::DanJuDaYin()
{
    PrintDeliveryNote(this, {Kind.TemplateKind, Kind.PrintPermission, Kind.Title, Kind.HeaderView, Kind.LineView, &Zbzd, &Cbzd},
                      fLSH, false);
}

void TFrmDanJuXinXiBase::AfterSave()
{
    // Only an add with the box ticked stays open: the controls are cleared and a new number
    // fetched, and the window closes if that fetch fails; modify always closes.
    if (chkAfterSaveAdd->isChecked() && Mode() == djmAdd) {
        DelSelfText();
        if (!NewProvisionalNumber())
            close();
        return;
    }
    close();
}

void TFrmDanJuXinXiBase::WriteShowModal()
{
    // Stores true when the dialog is chosen; without an INI file (ChuShiZhi not run) nothing is
    // written.
    if (!fIniFile.isEmpty())
        WriteIniBool(kIsShowModal, sName, RBtnDhkck->isChecked(), fIniFile);
}

void TFrmDanJuXinXiBase::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only a plain Enter (Shift allowed) is handled here; Ctrl or Alt with Enter and every other
    // key go to the base.
    if (!enter || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        TFrmBase::keyPressEvent(event);
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    // Controls tagged kOwnEnterTag, or lying inside one, keep Enter; the window only swallows the
    // event.
    if (handlesOwnEnter(focus, this)) {
        event->accept();
        return;
    }
    // A focused button is pressed by Enter; anywhere else Enter moves on like Tab.
    if (auto *button = qobject_cast<QPushButton *>(focus); button && button->isEnabled()) {
        button->click();
    } else {
        // This includes a disabled focused button: Enter moves past it instead of pressing it.
        focusNextChild();
    }
    event->accept();
}

void TFrmDanJuXinXiBase::closeEvent(QCloseEvent *event)
{
    // The base may refuse the close; settings are written only for an accepted close of a window
    // that got through its first show, so its columns were actually loaded.
    TFrmBase::closeEvent(event);
    if (!event->isAccepted() || !fShown || fIniFile.isEmpty())
        return;
    WriteIniBool(kChkAfterSaveAdd, sName, chkAfterSaveAdd->isChecked(), fIniFile);
    WriteShowModal();
    QString reason;
    // A failed write of the line columns is only logged; the close still goes ahead.
    if (!Cbzd.SaveToFile(ColFile(), &reason))
        WriteErrLog(ColFile() + QStringLiteral("：") + reason, AppInfo.LogFile, ErrSaveLineColumns);
}

void OpenNoteEditor(TDanJuXinClass cls, const QString &xinXiSname, TFrmBase *opener, TNoteMode mode,
                    const QString &lsh)
{
    // Defaults to a dialog when the key is missing.
    const bool modal = ReadIniBool(kIsShowModal, xinXiSname, ZtInfo.IniFile, true);
    // A dialog is owned by the opener; a tab gets no parent here.
    TFrmDanJuXinXiBase *form = cls(modal ? opener : nullptr);
    form->DanJuXianShiFangShi = mode;
    if (mode != djmAdd)
        form->fLSH = lsh;
    // Without an opener the handle is 0.
    form->CmdFormHwnd = opener ? opener->Handle() : 0;
    if (modal)
        ShowModalForm(form);
    else
        ShowChildForm(form);
}
