#pragma once
#include "platform/UiLayer.h"

#include "data/Backup.h"
#include "platform/BaseForm.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class TMyPageControl;
class TNoticePanel;

// The main window: the menus, the tab strip of open windows, the area they live in and the
// status bar. It runs the start-up sequence when first shown.
class TFrmZuCuangKou : public QMainWindow, public TChildHost
{
    Q_OBJECT
public:
    explicit TFrmZuCuangKou(QWidget *parent = nullptr);
    ~TFrmZuCuangKou() override;

    QMdiArea *mdiArea() const { return fMdiArea; }
    TMyPageControl *Pgc1() const { return fPgc1; }
    TNoticePanel *Panel1() const { return fPanel1; }

    void AddChild(TFrmBase *form) override;
    QWidget *HostWindow() override { return this; }
    // The open child windows, in the order they were opened.
    QList<TFrmBase *> ChildForms() const;

    void tsAdd(const QString &vName, const QString &tsCaption) override;
    void TsFree(const QString &TsName) override;
    void TsActive(const QString &Name);
    void Pgc1Change();
    void Pgc1BtnClick(const QString &buttonName);
    void SetState();

    // The start-up sequence; false when it gave up (the window then closes without asking).
    bool RunStartUp();
    // Whether the start-up runs when the window is first shown (tests drive it themselves).
    bool fStartUpOnShow = true;
    // The program folder; empty means the executable's folder.
    QString fProgramFolder;
    // The start-up first makes sure the demo account set exists and preselects it.
    bool fMakeDemo = false;
    // The account set was chosen before the window was built: the start-up goes on with the login.
    bool fAccountSetChosen = false;

    // Handler of a lost connection to the server: tells the user, reconnects (asking whether to
    // try again while it fails) or ends the program.
    void CmdGetThreadQuit();

    // Shows or hides the red notice line over the window.
    void ShowNotice(const QString &text);
    void HideNotice();

    QAction *Action(const QString &objectName) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void showContactDialog();
    void giveUp();
    // Backup and restore, with their progress in the notice line.
    void backUp();
    void restore();
    TBusyNotice busyNotice();
    void makeDemo();

    QMdiArea *fMdiArea;
    TMyPageControl *fPgc1;
    TNoticePanel *fPanel1;
    QLabel *fStatus[3];
    bool fStarted = false;
};
// The main window's title once the books are open: the program's name (the network edition's
// when the books are on a server) and its version.
QString MainWindowTitle();


extern TFrmZuCuangKou *FrmZuCuangKou;
