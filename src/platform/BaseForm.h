#pragma once
#include "platform/PlatformLayer.h"

#include "data/CommandList.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

// The ancestor of every working window. It gives a window its tab on the main window while it is
// open as a child, remembers the size of stand-alone windows, and receives the broadcast of
// committed changes through ExecuteCmd.
class TFrmBase : public QWidget, public TCmdReceiver
{
    Q_OBJECT
public:
    explicit TFrmBase(QWidget *parent = nullptr);
    ~TFrmBase() override;

    // Called by the opener after creating the window and before showing it: windows set sName,
    // fIniFile, fConfigPath and their other starting values here.
    virtual void ChuShiZhi() {}
    // Committed changes, one command per broadcast tick.
    void ExecuteCmd(const TCommandInfo &) override {}

    // A number that tells this window from every other open window (its "handle"); senders put it
    // in CtrlFormHandle so a receiver recognises its own changes.
    quintptr Handle() const { return fHandle; }
    bool IsMdiChild() const;
    // The column file of the window's grid: fConfigPath + sName + "_db1.db".
    QString ColumnFile() const;

    QString sName;
    QString TabSheetName;
    bool fIsShowModal = false;

    // The result a modal window hands back to its opener (0 = none).
    int ModalResult() const { return property("modalResult").toInt(); }
    void SetModalResult(int result);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Esc clicks the cancel button of a stand-alone window, as it does in any dialog (or closes it,
    // see fCloseOnEscape).
    void keyPressEvent(QKeyEvent *event) override;
    // The button Esc clicks (a dialog's "取消" or "关闭"); none for windows without one.
    void SetCancelButton(QAbstractButton *button) { fCancelButton = button; }
    // Called once, the first time the window is shown, after its tab or remembered size: where a
    // window places itself and starts its deferred load.
    virtual void FirstShow() {}
    // Puts a stand-alone window in the middle of the main window (of the screen without one).
    void CenterOnHost();
    // A stand-alone window whose user may resize it reads its remembered size when shown.
    bool fSizeable = false;
    // Esc closes a stand-alone window without a cancel button (a list opened to pick from).
    bool fCloseOnEscape = false;
    QString fIniFile;
    QString fConfigPath;

private:
    QPointer<QAbstractButton> fCancelButton;
    quintptr fHandle;
    bool fShownOnce = false;
};

// What a working window needs from the window that holds the child windows. The main window
// installs itself when it is created; without a host (a window tested alone) child windows get no
// tab and open as plain windows.
class TChildHost
{
public:
    virtual ~TChildHost();
    // Puts a working window into the child area, maximised, freed when it closes.
    virtual void AddChild(TFrmBase *form) = 0;
    // A child window's tab: added when it is first shown, removed when it closes.
    virtual void tsAdd(const QString &vName, const QString &tsCaption) = 0;
    virtual void TsFree(const QString &TsName) = 0;
    // The window dialogs are centred on.
    virtual QWidget *HostWindow() = 0;
};
TChildHost *ChildHost();
// Installs a host (nullptr removes it) and returns the one it replaced.
TChildHost *SetChildHost(TChildHost *host);

// Opens a working window as a maximised child of the main window (it frees itself on close).
void ShowChildForm(TFrmBase *form);
// Opens a window modally through the UI host, frees it afterwards, and returns its result.
int ShowModalForm(TFrmBase *form);
