#pragma once
#include "platform/PlatformLayer.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The small input dialog: a wrapping prompt, one edit box, "确定" and "取消".
class TInputDlgForm : public QDialog
{
    Q_OBJECT
public:
    TInputDlgForm(const QString &prompt, const QString &value, QChar passwordChar, int maxLength,
                  QWidget *parent = nullptr);

    QString text() const;

    QLabel *label() const { return fLabel; }
    QLineEdit *edit() const { return fEdit; }
    QPushButton *okButton() const { return fOk; }
    QPushButton *cancelButton() const { return fCancel; }

private:
    QLabel *fLabel;
    QLineEdit *fEdit;
    QPushButton *fOk;
    QPushButton *fCancel;
};
