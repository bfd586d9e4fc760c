#pragma once
#include "platform/UiLayer.h"

#include "columns/ColInfo.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/MasterKind.h"
#include "platform/BaseForm.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class TNoticePanel;
class QLineEdit;
class QPushButton;
class QKeySequence;
class QTabWidget;

// The edit window of one product, partner or employee: view, add, copy-add or modify. It loads the
// record, checks the input, writes it and queues the change; the lists learn of it from the
// broadcast. Subclasses supply the fields, the check and the statements.
//
// Openers (the list windows) create it with themselves as owner, set the fields below, then
// ShowModalForm (which sets fIsShowModal and calls ChuShiZhi). Its kind (masterdata/MasterKind.h)
// names its table, settings and title.
class TFrmJiBenZiLiaoXinXiBase : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmJiBenZiLiaoXinXiBase(TMasterKind kind, QWidget *parent = nullptr);

    qint16 DanJuXianShiFangShi = 0; // TRecordMode
    QString IDValue;                // the record shown; a new key after an insert
    quintptr CmdFormHwnd = 0;       // the opener's Handle(), sent with the command
    QString CurentLbbh;             // category preset in the add modes
    QString CurentLbPath;

    TCols_yq Lbzd; // only for the refresh query

    // Settings: the kind's section, the account set's INI file and folder.
    void ChuShiZhi() override;

protected:
    virtual bool FillCtrls() = 0;
    virtual bool BeforeSaveCheck() = 0;
    virtual QStringList SetSaveSql() = 0;
    // The refresh query the broadcast carries: the saved record as the lists show it.
    virtual QStringList SetCmdSql();
    virtual void SetSelfReadOnly();
    virtual void DelSelfText();
    // The subclass's part of showing, before the common part.
    virtual void SetDefaults() {}
    bool SaveToDb();

    // Subclasses build their fields into pnl3, in order.
    QLineEdit *AddEdit(const QString &caption, const char *name, int maxLength);
    void AddRow(const QString &caption, QWidget *control);
    // A further tab beside the fields (which then become the first tab, 基本资料); `key` switches
    // to it and back.
    void AddPage(QWidget *page, const QString &title, const QKeySequence &key = {});
    // The category row; subclasses put it where it belongs in their field order.
    void addCategoryRow();

    // Reads the one row of the detail procedure into ClientDataSet1 and checks that it has the
    // given columns; false (the user told, or the data module has) when it cannot be used.
    bool LoadRecord(const QString &procedure, const QStringList &columns);
    // A field of the loaded record as text ("" for null).
    QString Field(const QString &name) const;
    // Puts the loaded record's category into the category fields.
    void showLoadedCategory();
    // The category chosen so far.
    QString categoryNumber() const;
    bool IsAddMode() const { return DanJuXianShiFangShi == zlmAdd || DanJuXianShiFangShi == zlmCopyAdd; }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    const TMasterKindInfo &fKind;

    QLabel *lbl1;
    QWidget *pnl3;
    QWidget *pnl2;
    QPushButton *btn1;
    QPushButton *btn2;
    QCheckBox *chkAfterSaveAdd;
    TNoticePanel *Panel1;
    QLineEdit *EdtLbPath = nullptr;
    QPushButton *btn3 = nullptr;
    QLineEdit *edtLbbh = nullptr;
    QLineEdit *EdtJianMa = nullptr;
    QLineEdit *edtBz = nullptr;
    TDataPacket ClientDataSet1;

private:
    void save();
    void chooseCategory();
    void ShowPanel(const QString &text);

    QFormLayout *fForm;
    QTabWidget *fPages = nullptr;
    bool fShown = false;
};
