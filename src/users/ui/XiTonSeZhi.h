#pragma once
#include "platform/UiLayer.h"

#include "data/YqClasses.h"
#include "platform/BaseForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TNoticePanel;

// The system settings of the account set: the user's company data, the decimal places of prices,
// quantities and amounts, and whether names new to the master data are remembered when a note is
// saved. Saving replaces the settings row and broadcasts it, so every open window re-applies it.
class TFrmXiTonSeZhi : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmXiTonSeZhi(QWidget *parent = nullptr);

    // The settings were saved.
    bool HasSave = false;

    void btn1Click();
    void btn2Click();
    // The controls' values into XtszInfo.
    void SetXtsz();

protected:
    void FirstShow() override;

private:
    void FormShow();
    TXtszInfo controlsToInfo() const;

    QPushButton *btn1, *btn2;
    QTabWidget *PageControl1;
    QLineEdit *edtGsmc, *edtLxdz, *edtLxr, *edtYb, *edtLxdh, *edtCz, *edtDzyx, *EdtWangZan;
    QSpinBox *seSlxs, *seDjxsw, *seJexs;
    QCheckBox *ChkSangPinMin, *ChkWangLaiDanWei, *ChkYuanGon;
    TNoticePanel *Panel1;
};

// Opens the settings modally (menu "系统设置" and the picture menu).
void OpenXiTonSeZhi(QWidget *owner);
