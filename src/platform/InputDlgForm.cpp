/*
 * Builds the fixed-size prompt dialog by hand with absolute coordinates. The label's wrapped
 * height sets where the edit box goes, the edit box sets the button row, and the button row sets
 * the window's height. The caller reads the entered value through text() once the dialog has been
 * accepted.
 */
#include "platform/InputDlgForm.h"

#include "platform/FormParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TInputDlgForm::TInputDlgForm(const QString &prompt, const QString &value, QChar passwordChar, int maxLength,
                             QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("友情提示"));
    setObjectName(QStringLiteral("InputDlg"));

    fLabel = new QLabel(prompt, this);
    fLabel->setObjectName(QStringLiteral("Label1"));
    fLabel->setWordWrap(true);
    fLabel->setFixedWidth(260);
    fLabel->move(20, 20);
    // The height comes from the wrapped text at the fixed 260 pixel width, so a long prompt pushes
    // everything below it down.
    fLabel->setFixedHeight(fLabel->heightForWidth(260));

    fEdit = new QLineEdit(this);
    fEdit->setObjectName(QStringLiteral("Edit1"));
    // bottom() is top + height - 1, so + 1 gives the first free row and + 10 the gap; a label at
    // 20 with height 17 has bottom 36 and puts the edit box at 47.
    fEdit->setGeometry(20, fLabel->geometry().bottom() + 1 + 10, 260, fEdit->sizeHint().height());
    // Only whether passwordChar is null matters: any other character turns on Qt's password echo
    // with Qt's own mask.
    if (!passwordChar.isNull())
        fEdit->setEchoMode(QLineEdit::Password);
    if (maxLength > 0)
        fEdit->setMaxLength(maxLength);
    fEdit->setText(value);
    // Selecting the preset value means the first keystroke replaces it.
    fEdit->selectAll();

    const int buttonTop = fEdit->geometry().bottom() + 1 + 15;
    fOk = new QPushButton(QStringLiteral("确定"), this);
    fOk->setObjectName(QStringLiteral("btnOk"));
    // Buttons 60..140 and 160..240 sit symmetrically about the middle of the 300 pixel window (20
    // + 260 + 20).
    fOk->setGeometry(60, buttonTop, 80, 30);
    fOk->setDefault(true);
    connect(fOk, &QPushButton::clicked, this, &QDialog::accept);

    fCancel = new QPushButton(QStringLiteral("取消"), this);
    fCancel->setObjectName(QStringLiteral("btnCancel"));
    fCancel->setGeometry(160, buttonTop, 80, 30);
    connect(fCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Button height 30 plus a 20 pixel bottom margin.
    setFixedSize(300, buttonTop + 30 + 20);
    CenterOnScreen(this);
    fEdit->setFocus();
}

QString TInputDlgForm::text() const
{
    return fEdit->text();
}
