#pragma once
#include "platform/UiLayer.h"

#include "masterdata/ui/JiBenZiLiaoXinXi.h"

class QComboBox;
class QDateEdit;
class TPriceHistoryTab;

// The product edit window.
class TFrmSangPinZiLiaoXinXi : public TFrmJiBenZiLiaoXinXiBase
{
    Q_OBJECT
public:
    explicit TFrmSangPinZiLiaoXinXi(QWidget *parent = nullptr);

protected:
    bool FillCtrls() override;
    bool BeforeSaveCheck() override;
    QStringList SetSaveSql() override;
    void SetDefaults() override;

private:
    QLineEdit *edtSpmc, *edtXhgg, *EdtDanWei, *EdtDj;
    TPriceHistoryTab *fPriceHistory;
};

// The business-partner edit window.
class TFrmWangLaiDanWeiXinXi : public TFrmJiBenZiLiaoXinXiBase
{
    Q_OBJECT
public:
    explicit TFrmWangLaiDanWeiXinXi(QWidget *parent = nullptr);

protected:
    bool FillCtrls() override;
    bool BeforeSaveCheck() override;
    QStringList SetSaveSql() override;

private:
    QLineEdit *edtDwmc, *edtLxr, *edtLxdh, *EdtCz, *edtLxdz, *edtKhh, *EdtDzyx, *edtZh, *edtSh;
    TPriceHistoryTab *fPriceHistory;
};

// The employee edit window.
class TFrmYuanGonZiLiaoXinXi : public TFrmJiBenZiLiaoXinXiBase
{
    Q_OBJECT
public:
    explicit TFrmYuanGonZiLiaoXinXi(QWidget *parent = nullptr);

protected:
    bool FillCtrls() override;
    bool BeforeSaveCheck() override;
    QStringList SetSaveSql() override;
    void DelSelfText() override;

private:
    QLineEdit *EdtYgxm, *edtSfzh, *EdtSjhm, *EdtDzyj;
    QComboBox *cbbXb;
    QDateEdit *dtp1, *dtp2;
};

// How a list names the edit window it opens: a maker of one of the classes above.
using TXinXiFrmClass = TFrmJiBenZiLiaoXinXiBase *(*)(QWidget *owner);
TFrmJiBenZiLiaoXinXiBase *NewSangPinZiLiaoXinXi(QWidget *owner);
TFrmJiBenZiLiaoXinXiBase *NewWangLaiDanWeiXinXi(QWidget *owner);
TFrmJiBenZiLiaoXinXiBase *NewYuanGonZiLiaoXinXi(QWidget *owner);
// The maker of a kind's edit window.
TXinXiFrmClass MasterEditWindow(TMasterKind kind);

// Opens an edit window modally and frees it: the list's view, add, copy-add and modify. id is the
// current record (view, copy-add, modify); lbbh and lbPath the category to preset (the add modes).
void OpenRecordEditor(TXinXiFrmClass XinXiFrmClass, QWidget *owner, TRecordMode mode, const QString &id,
                     quintptr CmdFormHwnd, const QString &lbbh = QString(), const QString &lbPath = QString());
