#pragma once
#include "platform/UiLayer.h"

#include "data/ServerSettings.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The database server the books are on: the connection key server-setup printed (pasting it fills
// the fields), or IP address or computer name, the host, the port, the program user and its
// password one by one. "测试连接" tries the server; "确定" checks and writes the keys and closes
// with HadSave set. An empty host means the books stay on this computer.
class TFrmServerSettings : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmServerSettings(QWidget *parent = nullptr);

    bool HadSave = false;
    TServerSettings Settings() const;

    void btnTestClick();
    void btn1Click();

private:
    // Fills the fields from a pasted key (tell false); at a button (tell true) only checks that the
    // key field holds a whole key or nothing, and says so when not.
    bool takeKey(bool tell);

    QLineEdit *EdtMiYao;
    QRadioButton *RbIp, *RbName;
    QLineEdit *EdtHostName, *EdtYongHu, *EdtMiMa;
    QSpinBox *SpnDuanKou;
    QPushButton *btnTest, *btn1, *btn2;
};
