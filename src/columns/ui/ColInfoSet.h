#pragma once
#include "platform/UiLayer.h"

#include "columns/ColInfo.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// Which attribute the column dialog edits: fill modes of the entry grid, or display modes of a
// list grid.
enum TSetType { Tx = 0, Xs = 1 };

// The column dialog: order, alignment and display (or fill) mode of a grid's columns, and the
// frozen-column count. Works on the opener's set and changes it only when the user saves.
class TFrmColInfoSet : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmColInfoSet(QWidget *parent = nullptr);

    TCols_yq *Lbzd = nullptr;
    TSetType ShowType = Xs;
    bool HasSave = false;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void MoveRow(int delta);
    void cycleAlignment();
    void toggleMode();
    void save();
    int SelectedRow() const; // -1 without one
    void SetRow(int row, const QStringList &cells);

    QTableWidget *StrGrd1;
    QLabel *lbl1;
    QSpinBox *se1;
    QPushButton *btn1;
    QPushButton *btn2;
    QPushButton *btn3;
    QPushButton *btn4;
    QPushButton *btn5;
    QPushButton *btn6;
    bool fShown = false;
};

// Opens the column dialog on a set modally; true when the user saved.
bool ColInfoSet(QWidget *owner, TCols_yq &Lbzd, TSetType ShowType);
