#pragma once
#include "platform/PlatformLayer.h"

#include "platform/BaseForm.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// The base of the small settings dialogs ("其他设置" of the list windows and the like): a title
// label showing the caption, the subclass's controls in between, and "保存" (HadSave set, closed)
// and "取消" (closed; also Esc). The opener reads HadSave and the controls after it closed.
class TFrmZaXiangSeZhiBase : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmZaXiangSeZhiBase(QWidget *parent = nullptr);

    bool HadSave = false;

protected:
    void showEvent(QShowEvent *event) override;
    // Where the subclass puts its controls, between the title and the buttons.
    QVBoxLayout *Body() const { return fBody; }

    QLabel *lbl1;
    QPushButton *btn1; // "保存"
    QPushButton *btn2; // "取消"

private:
    QVBoxLayout *fBody;
};
