/*
 * Builds a fixed-size dialog where the user types a new account set's name, folder name and
 * remark, with a red hint under the folder row. "确定" makes the edits' texts uniform with
 * TrimAllText and passes them to CheckNewAccountSet. It writes the folder value back into its
 * edit, then either shows the message and stays open, or sets HadSave and accepts. "取消" only
 * rejects. The getters read the edits live, so the opener reads them after the dialog returns and
 * before it is destroyed.
 */
#include "shell/ZangTaoXinXi.h"

#include "platform/FormParts.h"

#include "data/AccountSets.h"
#include "platform/WidgetText.h"
#include "common/Common.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Only a title and a close button, and a size hint that keeps the dialog fixed on Windows.
TFrmZangTaoXinXi::TFrmZangTaoXinXi(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmZangTaoXinXi"));
    setWindowTitle(QStringLiteral("账套信息"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 20, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // Each edit gets an object name for lookup by name, a length cap and a minimum width of 220 so
    // the dialog is not squeezed narrow.
    auto edit = [this](const char *name, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // The widths of the ztlb columns: a longer text could only fail at the insert.
        e->setMaxLength(maxLength);
        e->setMinimumWidth(220);
        return e;
    };
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    Edtztm = edit("Edtztm", 100);
    EdtZtwjj = edit("EdtZtwjj", 100);
    EdtBeiZu = edit("EdtBeiZu", 200);
    grid->addWidget(label(QStringLiteral("账套名"), Edtztm), 0, 0, Qt::AlignRight);
    grid->addWidget(Edtztm, 0, 1);
    grid->addWidget(label(QStringLiteral("账套文件夹名"), EdtZtwjj), 1, 0, Qt::AlignRight);
    grid->addWidget(EdtZtwjj, 1, 1);
    // The hint sits in column 1 of row 2, under the folder edit, which pushes the remark down to
    // row 3.
    auto *hint = new QLabel(QStringLiteral("文件夹名只能为数字和字组组合！"), this);
    hint->setObjectName(QStringLiteral("Label4"));
    hint->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    grid->addWidget(hint, 2, 1);
    grid->addWidget(label(QStringLiteral("账套备注"), EdtBeiZu), 3, 0, Qt::AlignRight);
    grid->addWidget(EdtBeiZu, 3, 1);

    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    // Enter pressed in any edit runs the check; the cancel button never takes Enter, even while it
    // has focus.
    btn1->setDefault(true);
    connect(btn1, &QPushButton::clicked, this, &TFrmZangTaoXinXi::btn1Click);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setAutoDefault(false);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    // The buttons span both grid columns on row 4, and the stretch pushes them to the right.
    grid->addLayout(buttons, 4, 0, 1, 2);

    // Must come after every widget is added, because the fixed size is taken from the finished
    // layout's hint.
    setFixedSize(sizeHint());
    if (!parent)
        CenterOnScreen(this);
}

// These read the edits as they stand: after a successful "确定" they hold the trimmed, checked
// texts.
QString TFrmZangTaoXinXi::Ztm() const { return Edtztm->text(); }
QString TFrmZangTaoXinXi::ZtDir() const { return EdtZtwjj->text(); }
QString TFrmZangTaoXinXi::BeiZu() const { return EdtBeiZu->text(); }

void TFrmZangTaoXinXi::btn1Click()
{
    // Runs before the texts are read, so the check and the getters see the same values.
    TrimAllText(this);
    QString ztm = Edtztm->text(), dir = EdtZtwjj->text(), bz = EdtBeiZu->text(), message;
    const bool ok = CheckNewAccountSet(ztm, dir, bz, message);
    // The user sees the folder name the way it will be stored.
    EdtZtwjj->setText(dir);
    // On failure the dialog stays open, HadSave stays false and the user can correct the edits.
    if (!ok) {
        ShowTiShi(message);
        return;
    }
    // Set before accept, because the opener tests HadSave rather than the dialog's result.
    HadSave = true;
    accept();
}
