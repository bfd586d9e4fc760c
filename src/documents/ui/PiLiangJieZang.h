#pragma once
#include "platform/UiLayer.h"

#include "platform/BaseForm.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Batch settlement: collects which notes to settle — a list of document numbers, or one customer
// and a range of business dates — checks it and asks once more. The note list builds and runs the
// statement when SelOk is set.
class TFrmPiLiangJieZang : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmPiLiangJieZang(QWidget *parent = nullptr);

    bool SelOk = false;

    // 1 by numbers, 2 by customer and period, 0 neither chosen.
    int Mode() const;
    QRadioButton *rb1, *rb2;
    QLineEdit *EdtDanJuBianHao, *EdtKeHuMin;
    QComboBox *cbb3;
    QDateEdit *dtpQ, *dtpZ;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusModeField();
    void applyPreset();
    void pickCustomer();
    void confirm();

    QPushButton *btn6, *btn1, *btn2;
    QLabel *lbl5;
    bool fShown = false;
};

// What the user chose, as statements for table `table`: the settlement itself, and the read of
// the notes it concerns made before it (to tell what happened), the query of the notes it settles.
// Numbers: those typed in mode 1.
struct TSettlementChoice
{
    QString UpdateSql, StateSql, KeysSql;
    QStringList Numbers;
    bool ByNumbers = false;
};

// Shows the dialog over the list window; when the user confirmed, the statements of the choice,
// else an empty UpdateSql.
TSettlementChoice SettlementSql(QWidget *owner, const QString &table);
