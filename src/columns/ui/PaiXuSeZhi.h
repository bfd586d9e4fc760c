#pragma once
#include "platform/UiLayer.h"

#include "columns/ColInfo.h"
#include "platform/BaseForm.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The sort dialog: single-column sorting (by title clicks) or an ordered list of sort columns
// with their directions. Changes the opener's set only when the user saves; the single sort
// column itself is never touched here.
class TFrmPaiXuSeZhi : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmPaiXuSeZhi(QWidget *parent = nullptr);

    TCols_yq *Lbzd = nullptr;
    bool HadSave = false;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void AddRow(const QString &caption, const QString &value);
    void EnsureBlankRow();
    QString Key(int row) const;
    void addSortColumn();
    void removeSortColumn();
    void MoveRow(int delta);
    void save();

    QRadioButton *RBtn1;
    QRadioButton *RBtn2;
    QListWidget *lst1;
    QTableWidget *ValLstEdt1;
    QPushButton *btn1;
    QPushButton *btn2;
    QPushButton *btn3;
    QPushButton *btn4;
    QPushButton *btn5;
    QPushButton *btn6;
    bool fShown = false;
};

// Opens the sort dialog on a set modally; true when the user saved.
bool PaiXuSeZhi(QWidget *owner, TCols_yq &Lbzd);
