#pragma once
#include "platform/UiLayer.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// What the template selection ended with: print directly, preview, or nothing.
enum TMuBanXuanZeJieGuo { MbXzDy, MbXzYl, MbXzQx };

// "请选择打印模板": the printer and a template of one kind, then print or preview. Every print
// action opens it first; it also fills the kind's folder from the default templates the first
// time. The caller sets MuBanLeiXin, shows it modally and reads the results.
class TfrmDanJuMuBanXuanZe : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDanJuMuBanXuanZe(QWidget *parent = nullptr);

    QString MuBanLeiXin;
    TMuBanXuanZeJieGuo XuanZeJieGuo = MbXzQx;
    QString MuBanMin;
    QString MubanFileName;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool GetMuBanList();
    void FormShow();
    void choose(TMuBanXuanZeJieGuo result);
    void cancel();
    void editOffset();

    QLabel *lbl1;
    QComboBox *Cbb1;
    QListWidget *lst1;
    QPushButton *btnOffset;
    QPushButton *btn1;
    QPushButton *btn3;
    QPushButton *btn2;
    bool fShown = false;
};

// Opens the dialog for a kind; false when cancelled, else the choice.
bool ChooseTemplate(QWidget *owner, const QString &kind, TMuBanXuanZeJieGuo &result, QString &name, QString &file);
