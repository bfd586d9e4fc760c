/*
 * A modal dialog that chooses how a list is viewed. The user picks either a name, looked up among
 * the records of ListKind, or a category from the category table FlTb. CaKanXuanZe sets those
 * fields, loads the previous choice through SetChoice and shows the dialog modally. If the user
 * confirms, it reads the fields back with Choice; HadSelect tells a confirm apart from a cancel or
 * close. The category id and the list of quoted ids are kept in hidden edits, so they stay
 * consistent with the visible path.
 */
#include "documents/ui/CaKanXuanZeBase.h"

#include "common/Common.h"
#include "platform/FormParts.h"
#include "platform/QtUiHost.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

TFrmCaKanXuanZeBase::TFrmCaKanXuanZeBase(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmCaKanXuanZeBase"));
    setWindowTitle(QStringLiteral("查看方式选择"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(MakeTitlePanel(this, QStringLiteral("查看方式选择")));
    auto *g = new QGridLayout;
    g->setContentsMargins(16, 12, 16, 6);
    g->setHorizontalSpacing(6);
    outer->addLayout(g);
    // Makes the narrow ">>" lookup buttons, one for each mode.
    const auto pick = [this](const char *name) {
        auto *b = new QPushButton(QStringLiteral(">>"), this);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(32);
        return b;
    };
    RBtnMinCen = new QRadioButton(QStringLiteral("名称"), this);
    RBtnMinCen->setObjectName(QStringLiteral("RBtnMinCen"));
    // Name mode is the default until SetChoice applies a previous choice.
    RBtnMinCen->setChecked(true);
    EdtMinCen = new QLineEdit(this);
    EdtMinCen->setObjectName(QStringLiteral("EdtMinCen"));
    btn5 = pick("btn5");
    RBtnFenLei = new QRadioButton(QStringLiteral("分类"), this);
    RBtnFenLei->setObjectName(QStringLiteral("RBtnFenLei"));
    EdtLbPath = new QLineEdit(this);
    EdtLbPath->setObjectName(QStringLiteral("EdtLbPath"));
    // The path can only be filled by pickCategory or SetChoice, so it always matches the hidden
    // id.
    EdtLbPath->setReadOnly(true);
    btn1 = pick("btn1");
    ChkHzfl = new QCheckBox(QStringLiteral("含子分类"), this);
    ChkHzfl->setObjectName(QStringLiteral("ChkHzfl"));
    EdtLbbh = new QLineEdit(this);
    EdtLbbh->setObjectName(QStringLiteral("EdtLbbh"));
    // These hidden edits hold the chosen category's id and its comma-separated quoted ids; Choice
    // and confirm read them.
    EdtLbbh->hide();
    EdtFlQuan = new QLineEdit(this);
    EdtFlQuan->setObjectName(QStringLiteral("EdtFlQuan"));
    EdtFlQuan->hide();
    g->addWidget(RBtnMinCen, 0, 0);
    g->addWidget(EdtMinCen, 0, 1);
    g->addWidget(btn5, 0, 2);
    g->addWidget(RBtnFenLei, 1, 0);
    g->addWidget(EdtLbPath, 1, 1);
    g->addWidget(btn1, 1, 2);
    g->addWidget(ChkHzfl, 2, 1);
    g->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 4, 16, 12);
    buttons->addStretch(1);
    btn3 = new QPushButton(QStringLiteral("确定"), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    buttons->addWidget(btn3);
    buttons->addWidget(btn2);
    outer->addLayout(buttons);

    connect(btn5, &QPushButton::clicked, this, &TFrmCaKanXuanZeBase::pickName);
    connect(btn1, &QPushButton::clicked, this, &TFrmCaKanXuanZeBase::pickCategory);
    connect(btn3, &QPushButton::clicked, this, &TFrmCaKanXuanZeBase::confirm);
    // Cancel only closes the dialog: HadSelect stays false, so CaKanXuanZe returns false.
    connect(btn2, &QPushButton::clicked, this, &QWidget::close);
    SetCancelButton(btn2);
    resize(420, 210);
}

void TFrmCaKanXuanZeBase::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    if (fShown)
        return;
    fShown = true;
    // On first show only, centres the dialog and focuses the control of the checked mode: the name
    // edit, or the category lookup button.
    CenterOver(this, parentWidget() ? parentWidget()->window() : nullptr);
    (RBtnMinCen->isChecked() ? static_cast<QWidget *>(EdtMinCen) : static_cast<QWidget *>(btn1))->setFocus();
}

void TFrmCaKanXuanZeBase::SetChoice(const TNameOrCategory &choice)
{
    (choice.byName ? RBtnMinCen : RBtnFenLei)->setChecked(true);
    EdtMinCen->setText(choice.name.text);
    EdtLbbh->setText(choice.categoryId);
    EdtLbPath->setText(choice.categoryPath);
    EdtFlQuan->setText(choice.categoryIds);
    ChkHzfl->setChecked(choice.subCategories);
}

TNameOrCategory TFrmCaKanXuanZeBase::Choice() const
{
    TNameOrCategory c;
    // The returned choice is always marked checked.
    c.checked = true;
    c.byName = RBtnMinCen->isChecked();
    c.name.text = EdtMinCen->text();
    c.categoryId = EdtLbbh->text();
    c.categoryPath = EdtLbPath->text();
    c.categoryIds = EdtFlQuan->text();
    c.subCategories = ChkHzfl->isChecked();
    return c;
}

void TFrmCaKanXuanZeBase::pickName()
{
    TDataPacket picked;
    // On a pick, takes the ZlFdName field of the first picked row and switches to name mode.
    // Either way, focus goes back to the name edit.
    if (ChooseRecord(ListKind, this, picked)) {
        EdtMinCen->setText(picked.Value(0, ZlFdName).toString());
        RBtnMinCen->setChecked(true);
    }
    EdtMinCen->setFocus();
}

void TFrmCaKanXuanZeBase::pickCategory()
{
    TCategoryChoice result;
    // Passes the current category id. A cancelled lookup leaves every field as it was.
    if (!ChooseCategory(this, FlTb, EdtLbbh->text(), result))
        return;
    // An empty id stands for "(all)", which is refused, and the previous category stays in place.
    if (result.ID.isEmpty()) {
        ShowTiShi(QStringLiteral("所选择分类为：(所有) ，请选择一个有效的分类，在为所有分类时，则无须选择按分类查看！"));
        return;
    }
    EdtLbPath->setText(result.Path);
    EdtLbbh->setText(result.ID);
    QStringList quoted;
    // Each id goes through QuotedStr and the results are joined by commas, ready for an SQL in()
    // list.
    for (const QString &id : result.Ids)
        quoted << QuotedStr(id);
    EdtFlQuan->setText(quoted.join(u','));
    RBtnFenLei->setChecked(true);
}

void TFrmCaKanXuanZeBase::confirm()
{
    // Name mode needs a non-blank name; category mode needs a category id.
    if (RBtnMinCen->isChecked() && EdtMinCen->text().trimmed().isEmpty()) {
        ShowTiShi(QStringLiteral("名称不能为空！"));
        return;
    }
    if (RBtnFenLei->isChecked() && EdtLbbh->text().isEmpty()) {
        ShowTiShi(QStringLiteral("要选择一个分类！不能为：(所有)"));
        return;
    }
    EdtMinCen->setText(EdtMinCen->text().trimmed());
    // HadSelect is set before close, so CaKanXuanZe sees it once ShowModal returns.
    HadSelect = true;
    close();
}

bool CaKanXuanZe(QWidget *owner, TRecordKind listKind, const QString &zlFdName, const QString &flTb,
                 TNameOrCategory &choice)
{
    // The unique_ptr owns the dialog, so it is deleted when the function returns, after its fields
    // have been read.
    auto dlg = std::make_unique<TFrmCaKanXuanZeBase>(owner);
    dlg->ListKind = listKind;
    dlg->ZlFdName = zlFdName;
    dlg->FlTb = flTb;
    dlg->fIsShowModal = true;
    dlg->SetChoice(choice);
    ShowModal(dlg.get());
    // On cancel, the caller's choice is left untouched.
    if (!dlg->HadSelect)
        return false;
    choice = dlg->Choice();
    return true;
}

void TFrmCaKanXuanZeBase::keyPressEvent(QKeyEvent *event)
{
    // Enter confirms; F4 (or Alt+Down) looks up.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        // F4 opens the lookup that matches the checked mode.
        RBtnFenLei->isChecked() ? pickCategory() : pickName();
        return;
    }
    // All other keys keep the base form's handling.
    TFrmBase::keyPressEvent(event);
}
