#pragma once
#include "platform/UiLayer.h"

#include "columns/ColInfo.h"
#include "platform/BaseForm.h"

#include <QTimer>

class QLabel;
class QPushButton;
class TClientDataSet;
class TDataPacket;
class TDbGridEh;
class TNoticePanel;

// The account-set selection at start-up: lists the account sets, clears away folders no set owns,
// and lets the user enter, create or delete a set or change the management password. Entering
// fills ZtInfo and sets HadSelect.
class TFrmZangTaoXuanZe : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmZangTaoXuanZe(QWidget *parent = nullptr);
    ~TFrmZangTaoXuanZe() override;

    void ChuShiZhi() override;

    // The user entered an account set.
    bool HadSelect = false;

    // Loads the list, clears stale folders and moves to the set used last. False (and told) when
    // the list could not be read.
    bool FillDbGrd1();
    // Whether the list shown is the copy kept beside main.mdb, not yet checked against it.
    bool ShowsListCopy() const { return fFromCopy; }
    // The list of sets is missing: offers to make a new one and put the sets found under data/
    // into it, asking each one's name. False when the user declined or it failed (told).
    bool RecoverZtList();
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void btn4Click();
    void btn5Click();
    // The server settings; saved ones take effect at once and the list is read again.
    void btnServerClick();

    TClientDataSet *Cds1() const { return fCds1; }
    // Where the grid's layout is kept.
    QString ColFile() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool fKeepFolders = false; // sets found on disk but not listed: no clean-up this time
    bool fFromCopy = false;
    // Shows the copy of the list, when there is one to trust; the engine stays unstarted.
    bool showListCopy();
    // Before a button acts on the list: a list shown from the copy is read again from main.mdb.
    // With `row`, the set selected must still be listed as it was shown. False when the window
    // cannot go on (told).
    bool checkList(bool row);
    void loadList(const TDataPacket &packet);
    void tmr1Timer();
    void ApplyColumns();
    void ShowPanel(const QString &text);
    void HidePanel();
    // What shows depends on whether the books are on a server.
    void applyMode();

    QLabel *fTitle;
    TDbGridEh *DbGrd1;
    TClientDataSet *fCds1;
    QPushButton *btn1, *btn2, *btn3, *btn4, *btn5, *btnServer;
    QLabel *LblWangLuo;
    TNoticePanel *Panel1;
    QTimer tmr1;
    TCols_yq fCols;
    bool fColumnsLoaded = false;
    bool fShown = false;
};
