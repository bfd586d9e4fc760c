#pragma once
#include "platform/UiLayer.h"

#include "columns/ColInfo.h"
#include "documents/NoteList.h"
#include "documents/NoteKind.h"
#include "documents/ui/CaKanXuanZeBase.h"
#include "documents/ui/DanJuXinXiBase.h"
#include "platform/BaseForm.h"

#include <memory>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TButtonSplitter;
class TClientDataSet;
class TDbGridEh;
class TPageBar;
class TNoticePanel;
class TPagedList;
class TPagedListView;
class TSearchBar;

// The document list: the notes of the account set page by page, filtered by audit, settlement and
// void state, by customer, by handler and by business year or month, or found by a one-field
// search; the lines of the current note below; and every document action. Its rows follow the
// broadcast of every save. Its kind (documents/NoteKind.h) names its views, settings and
// permissions; the subclass gives the windows that edit and print a note.
class TFrmDanJuGuanLiBase : public TFrmBase
{
    Q_OBJECT
public:
    TFrmDanJuGuanLiBase(const TNoteKindInfo &kind, TDanJuXinClass editor,
                        QWidget *parent = nullptr);
    ~TFrmDanJuGuanLiBase() override;

    void ChuShiZhi() override;
    void ExecuteCmd(const TCommandInfo &cmd) override;

    TCols_yq Zbzd, Cbzd;
    QString fSqlTiaoJian; // empty or starting with " where "
    bool IsSouCixianShi = true;
    const TNoteKindInfo &Kind;

    TClientDataSet *ClientDataSetZb() const { return fCdsZb; }
    TClientDataSet *ClientDataSetCb() const { return fCdsCb; }
    const TPagedList &List() const { return *fList; }

    // From this many notes (as the index statistics last counted them) the list counts its notes
    // in the background and shows its notice while a read blocks.
    static constexpr qint64 kLargeList = 100000;
    void SetLargeListFrom(qint64 notes) { fLargeListFrom = notes; }

protected:
    // The footer of the line grid.
    virtual void SetHeJiRow() = 0;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    TDbGridEh *DbGrdEhZb, *DbGrdEhCb;

private:
    void BuildTools();
    QWidget *BuildLeft();
    QWidget *BuildFilter(const QString &caption, bool customer);

    void DuRuIniZhi();
    void ChuShiUi();
    void Timer1Timer();
    bool FillLeft();
    void SetSqlTiaoJian();
    bool KeHuXuanZe();
    bool JinSouRenXuanZe();
    void SetKeHuMianBan();
    void SetJinSouRenMianBan();

    TNoteFilter Filter() const;
    void FilterChanged();
    void StateBoxesChanged();
    void CustomerTicked(bool on);
    void HandlerTicked(bool on);
    void DateNodeChanged();
    void SelectQuietly(QTreeWidgetItem *node);
    QTreeWidgetItem *SearchNode() const;
    bool Searching() const;
    void Search();
    void LoadLines();
    void LinePaneToggled(bool shown);

    bool HasRow();
    QString CurrentLsh() const;
    QString CurrentText(const QString &field) const;
    bool Allowed(quint8 position, const QString &word);
    TCommandInfo Command(int messageId, const QString &lsh) const;
    void ViewNote();
    void PrintNote();
    void AddNote();
    void ModifyNote();
    void VoidOrRestore(bool restore);
    void DeleteNote();
    void AuditOrUnaudit(bool audit);
    void ChangeAmount(bool discount);
    void BatchSettlement();
    void HeaderColumns();
    void LineColumns();

    void NoteAdded(const TCommandInfo &cmd);
    // Whether a broadcast note meets the list's filter (date node, states, customer, handler).
    bool MeetsFilter(const TDataPacket &row) const;
    void NoteChanged(const TCommandInfo &cmd);
    void NoteDeleted(const TCommandInfo &cmd);
    void SettlementDone();
    void SettingsChanged();
    void ExtendDateTree(int year);

    QString ColFile(const char *suffix) const;

    const TDanJuXinClass fEditor;
    std::unique_ptr<TPagedList> fList;
    TPagedListView *fView;
    qint64 fLargeListFrom = kLargeList;
    TNoticePanel *Panel1;
    TClientDataSet *fCdsZb, *fCdsCb;
    bool fLoaded = false;    // settings and columns read: closing writes them back
    bool fQuiet = false;     // the page is being changed: no line reads meanwhile
    bool fTreeQuiet = false; // the tree is being changed: no reloads meanwhile
    TNameOrCategory fKeHu, fJinSouRen;

    QToolBar *tlb1;
    QToolButton *btn4, *btn5, *btn6, *btn1, *btn3, *btn7, *btn28, *btn29, *btn15, *btn9, *btn13;
    TSearchBar *pnl3;
    TButtonSplitter *spl4, *spl5;
    QWidget *pnlLeft;
    QCheckBox *ChkSenHeZuangTai, *ChkZangKuanZuangTai, *ChkDanJuZuangTai;
    QRadioButton *RBtnYiSenHe, *RBtnWeiSenHe, *RBtnYiJieQin, *RBtnWeiJieQin, *RBtnWeiZuoFei, *RBtnYiZuoFei;
    QCheckBox *ChkKeHuMin, *ChkJinSouRen;
    QToolButton *btnKeHu, *btnJinSouRen;
    QWidget *pnlKeHu, *pnlJinSouRen;
    QRadioButton *RBtnKeHuMinCen, *RBtnKeHuFenLei, *RBtnJinSouRenXm, *RBtnJinSourenFl;
    QLineEdit *EdtKeHuMin, *EdtKhLbPath, *EdtKhLbbh, *EdtKeHuFenLeiQuan;
    QLineEdit *EdtJinSouRenXm, *EdtJinsouRenLbpath, *EdtJinSouRenLbbh, *EdtJinSouRenFlq;
    QCheckBox *ChkKhZiFenLei, *ChkJinSouRenZfl;
    QTreeWidget *tvYeWuRiQi;
    TPageBar *pnl6;
    QMenu *pm1, *pm2;
    QTimer *Timer1;
};
