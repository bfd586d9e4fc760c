/*
 * Implements the modal dialog for a grid's column order, alignment and display or fill mode. On
 * its first show the dialog fills a four-column table from Lbzd, listing only the columns the
 * current mode lets the user change. The buttons change only the table's texts. save turns the
 * table back into column records by matching captions and writes them and the frozen-column count
 * to Lbzd. ColInfoSet sets Lbzd and ShowType before showing the dialog, which the first-show fill
 * depends on.
 */
#include "columns/ui/ColInfoSet.h"

#include "platform/FormParts.h"

#include "platform/QtUiHost.h"
#include "common/Common.h"
#include "platform/BaseForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// These lists are read by enum value (value() in FormShow, indexOf and [0] in save), so their
// order must follow TAlignment, the XSFS values and the TXfs values.
const QStringList kDqfsWords{QStringLiteral("左对齐"), QStringLiteral("右对齐"), QStringLiteral("中间对齐")};
const QStringList kXsfsWords{QStringLiteral("显示"), QStringLiteral("隐藏"), QStringLiteral("必显"),
                             QStringLiteral("必隐")};
const QStringList kTxfsWords{QStringLiteral("填写"), QStringLiteral("不填"), QStringLiteral("必填"),
                             QStringLiteral("必不填")};

// These are the table's column indices: row number, caption, alignment, and display or fill mode.
enum { ColXh, ColLm, ColDqfs, ColFs };

} // namespace

TFrmColInfoSet::TFrmColInfoSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmColInfoSet"));
    setWindowTitle(QStringLiteral("列设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 10);
    outer->setSpacing(8);

    auto *lblLblCaption = MakeTitlePanel(this, QStringLiteral("列显示设置"));
    lblLblCaption->setObjectName(QStringLiteral("lblLblCaption"));
    outer->addWidget(lblLblCaption);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(10, 0, 10, 0);
    body->setSpacing(10);
    StrGrd1 = new QTableWidget(this);
    StrGrd1->setObjectName(QStringLiteral("StrGrd1"));
    StrGrd1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StrGrd1->setSelectionMode(QAbstractItemView::SingleSelection);
    StrGrd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StrGrd1->verticalHeader()->hide();
    StrGrd1->verticalHeader()->setDefaultSectionSize(22);
    StrGrd1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StrGrd1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // 25 + 105 + 70 + 70 for the columns, the rest for the frame and the scroll bar.
    StrGrd1->setFixedWidth(270 + 4 + StrGrd1->verticalScrollBar()->sizeHint().width());
    body->addWidget(StrGrd1);

    auto *side = new QVBoxLayout;
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    btn3 = button("btn3", QStringLiteral("向上移动"));
    btn4 = button("btn4", QStringLiteral("向下移动"));
    btn1 = button("btn1", QStringLiteral("切换对齐方式"));
    btn5 = button("btn5", QStringLiteral("切换是否显示"));
    for (QPushButton *b : {btn3, btn4, btn1, btn5})
        side->addWidget(b);
    side->addSpacing(12);
    lbl1 = new QLabel(QStringLiteral("左侧锁定列"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    se1 = new QSpinBox(this);
    se1->setObjectName(QStringLiteral("se1"));
    // This is the frozen-column count, limited to 0 through 4.
    se1->setRange(0, 4);
    lbl1->setBuddy(se1);
    side->addWidget(lbl1);
    side->addWidget(se1);
    side->addStretch();
    btn2 = button("btn2", QStringLiteral("保存当前设置"));
    btn2->setDefault(true);
    btn6 = button("btn6", QStringLiteral("取消不作保存"));
    side->addWidget(btn2);
    side->addWidget(btn6);
    body->addLayout(side);
    outer->addLayout(body, 1);

    connect(btn3, &QPushButton::clicked, this, [this] { MoveRow(-1); });
    connect(btn4, &QPushButton::clicked, this, [this] { MoveRow(1); });
    connect(btn1, &QPushButton::clicked, this, &TFrmColInfoSet::cycleAlignment);
    connect(btn5, &QPushButton::clicked, this, &TFrmColInfoSet::toggleMode);
    connect(btn2, &QPushButton::clicked, this, &TFrmColInfoSet::save);
    connect(btn6, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(470, 440);
}

void TFrmColInfoSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The table is filled only on the first show, so showing the dialog again keeps the user's
    // unsaved edits.
    if (fShown)
        return;
    fShown = true;
    CenterOver(this, ChildHost() ? ChildHost()->HostWindow() : nullptr);
    FormShow();
}

void TFrmColInfoSet::SetRow(int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        // Only the row-number cell is centred; the other cells keep the default alignment.
        if (c == ColXh)
            item->setTextAlignment(Qt::AlignCenter);
        StrGrd1->setItem(row, c, item);
    }
}

void TFrmColInfoSet::FormShow()
{
    btn5->setText(ShowType == Xs ? QStringLiteral("切换是否显示") : QStringLiteral("切换是否填写"));
    // clear() also drops the header labels, so they are set again afterwards.
    StrGrd1->clear();
    StrGrd1->setColumnCount(4);
    StrGrd1->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("列名"), QStringLiteral("对齐方式"),
                                        ShowType == Xs ? QStringLiteral("是否显示") : QStringLiteral("是否填写")});
    const int widths[] = {25, 105, 70, 70};
    for (int c = 0; c < 4; ++c)
        StrGrd1->setColumnWidth(c, widths[c]);
    StrGrd1->setRowCount(0);
    if (Lbzd) {
        for (const TColInfo_yq &col : Lbzd->ColInfos) {
            // Columns that must always stay hidden (in display mode) or never be filled (in fill
            // mode) are not listed; save puts them back after the listed ones.
            if ((ShowType == Xs && col.XSFS == lxsBiYin) || (ShowType == Tx && col.TXfs == ltxBiBuTian))
                continue;
            const int row = StrGrd1->rowCount();
            StrGrd1->setRowCount(row + 1);
            // The row number is the position in the table, not in ColInfos: if the second column
            // is skipped, the third column is numbered 2.
            SetRow(row, {QString::number(row + 1), col.CxXsm, kDqfsWords.value(col.Dqfs),
                         ShowType == Xs ? kXsfsWords.value(col.XSFS) : kTxfsWords.value(col.TXfs)});
        }
    }
    lbl1->setVisible(ShowType == Xs);
    se1->setVisible(ShowType == Xs);
    se1->setValue(Lbzd ? Lbzd->SuoDinLieSu() : 0);
    if (StrGrd1->rowCount() > 0)
        StrGrd1->selectRow(0);
}

