/*
 * Supplies the common window base: a per-process handle number, registration with the data module
 * for the window's whole life, size memory in the INI file, Escape handling, and the bridge to an
 * optional child host that shows windows as MDI tabs. ShowChildForm and ShowModalForm set the
 * modal flag and call ChuShiZhi before showing, so showEvent already knows sName and fIniFile.
 */
#include "platform/BaseForm.h"

#include "data/SuJuMuKuai.h"
#include "platform/FormParts.h"
#include "platform/QtUiHost.h"
#include "common/Common.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>

namespace {
// The constructor pre-increments this counter, so the first window gets 1 and each later window
// gets a fresh number.
quintptr nextHandle = 0;
TChildHost *childHost = nullptr;
} // namespace

TChildHost::~TChildHost() = default;

TChildHost *ChildHost()
{
    return childHost;
}

TChildHost *SetChildHost(TChildHost *host)
{
    // Returns the previous host so the caller can restore it.
    TChildHost *old = childHost;
    childHost = host;
    return old;
}

TFrmBase::TFrmBase(QWidget *parent) : QWidget(parent), fHandle(++nextHandle)
{
    setWindowTitle(QStringLiteral("基础窗口"));
    resize(683, 471);
    if (Dm1)
        Dm1->RegisterReceiver(this);
}

TFrmBase::~TFrmBase()
{
    if (Dm1)
        Dm1->UnregisterReceiver(this);
}

bool TFrmBase::IsMdiChild() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget()) != nullptr;
}

QString TFrmBase::ColumnFile() const
{
    // The parts are joined as they are, so fConfigPath must end with a separator; for example,
    // path "cfg/" and sName "X" give "cfg/X_db1.db".
    return fConfigPath + sName + QStringLiteral("_db1.db");
}

void TFrmBase::SetModalResult(int result)
{
    setProperty("modalResult", result);
}

void TFrmBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (fShownOnce)
        return;
    fShownOnce = true;
    if (IsMdiChild()) {
        // For example, sName "X" with handle 7 gives the tab name "_X7"; the handle keeps two
        // windows of the same kind apart.
        TabSheetName = QStringLiteral("_") + sName + QString::number(fHandle);
        if (childHost)
            childHost->tsAdd(TabSheetName, windowTitle());
    } else if (fSizeable && !fIniFile.isEmpty()) {
        // Missing values fall back to the current size.
        resize(ReadIniInt(QStringLiteral("FormWidth"), sName, fIniFile, width()),
               ReadIniInt(QStringLiteral("FormHeight"), sName, fIniFile, height()));
    }
    FirstShow();
}

void TFrmBase::CenterOnHost()
{
    CenterOver(this, childHost ? childHost->HostWindow() : nullptr);
}

void TFrmBase::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub && childHost)
        childHost->TsFree(TabSheetName);
    const QWidget *frame = sub ? static_cast<QWidget *>(sub) : this;
    // A maximised frame's size is not stored, so the next normal open keeps the last normal size.
    if (!fIniFile.isEmpty() && !frame->isMaximized()) {
        WriteIniInt(QStringLiteral("FormWidth"), sName, width(), fIniFile);
        WriteIniInt(QStringLiteral("FormHeight"), sName, height(), fIniFile);
    }
    // A child closing itself takes its frame with it.
    if (sub && !sub->property("closing").toBool()) {
        // The frame may be gone before the queued call runs; the guard then turns the call into a
        // no-op.
        QPointer<QMdiSubWindow> guard(sub);
        QMetaObject::invokeMethod(sub, [guard] {
            if (guard)
                guard->close();
        }, Qt::QueuedConnection);
    }
}

void TFrmBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !IsMdiChild()) {
        if (fCancelButton && fCancelButton->isEnabled()) {
            fCancelButton->click();
            return;
        }
        // A disabled cancel button blocks Escape entirely, because close-on-Escape only applies
        // when there is no cancel button.
        if (fCloseOnEscape && !fCancelButton) {
            close();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void ShowChildForm(TFrmBase *form)
{
    form->fIsShowModal = false;
    form->ChuShiZhi();
    if (childHost) {
        childHost->AddChild(form);
    } else {
        // Without a host, the window is top-level and frees itself when closed.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    }
}

int ShowModalForm(TFrmBase *form)
{
    form->fIsShowModal = true;
    form->ChuShiZhi();
    const int result = ShowModal(form);
    // The form is deleted as soon as the modal loop returns.
    delete form;
    return result;
}
