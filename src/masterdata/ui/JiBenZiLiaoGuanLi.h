#pragma once
#include "platform/UiLayer.h"

#include "columns/ColInfo.h"
#include "data/ClientDataSet.h"
#include "masterdata/MasterKind.h"
#include "columns/PagedList.h"
#include "columns/MasterListing.h"
#include "masterdata/ui/ZiLiaoXinXi.h"
#include "platform/BaseForm.h"

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class TDbGridEh;
class TPageBar;
class TPagedListView;
class TSearchBar;
class TCategoryTree;
class TMasterListSplitter;

// The list window of products, business partners or employees: a paged grid filtered by the
// category tree on the left, searchable by any column and sortable by one or several, with the
// record commands of the edit windows and the category commands of the tree. Opened as a child
// window to manage the records, or modally to pick one (see ChooseRecord).
// Its kind (masterdata/MasterKind.h) names its tables, settings and permissions.
class TFrmJiBenZiLiaoGuanLiBase : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmJiBenZiLiaoGuanLiBase(TMasterKind kind, QWidget *parent = nullptr);

    void ChuShiZhi() override;
    void ExecuteCmd(const TCommandInfo &cmd) override;

    // Picking: shows "选择", which (like Enter and a double click) closes with HadSelect set.
    void ShowPickButton();
    // The list opens on a search instead of everything: the records whose field equals value.
    void SearchOnOpen(const QString &field, const QString &value);

    bool HadSelect = false;
    TCols_yq Lbzd;

    TClientDataSet *ClientDataSetZb() const { return fCdsZb; }
    // The paging state: the row query the pages are cut from, page, count and page size.
    const TPagedList &List() const { return *fList; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildTools();
    void DuRuIniZhi();
    void Timer1Timer();
    void SetSql();
    void search();
    void categoryChanged();
    void subCategoriesClicked();
    void toggleLeftPanel();

    QString currentId() const;
    void categoryForAdd(QString &lbbh, QString &lbPath) const;
    void viewRecord();
    void addRecord();
    void copyRecord();
    void modifyRecord();
    void deleteRecord();
    void pickRecord();
    void importRecords();
    // Another window imported records (or this one): the tree and the page are read again.
    void recordsImported();
    void columnSettings();
    void otherSettings();

    bool rowInSelectedCategory(const TDataPacket &row) const;
    void settingsChanged();
    // Refuses with the message when the operator lacks the right; word is the operation.
    bool allowed(quint8 position, const QString &word) const;

    const TMasterKindInfo &fKind;
    std::unique_ptr<TPagedList> fList;
    TPagedListView *fView;
    bool fIsLoadFenLeiSu = true;
    bool fLoaded = false; // settings and columns read: closing may write them back
    QString fSearchField, fSearchValue; // SearchOnOpen

    QToolBar *tlb1;
    QToolButton *btn1, *btn4, *btn5, *btn6, *btn7, *btn9, *btn13, *SpeedButton1, *btnImport, *btn10;
    QAction *fImportAction;
    QAction *fBtn1Sep;
    TSearchBar *pnl3;
    QWidget *pnlLeft;
    QCheckBox *ChkZiFenLei;
    TCategoryTree *tv1;
    TMasterListSplitter *spl1;
    QToolButton *btn21;
    TPageBar *pnl4;
    TDbGridEh *DbGrdEh1;
    TClientDataSet *fCdsZb;
    QTimer *Timer1;
    QMenu *pm2, *pm3;
};

class TFrmSangPinZiLiaoGuanLi : public TFrmJiBenZiLiaoGuanLiBase
{
    Q_OBJECT
public:
    explicit TFrmSangPinZiLiaoGuanLi(QWidget *parent = nullptr);
};

class TFrmWangLaiDanWeiGuanLi : public TFrmJiBenZiLiaoGuanLiBase
{
    Q_OBJECT
public:
    explicit TFrmWangLaiDanWeiGuanLi(QWidget *parent = nullptr);
};

class TFrmYuanGonZiLiaoGuanLi : public TFrmJiBenZiLiaoGuanLiBase
{
    Q_OBJECT
public:
    explicit TFrmYuanGonZiLiaoGuanLi(QWidget *parent = nullptr);
};

// Opens a list window for picking, modally, and frees it. True when the user chose a record; its
// row (the list's fields) is then in `row`, and `cols` (when given) gets the list's column set,
// which maps captions to field names.
bool PickFromList(TFrmJiBenZiLiaoGuanLiBase *form, TDataPacket &row, TCols_yq *cols = nullptr);
