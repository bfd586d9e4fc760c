#pragma once
#include "platform/UiLayer.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The information of a new account set: its name, its folder under the data folder and a remark.
// "确定" checks them and closes with HadSave set; the opener reads the edits afterwards.
class TFrmZangTaoXinXi : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZangTaoXinXi(QWidget *parent = nullptr);

    bool HadSave = false;

    QString Ztm() const;
    QString ZtDir() const;
    QString BeiZu() const;

    void btn1Click();

private:
    QLineEdit *Edtztm;
    QLineEdit *EdtZtwjj;
    QLineEdit *EdtBeiZu;
    QPushButton *btn1;
    QPushButton *btn2;
};
