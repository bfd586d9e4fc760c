#pragma once
#include "platform/UiLayer.h"

#include "documents/NoteList.h"
#include "platform/BaseForm.h"
#include "platform/WindowFactories.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "查看方式选择": restricts a note list to one customer or one handler, by name or by category
// (with or without the categories below it).
class TFrmCaKanXuanZeBase : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmCaKanXuanZeBase(QWidget *parent = nullptr);

    bool HadSelect = false;
    TRecordKind ListKind = TRecordKind::Partner; // the list to pick a name from
    QString ZlFdName; // the field of the list's row that holds the name
    QString FlTb;     // the category table

    QRadioButton *RBtnMinCen, *RBtnFenLei;
    QLineEdit *EdtMinCen, *EdtLbPath, *EdtLbbh, *EdtFlQuan;
    QCheckBox *ChkHzfl;

    void SetChoice(const TNameOrCategory &choice);
    TNameOrCategory Choice() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pickName();
    void pickCategory();
    void confirm();

    QPushButton *btn5, *btn1, *btn3, *btn2;
    bool fShown = false;
};

// Opens the dialog on `choice` with the list and category table to pick from; true (and choice
// replaced, On set) when the user confirmed.
bool CaKanXuanZe(QWidget *owner, TRecordKind listKind, const QString &zlFdName, const QString &flTb,
                 TNameOrCategory &choice);