int TFrmColInfoSet::SelectedRow() const
{
    const int row = StrGrd1->currentRow();
    // With no current row the result is -1, which every button handler treats as "nothing
    // selected".
    return row >= 0 && row < StrGrd1->rowCount() ? row : -1;
}

void TFrmColInfoSet::MoveRow(int delta)
{
    const int row = SelectedRow();
    const int other = row + delta;
    if (row < 0 || other < 0 || other >= StrGrd1->rowCount())
        return;
    // Everything but the row number changes places.
    for (int c = ColLm; c <= ColFs; ++c) {
        QTableWidgetItem *a = StrGrd1->takeItem(row, c);
        QTableWidgetItem *b = StrGrd1->takeItem(other, c);
        StrGrd1->setItem(row, c, b);
        StrGrd1->setItem(other, c, a);
    }
    StrGrd1->selectRow(other);
}

void TFrmColInfoSet::cycleAlignment()
{
    const int row = SelectedRow();
    if (row < 0) {
        ShowTiShi(QStringLiteral("没有选择的列！"));
        return;
    }
    QTableWidgetItem *item = StrGrd1->item(row, ColDqfs);
    const QString now = item->text();
    // The alignment cycles left, right, centre and back to left; any text not in the list restarts
    // at left.
    item->setText(now == kDqfsWords[0] ? kDqfsWords[1] : now == kDqfsWords[1] ? kDqfsWords[2] : kDqfsWords[0]);
}

void TFrmColInfoSet::toggleMode()
{
    const int row = SelectedRow();
    if (row < 0) {
        ShowTiShi(QStringLiteral("没有选择的列！"));
        return;
    }
    QTableWidgetItem *item = StrGrd1->item(row, ColFs);
    const QString now = item->text();
    const QStringList &words = ShowType == Xs ? kXsfsWords : kTxfsWords;
    // Only the two switchable states, the first and second words, toggle; the fixed "must" states
    // are refused with a notice.
    if (now == words[0] || now == words[1]) {
        item->setText(now == words[0] ? words[1] : words[0]);
        return;
    }
    ShowTiShi(ShowType == Xs ? QStringLiteral("该列为“必显”或者“必隐”列不能更改显示方式！")
                             : QStringLiteral("该列为“必填”或者“必不填”列不能更改显示方式！"));
}

void TFrmColInfoSet::save()
{
    if (!Lbzd) {
        reject();
        return;
    }
    TColinfos_yq result;
    result.reserve(Lbzd->ColInfos.size());
    QVector<bool> taken(Lbzd->ColInfos.size(), false);
    for (int row = 0; row < StrGrd1->rowCount(); ++row) {
        // Rows are matched back to columns by caption. A caption no column has, or one already
        // taken by an earlier row, is skipped.
        const int i = Lbzd->IndexOfCxXsm(StrGrd1->item(row, ColLm)->text());
        if (i < 0 || taken[i])
            continue;
        TColInfo_yq col = Lbzd->ColInfos[i];
        // Alignment text that is not found gives index -1, which is clamped to the first
        // alignment.
        col.Dqfs = TAlignment(qMax(0, int(kDqfsWords.indexOf(StrGrd1->item(row, ColDqfs)->text()))));
        const QString fs = StrGrd1->item(row, ColFs)->text();
        // The table's text is applied only while the column is still in a switchable state, so a
        // fixed mode survives as it was, and only the attribute of the current mode changes.
        if (ShowType == Xs && (col.XSFS == lxsXianShi || col.XSFS == lxsYinCang))
            col.XSFS = fs == kXsfsWords[0] ? lxsXianShi : lxsYinCang;
        if (ShowType == Tx && (col.TXfs == ltxTianXie || col.TXfs == ltxBuTian))
            col.TXfs = fs == kTxfsWords[0] ? ltxTianXie : ltxBuTian;
        result.append(col);
        taken[i] = true;
    }
    // The columns the dialog does not list keep their order behind the listed ones.
    for (int i = 0; i < Lbzd->ColInfos.size(); ++i)
        if (!taken[i])
            result.append(Lbzd->ColInfos[i]);
    // HasSave is set before accept() so ColInfoSet can read it after the modal loop returns.
    HasSave = true;
    Lbzd->ColInfos = result;
    // The entry grid has no frozen columns to set; its count stays exactly as it was.
    if (ShowType == Xs)
        Lbzd->SetSuoDinLieSu(se1->value());
    accept();
}

bool ColInfoSet(QWidget *owner, TCols_yq &Lbzd, TSetType ShowType)
{
    // The dialog is owned here and deleted on return, so the result must be read from HasSave
    // before that.
    auto dlg = std::make_unique<TFrmColInfoSet>(owner);
    dlg->Lbzd = &Lbzd;
    dlg->ShowType = ShowType;
    ShowModal(dlg.get());
    return dlg->HasSave;
}
