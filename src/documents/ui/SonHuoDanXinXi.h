#pragma once
#include "platform/UiLayer.h"

#include "documents/ui/DanJuXinXiBase.h"

class QAction;
class QComboBox;
class QDateEdit;
class QMenu;
class TMyStringGrid;

// The delivery-note editor: the header (customer, consignee, carrier, amounts), the line grid
// with its product look-up, price filling and amount arithmetic; it maps a note to its controls
// and back.
class TFrmSonHuoDanXinXi : public TFrmDanJuXinXiBase
{
    Q_OBJECT
public:
    explicit TFrmSonHuoDanXinXi(QWidget *parent = nullptr);
    ~TFrmSonHuoDanXinXi() override;
    // New decimal places from the system settings: a note being typed is shown (and will be saved)
    // with them, a note being looked at is read again to show them.
    void ExecuteCmd(const TCommandInfo &cmd) override;

protected:
    bool ChuShiUi() override;
    void ShowNote(const DeliveryNote &note) override;
    bool BeforeSaveCheck(DeliveryNote &note) override;
    void SetSelfReadOnly() override;
    void DelSelfText() override;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildGridColumns();
    TLineRow RowCells(int row) const;
    QVector<TLineRow> AllRows() const;
    // A line's texts the grid has no column for (model, unit, remark switched off in the column
    // settings) are kept with the row a note was shown in, and written back by its save.
    void ForgetShownLines();
    void KeepHiddenFields(DeliveryNote &note, const QVector<int> &lineRows) const;
    TNoteHeader Header() const;
    // What leaving a cell of a row does: trim the cell, recalculate the row and the totals.
    void CellLeave(int row, int col);
    // Rounds a row's price and quantity to their places and works out its amount.
    void RecalcGridRow(int row);
    void UpdateTotals();
    void ClearAmounts();
    void ApplyWldw();
    void ApplyCarrierShown();
    void GridEnter();
    // The product look-up for a line, opened from grid column col. From the model column of a line
    // that names a product it lists that product's models, so choosing keeps the product.
    void PickProduct(int row, int col);
    // The price-history panel of a line that names a product, beside its price cell.
    void ShowPriceHistory(int row);
    void PickHandler();
    void PickCustomer();
    void PickCarrier();
    void DeleteRow();
    void AppendRow();
    void ColumnSettings();
    void ReformatAmount(QLineEdit *edit);

    QLineEdit *EdtDjbh, *EdtJinSouRen, *EdtKeHuMin, *EdtDdh1, *EdtDfdz1, *EdtDflxr1, *EdtDfdh1;
    QLineEdit *EdtCenYunDanWei, *EdtCenYunRen, *EdtCenYunDianHua, *EdtYunDanHao;
    QLineEdit *EdtYuSuFeiYon, *EdtFaPiaoHaoMa, *EdtBeiZu, *EdtDanJuJinE, *EdtYouHuiJinE, *EdtYinSouJinE,
        *EdtYiSouJinE;
    QDateEdit *dtpYeWuRiQi;
    QPushButton *btn5, *btn6, *btn7, *btn8;
    QCheckBox *chkWldw, *ChkWuLiuXinXi;
    QWidget *fWldwRow;
    QGroupBox *grp3;
    TMyStringGrid *StrGrd1;
    QMenu *pm1;
    QAction *N1, *N2, *actPriceHistory;
    QComboBox *cbbZiDonDanJia;

    TColinfos_yq fGridCols; // the line set's columns the grid shows; grid column i + 1
    TLineColumns fLie;
    bool fReady = false;    // shown: closing may write the settings back
    QMetaObject::Connection fFocusWatch;
};

TFrmDanJuXinXiBase *NewSonHuoDanXinXi(QWidget *owner);
// Opens the delivery-note editor as its settings say (see OpenNoteEditor).
void OpenSonHuoDanXinXi(TFrmBase *opener, TNoteMode mode, const QString &lsh = QString());
// A new note in the editor, for an operator with the right to add notes (else told so).
void NewSonHuoDan(TFrmBase *opener);
