/*
 * Dialog for batch settlement: the user settles either a list of note numbers or one customer over
 * a range of business dates. confirm trims the fields, validates them with CheckSettlement, asks
 * for a second confirmation and sets SelOk before closing. SettlementSql shows the dialog modally,
 * then turns the chosen mode and fields into the update, state and key statements for the given
 * table. showEvent sets the first date preset once, and the event filter lets F4 or Alt+Down in
 * the customer field open the customer picker.
 */
#include "documents/ui/PiLiangJieZang.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "common/Periods.h"
#include "documents/PiLiangJieZang.h"
#include "platform/WindowFactories.h"
#include "platform/DateEdit.h"
#include "platform/FormParts.h"
#include "platform/QtUiHost.h"
#include "platform/WidgetText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

TFrmPiLiangJieZang::TFrmPiLiangJieZang(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPiLiangJieZang"));
    setWindowTitle(QStringLiteral("批量结账"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(MakeTitlePanel(this, QStringLiteral("单据批量结账")));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 6);
    body->setSpacing(6);
    outer->addLayout(body);

    rb1 = new QRadioButton(QStringLiteral("按单据编号结账（输入要结账的单据编号，多个编号请以单个空格分隔）"), this);
    rb1->setObjectName(QStringLiteral("rb1"));
    EdtDanJuBianHao = new QLineEdit(this);
    EdtDanJuBianHao->setObjectName(QStringLiteral("EdtDanJuBianHao"));
    body->addWidget(rb1);
    body->addWidget(EdtDanJuBianHao);

    rb2 = new QRadioButton(QStringLiteral("按客户名和时间段结账"), this);
    rb2->setObjectName(QStringLiteral("rb2"));
    // Customer-and-period mode is the starting choice.
    rb2->setChecked(true);
    body->addWidget(rb2);
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(6);
    EdtKeHuMin = new QLineEdit(this);
    EdtKeHuMin->setObjectName(QStringLiteral("EdtKeHuMin"));
    EdtKeHuMin->setMaxLength(100);
    btn6 = new QPushButton(QStringLiteral(">>"), this);
    btn6->setObjectName(QStringLiteral("btn6"));
    btn6->setFixedWidth(32);
    // The button takes no focus when clicked; pickCustomer puts focus back in the customer field
    // either way.
    btn6->setFocusPolicy(Qt::NoFocus);
    btn6->setToolTip(QStringLiteral("选择客户（F4）"));
    cbb3 = new QComboBox(this);
    cbb3->setObjectName(QStringLiteral("cbb3"));
    // Date presets; applyPreset turns the chosen text into the two dates.
    cbb3->addItems(kDateRangeItems);
    dtpQ = new TDateEdit(this);
    dtpQ->setObjectName(QStringLiteral("dtpQ"));
    dtpZ = new TDateEdit(this);
    dtpZ->setObjectName(QStringLiteral("dtpZ"));
    for (QDateEdit *d : {dtpQ, dtpZ}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    const auto label = [this](const QString &t) {
        auto *l = new QLabel(t, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    g->addWidget(label(QStringLiteral("客户名称")), 0, 0);
    auto *kh = new QHBoxLayout;
    kh->setSpacing(2);
    kh->addWidget(EdtKeHuMin, 1);
    kh->addWidget(btn6);
    g->addLayout(kh, 0, 1, 1, 3);
    g->addWidget(label(QStringLiteral("业务日期范围")), 1, 0);
    g->addWidget(cbb3, 1, 1, 1, 3);
    g->addWidget(label(QStringLiteral("起日")), 2, 0);
    g->addWidget(dtpQ, 2, 1);
    g->addWidget(label(QStringLiteral("止日")), 2, 2);
    g->addWidget(dtpZ, 2, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    body->addLayout(g);

    lbl5 = new QLabel(QStringLiteral("批量结账将会使所有符合条件的单据的已收金额和应收金额相等。\r\n此操作仅对未作废的记录有效。"), this);
    lbl5->setObjectName(QStringLiteral("lbl5"));
    lbl5->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    lbl5->setWordWrap(true);
    body->addWidget(lbl5);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btn1 = new QPushButton(QStringLiteral("按条件结账"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    body->addLayout(buttons);

    connect(rb1, &QRadioButton::clicked, this, &TFrmPiLiangJieZang::focusModeField);
    connect(rb2, &QRadioButton::clicked, this, &TFrmPiLiangJieZang::focusModeField);
    connect(cbb3, &QComboBox::currentIndexChanged, this, &TFrmPiLiangJieZang::applyPreset);
    connect(btn6, &QPushButton::clicked, this, &TFrmPiLiangJieZang::pickCustomer);
    connect(btn1, &QPushButton::clicked, this, &TFrmPiLiangJieZang::confirm);
    connect(btn2, &QPushButton::clicked, this, &QWidget::close);
    SetCancelButton(btn2);
    // Watched so that eventFilter can catch F4 and Alt+Down in the customer field.
    EdtKeHuMin->installEventFilter(this);
    resize(520, 330);
}

int TFrmPiLiangJieZang::Mode() const
{
    // Returns 0 only when neither radio button is checked.
    return rb1->isChecked() ? 1 : rb2->isChecked() ? 2 : 0;
}

void TFrmPiLiangJieZang::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // The setup runs on the first show only, so hiding and showing again keeps the user's entries.
    if (fShown)
        return;
    fShown = true;
    SelOk = false;
    const int at = cbb3->findText(QStringLiteral("上月"));
    // setCurrentIndex to the index that is already current emits no currentIndexChanged, so in
    // that case applyPreset is called directly to fill the dates.
    if (cbb3->currentIndex() == at)
        applyPreset();
    else
        cbb3->setCurrentIndex(at);
    focusModeField();
    // Centred over the parent's top-level window, when there is one.
    CenterOver(this, parentWidget() ? parentWidget()->window() : nullptr);
}

bool TFrmPiLiangJieZang::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtKeHuMin && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The key is consumed, so the line edit never receives it.
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            pickCustomer();
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmPiLiangJieZang::focusModeField()
{
    if (rb1->isChecked())
        EdtDanJuBianHao->setFocus();
    else if (rb2->isChecked())
        EdtKeHuMin->setFocus();
}

void TFrmPiLiangJieZang::applyPreset()
{
    QDate first, last;
    // Texts that PeriodRange does not know leave both dates as they are.
    if (!PeriodRange(TPeriodList::Presets, cbb3->currentText(), Clock::Today(), first, last))
        return;
    dtpQ->setDate(first);
    dtpZ->setDate(last);
}

void TFrmPiLiangJieZang::pickCustomer()
{
    TDataPacket picked;
    // A cancelled pick leaves the text unchanged; otherwise the dwmc of the first picked row is
    // used.
    if (ChooseRecord(TRecordKind::Partner, this, picked))
        EdtKeHuMin->setText(picked.Value(0, QStringLiteral("dwmc")).toString());
    EdtKeHuMin->setFocus();
}

void TFrmPiLiangJieZang::confirm()
{
    // Trimmed before the check, so that spaces alone do not pass as a number or a customer name.
    TrimAllText(this);
    QString message;
    if (!CheckSettlement(Mode(), EdtDanJuBianHao->text(), EdtKeHuMin->text(), dtpQ->date(), dtpZ->date(),
                             message)) {
        ShowTiShi(message);
        return;
    }
    if (!ShowQueRen(QStringLiteral("执行此操作后，所有符合条件的单据，已收金额将会被修改为应收金额同等大小，单据状态改为已结清，此操作不可撤消！！")))
        return;
    // Set only after both the check and the confirmation have passed; SettlementSql reads it once
    // the modal loop ends.
    SelOk = true;
    close();
}

TSettlementChoice SettlementSql(QWidget *owner, const QString &table)
{
    // The unique_ptr deletes the dialog when this function returns, even though owner is its
    // parent; its fields are read before that.
    auto dlg = std::make_unique<TFrmPiLiangJieZang>(owner);
    dlg->fIsShowModal = true;
    ShowModal(dlg.get());
    TSettlementChoice choice;
    // Unconfirmed, the choice stays empty, and so does UpdateSql.
    if (!dlg->SelOk)
        return choice;
    if (dlg->Mode() == 1) {
        const QString numbers = dlg->EdtDanJuBianHao->text();
        choice.ByNumbers = true;
        // The raw text goes to each statement builder; the split list is for the caller.
        choice.Numbers = SplitNoteNumbers(numbers);
        choice.UpdateSql = SettlementSqlByNumbers(table, numbers);
        choice.StateSql = SettlementStateSqlByNumbers(table, numbers);
        choice.KeysSql = PiLiangJieZangKeysSqlByNumbers(table, numbers);
        return choice;
    }
    // Any mode other than 1 builds the customer-and-period statements from the same name and
    // dates.
    const QString khmc = dlg->EdtKeHuMin->text();
    choice.UpdateSql = SettlementSqlByCustomer(table, khmc, dlg->dtpQ->date(), dlg->dtpZ->date());
    choice.StateSql = SettlementStateSqlByCustomer(table, khmc, dlg->dtpQ->date(), dlg->dtpZ->date());
    choice.KeysSql = PiLiangJieZangKeysSqlByCustomer(table, khmc, dlg->dtpQ->date(), dlg->dtpZ->date());
    return choice;
}

