/*
 * A dialog that edits one numbering rule's row in bhgz. It builds a prefix field and four fixed
 * lists, and any change to them calls SetSample to refresh the preview. After the first show, a
 * one-shot timer reads the row of RuleName; NumberingRuleForDialog fits the stored values to what
 * the lists offer, and selectDigit selects them. save turns the selections into the four-digit
 * layout code and replaces the row through the data module. RuleName must be set before the dialog
 * is shown, as OpenBianHaoGuiZe does.
 */
#include "documents/ui/BianHaoGuiZe.h"

#include "platform/FormParts.h"

#include "data/SuJuMuKuai.h"
#include "documents/Numbering.h"
#include "common/Clock.h"
#include "common/Common.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TFrmBianHaoBuiZe::TFrmBianHaoBuiZe(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmBianHaoBuiZe"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("编号规则设置"));
    sName = QStringLiteral("BianHaoGuiZeSname");

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 20, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    int row = 0;
    auto addRow = [&](const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(control);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(control, row, 1, 1, 2);
        ++row;
    };
    auto list = [this](const char *name, const QStringList &items) {
        auto *c = new QComboBox(this); // not editable: the lists take no free text
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        // This also fires while Timer1Timer selects the stored values, so the preview may refresh
        // several times during loading.
        connect(c, &QComboBox::currentIndexChanged, this, &TFrmBianHaoBuiZe::SetSample);
        return c;
    };

    edtBhqz = new QLineEdit(this);
    edtBhqz->setObjectName(QStringLiteral("edtBhqz"));
    edtBhqz->setMaxLength(6);
    connect(edtBhqz, &QLineEdit::textChanged, this, &TFrmBianHaoBuiZe::SetSample);
    addRow(QStringLiteral("编号前缀"), edtBhqz);
    cbbNws = list("cbbNws", {QStringLiteral("2"), QStringLiteral("4")});
    addRow(QStringLiteral("年位数"), cbbNws);
    cbbYws = list("cbbYws", {QStringLiteral("0"), QStringLiteral("2")});
    addRow(QStringLiteral("月位数"), cbbYws);
    cbbRws = list("cbbRws", {QStringLiteral("0"), QStringLiteral("2")});
    addRow(QStringLiteral("日位数"), cbbRws);
    // Index i holds i + 1, so SetSample and save take the sequence width from currentIndex() + 1
    // rather than from the text.
    cbbSxhws = list("cbbSxhws", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                 QStringLiteral("5"), QStringLiteral("6")});
    addRow(QStringLiteral("顺序号位数"), cbbSxhws);
    edtSl = new QLineEdit(this);
    edtSl->setObjectName(QStringLiteral("edtSl"));
    edtSl->setReadOnly(true);
    addRow(QStringLiteral("示例"), edtSl);

    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmBianHaoBuiZe::save);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    SetCancelButton(BitBtn2);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        SetModalResult(0);
        close();
    });
    grid->addWidget(BitBtn1, row, 1);
    grid->addWidget(BitBtn2, row, 2);

    Panel1 = new TNoticePanel(this);

    // The width is fixed at 300, and the height is whatever the layout prefers for its rows.
    setFixedSize(300, grid->sizeHint().height());

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setSingleShot(true);
    // With a single shot and a 1 ms interval, starting the timer from showEvent lets the event
    // loop paint the dialog before the blocking read.
    Timer1.setInterval(1);
    connect(&Timer1, &QTimer::timeout, this, &TFrmBianHaoBuiZe::Timer1Timer);
}

void TFrmBianHaoBuiZe::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // Centring and the rule read happen only on the first show; showing the dialog again does not
    // read the rule again.
    if (fShown)
        return;
    fShown = true;
    // Centres the dialog over the parent's window, or else over the primary screen's available
    // area. If neither exists, the area is invalid and the position is left alone.
    const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over ? over->frameGeometry()
                            : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                : QRect());
    if (area.isValid())
        move(area.center() - rect().center());
    // Painted first, read afterwards.
    Timer1.start();
}

void TFrmBianHaoBuiZe::selectDigit(QComboBox *list, int digit, int fallbackIndex)
{
    // A digit that no list item shows selects fallbackIndex. For the sequence list, fallback index
    // 2 is the item "3".
    const int i = list->findText(QString::number(digit));
    list->setCurrentIndex(i >= 0 ? i : fallbackIndex);
}

void TFrmBianHaoBuiZe::Timer1Timer()
{
    Timer1.stop();
    Panel1->ShowText(QStringLiteral("正在读取编号规则。。。"));
    QVector<TDataPacket> data;
    const bool ok = Dm1->dmGetSj2({NumberingRuleLoadSql(RuleName)}, data);
    Panel1->HideText();
    if (!ok) {
        // The data module has told the user already.
        SetModalResult(0);
        close();
        return;
    }
    const TDataPacket &p = data[0];
    // Only the first row is used. With no row, the dialog shows prefix "No." and layout 4, 2, 0,
    // 3.
    const bool hasRow = p.RecordCount() > 0;
    const TBianHaoGuiZeInfo rule =
        NumberingRuleForDialog(hasRow, hasRow ? p.Value(0, QStringLiteral("qz")).toString() : QString(),
                              hasRow ? p.Value(0, QStringLiteral("bhw")).toString() : QString());
    edtBhqz->setText(rule.QianZui);
    selectDigit(cbbNws, rule.Nian, 0);
    selectDigit(cbbYws, rule.Yue, 0);
    selectDigit(cbbRws, rule.Ri, 0);
    selectDigit(cbbSxhws, rule.Sun, 2);
    // Called explicitly because when the stored values equal the current ones, no change signal
    // fires and the preview would stay empty.
    SetSample();
}

void TFrmBianHaoBuiZe::SetSample()
{
    // For example, prefix "No." with 4, 2, 0, 3 gives "No.", then four year digits, two month
    // digits and "001".
    edtSl->setText(NumberSample(edtBhqz->text(), cbbNws->currentText().toInt(), cbbYws->currentText().toInt(),
                                 cbbRws->currentText().toInt(), cbbSxhws->currentIndex() + 1, Clock::Today()));
}

void TFrmBianHaoBuiZe::save()
{
    // For example, year 4, month 2, day 0 and sequence index 2 give 4*1000 + 2*100 + 0*10 + 3,
    // which is "4203".
    const QString code = NumberLayoutCode(cbbNws->currentText().toInt(), cbbYws->currentText().toInt(),
                                        cbbRws->currentText().toInt(), cbbSxhws->currentIndex() + 1);
    TCommandInfo cmd;
    cmd.MessageID = Msg::None; // nobody shows the rule
    QString reason;
    Panel1->ShowText(QStringLiteral("正在保存编号规则。。。"));
    // The delete and the insert are passed together in one call of the data module.
    const bool ok = Dm1->dmExcSql(NumberingRuleSaveSqls(RuleName, edtBhqz->text(), code), std::nullopt, reason, cmd);
    Panel1->HideText();
    // On failure the dialog stays open, so the user can try again; the data module's reason is
    // appended to the tip.
    if (!ok) {
        ShowTiShi(QStringLiteral("修改单据编号规则失败！") + reason);
        return;
    }
    ShowTiShi(QStringLiteral("单据编号规则修改成功！"));
    SetModalResult(1);
    close();
}

void OpenBianHaoGuiZe(QWidget *owner)
{
    auto *form = new TFrmBianHaoBuiZe(owner);
    // The rule key is set before the dialog is shown, because Timer1Timer reads RuleName once the
    // dialog appears.
    form->RuleName = QStringLiteral("shdzbst");
    ShowModalForm(form);
}
