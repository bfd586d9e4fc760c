#pragma once
#include "shell/UiLayer.h"

#include "data/FuWuQi.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The database server the books are on: IP address or computer name, the host and the port.
// "测试连接" tries the server; "确定" checks and writes the keys and closes with HadSave set.
// An empty host means the books stay on this computer.
class TFrmFuWuQiSeZhi : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmFuWuQiSeZhi(QWidget *parent = nullptr);

    bool HadSave = false;
    TFuWuQiSeZhi Settings() const;

    void btnTestClick();
    void btn1Click();

private:
    QRadioButton *RbIp, *RbName;
    QLineEdit *EdtHostName;
    QSpinBox *SpnDuanKou;
    QPushButton *btnTest, *btn1, *btn2;
};
