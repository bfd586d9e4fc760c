/*
 * Implements the modal dialog that sets a grid's sort: one column chosen by clicking its header,
 * or an ordered list of columns each sorted up or down. FormShow loads Lbzd's SortType, SortFields
 * (field names) and SortValues ("asc" or other) into two radio buttons, a list of offered captions
 * and a two-column table of chosen captions with directions. The table always keeps at least one
 * row: a blank placeholder stands in when nothing is chosen, and the add and remove handlers keep
 * that placeholder in mind. save checks every row, converts captions back to field names, and
 * writes all three members only when nothing is refused. PaiXuSeZhi shows the dialog modally and
 * reports HadSave.
 */
#include "columns/ui/PaiXuSeZhi.h"

#include "platform/FormParts.h"

#include "platform/QtUiHost.h"
#include "common/Common.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kSheng = QStringLiteral("升");
const QString kJiang = QStringLiteral("降");

// The direction cells offer "升" and "降" to pick from.
class TPickListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The editor lists only the two direction words; the table cannot be set to any other text
    // through this editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems({kSheng, kJiang});
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // A cell whose text is neither word opens with the first word, 升, selected.
        box->setCurrentIndex(qMax(0, box->findText(index.data().toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};

QWidget *panel(QWidget *parent, const char *name)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

QLabel *note(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    // The palette change greys only the note's text colour; the rest of the label's palette is
    // kept.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    l->setPalette(pal);
    return l;
}

} // namespace

TFrmPaiXuSeZhi::TFrmPaiXuSeZhi(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPaiXuSeZhi"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("排序设置"));
    sName = QStringLiteral("PaiXuSeZhiSname");

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);

    auto *lbl1 = MakeTitlePanel(this, QStringLiteral("排序设置"));
    lbl1->setObjectName(QStringLiteral("lbl1"));
    outer->addWidget(lbl1);
    auto *panels = new QVBoxLayout;
    panels->setContentsMargins(8, 0, 8, 0);
    panels->setSpacing(6);
    outer->addLayout(panels, 1);

    auto *pnl1 = panel(this, "pnl1");
    auto *l1 = new QVBoxLayout(pnl1);
    RBtn1 = new QRadioButton(QStringLiteral("单列排序"), pnl1);
    RBtn1->setObjectName(QStringLiteral("RBtn1"));
    l1->addWidget(RBtn1);
    l1->addWidget(note(pnl1, "lbl2", QStringLiteral("选择此排序方式时，只需要在列标题上点击，就会根据所点击的列进行排序。")));
    panels->addWidget(pnl1);

    auto *pnl2 = panel(this, "pnl2");
    auto *l2 = new QGridLayout(pnl2);
    RBtn2 = new QRadioButton(QStringLiteral("多列排序"), pnl2);
    RBtn2->setObjectName(QStringLiteral("RBtn2"));
    l2->addWidget(RBtn2, 0, 0, 1, 4);
    l2->addWidget(note(pnl2, "lbl3", QStringLiteral("此排序方式会根据排序列的先后顺序各自排序，点击标题栏仅对参与排序的列有效。")),
                  1, 0, 1, 4);
    lst1 = new QListWidget(pnl2);
    lst1->setObjectName(QStringLiteral("lst1"));
    lst1->setFixedWidth(140);
    l2->addWidget(lst1, 2, 0);
    auto *moveButtons = new QVBoxLayout;
    btn3 = new QPushButton(QStringLiteral(">>"), pnl2);
    btn3->setObjectName(QStringLiteral("btn3"));
    btn4 = new QPushButton(QStringLiteral("<<"), pnl2);
    btn4->setObjectName(QStringLiteral("btn4"));
    for (QPushButton *b : {btn3, btn4}) {
        b->setFixedWidth(40);
        moveButtons->addWidget(b);
    }
    moveButtons->insertStretch(0);
    moveButtons->addStretch();
    l2->addLayout(moveButtons, 2, 1);
    ValLstEdt1 = new QTableWidget(0, 2, pnl2);
    ValLstEdt1->setObjectName(QStringLiteral("ValLstEdt1"));
    ValLstEdt1->setHorizontalHeaderLabels({QStringLiteral("列名"), QStringLiteral("排序方式")});
    ValLstEdt1->setColumnWidth(0, 131);
    ValLstEdt1->setColumnWidth(1, 91);
    ValLstEdt1->verticalHeader()->hide();
    ValLstEdt1->verticalHeader()->setDefaultSectionSize(22);
    ValLstEdt1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ValLstEdt1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the direction column can actually be edited, because AddRow makes every caption cell
    // read-only.
    ValLstEdt1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                | QAbstractItemView::EditKeyPressed);
    ValLstEdt1->setItemDelegateForColumn(1, new TPickListDelegate(ValLstEdt1));
    ValLstEdt1->setFixedWidth(131 + 91 + 4);
    ValLstEdt1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l2->addWidget(ValLstEdt1, 2, 2);
    auto *orderButtons = new QVBoxLayout;
    btn5 = new QPushButton(QStringLiteral("▲"), pnl2);
    btn5->setObjectName(QStringLiteral("btn5"));
    btn5->setToolTip(QStringLiteral("上移"));
    btn6 = new QPushButton(QStringLiteral("▼"), pnl2);
    btn6->setObjectName(QStringLiteral("btn6"));
    btn6->setToolTip(QStringLiteral("下移"));
    for (QPushButton *b : {btn5, btn6}) {
        b->setFixedWidth(30);
        orderButtons->addWidget(b);
    }
    orderButtons->insertStretch(0);
    orderButtons->addStretch();
    l2->addLayout(orderButtons, 2, 3);
    panels->addWidget(pnl2, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 4, 10, 10);
    bottom->addStretch();
    btn1 = new QPushButton(QStringLiteral("保存"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    SetCancelButton(btn2);
    btn2->setObjectName(QStringLiteral("btn2"));
    bottom->addWidget(btn1);
    bottom->addWidget(btn2);
    outer->addLayout(bottom);

    // The two buttons sit on different panels, so each switches the other itself. Qt would
    // refuse to uncheck a lone auto-exclusive button; a click always leaves the clicked one on.
    RBtn1->setAutoExclusive(false);
    RBtn2->setAutoExclusive(false);
    connect(RBtn1, &QRadioButton::clicked, this, [this] {
        RBtn1->setChecked(true);
        RBtn2->setChecked(false);
    });
    connect(RBtn2, &QRadioButton::clicked, this, [this] {
        RBtn2->setChecked(true);
        RBtn1->setChecked(false);
    });
    connect(btn3, &QPushButton::clicked, this, &TFrmPaiXuSeZhi::addSortColumn);
    connect(btn4, &QPushButton::clicked, this, &TFrmPaiXuSeZhi::removeSortColumn);
    connect(btn5, &QPushButton::clicked, this, [this] { MoveRow(-1); });
    connect(btn6, &QPushButton::clicked, this, [this] { MoveRow(1); });
    connect(btn1, &QPushButton::clicked, this, &TFrmPaiXuSeZhi::save);
    // Cancelling leaves Lbzd untouched and reports modal result 0.
    connect(btn2, &QPushButton::clicked, this, [this] {
        HadSave = false;
        SetModalResult(0);
        close();
    });
    // A double-click on an offered caption does the same as the ">>" button.
    connect(lst1, &QListWidget::itemDoubleClicked, this, [this] { btn3->click(); });

    setFixedSize(500, 470);
}

void TFrmPaiXuSeZhi::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    if (fShown)
        return;
    fShown = true;
    CenterOver(this, ChildHost() ? ChildHost()->HostWindow() : nullptr);
    FormShow();
}

void TFrmPaiXuSeZhi::FormShow()
{
    if (!Lbzd) {
        // The close is queued so it runs after showEvent has returned rather than in the middle of
        // showing.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    switch (Lbzd->SortType) {
    case SingleFieldSort:
        RBtn1->setChecked(true);
        RBtn2->setChecked(false);
        break;
    case MuiltFieldSort:
        RBtn1->setChecked(false);
        RBtn2->setChecked(true);
        break;
    // A SortType other than these two is refused, and the dialog closes without changes.
    default:
        ShowTiShi(QStringLiteral("传入类型错误！"));
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    lst1->clear();
    for (const TColInfo_yq &col : Lbzd->ColInfos)
        if (col.XSFS != lxsBiYin)
            lst1->addItem(col.CxXsm);
    ValLstEdt1->setRowCount(0);
    for (int i = 0; i < Lbzd->SortFields.size(); ++i) {
        const int c = Lbzd->IndexOfDbZdm(Lbzd->SortFields[i]);
        // A sort field that no column has gets a row with an empty caption. A direction of "asc"
        // in any letter case shows as 升; anything else, including a missing value, shows as 降.
        AddRow(c >= 0 ? Lbzd->ColInfos[c].CxXsm : QString(),
               Lbzd->SortValues.value(i).compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0 ? kSheng : kJiang);
    }
    EnsureBlankRow();
    if (lst1->count() > 0)
        lst1->setCurrentRow(0);
    // Row 0 always exists at this point, because EnsureBlankRow has just run.
    ValLstEdt1->selectRow(0);
}

void TFrmPaiXuSeZhi::AddRow(const QString &caption, const QString &value)
{
    const int row = ValLstEdt1->rowCount();
    ValLstEdt1->setRowCount(row + 1);
    auto *key = new QTableWidgetItem(caption);
    key->setFlags(key->flags() & ~Qt::ItemIsEditable);
    ValLstEdt1->setItem(row, 0, key);
    ValLstEdt1->setItem(row, 1, new QTableWidgetItem(value));
}

// An empty editor still shows one blank row, as the key-value editor always has.
void TFrmPaiXuSeZhi::EnsureBlankRow()
{
    if (ValLstEdt1->rowCount() == 0)
        AddRow(QString(), QString());
}

QString TFrmPaiXuSeZhi::Key(int row) const
{
    const QTableWidgetItem *item = ValLstEdt1->item(row, 0);
    // A missing cell reads as an empty caption, the same as the placeholder.
    return item ? item->text() : QString();
}

void TFrmPaiXuSeZhi::addSortColumn()
{
    const QListWidgetItem *chosen = lst1->currentItem();
    if (!chosen)
        return;
    const QString caption = chosen->text();
    // The same caption cannot be chosen twice, because save turns captions back into field names
    // one row at a time.
    for (int r = 0; r < ValLstEdt1->rowCount(); ++r) {
        if (Key(r) == caption) {
            ShowTiShi(QStringLiteral("此列已在排序列中，不可重复添加！"));
            return;
        }
    }
    // A newly added column starts out sorting downward.
    AddRow(caption, kJiang);
    // The new row is appended first, and then any caption-less row 0 is dropped: the placeholder,
    // or a loaded sort field no column matched.
    if (Key(0).isEmpty())
        ValLstEdt1->removeRow(0);
    ValLstEdt1->selectRow(ValLstEdt1->rowCount() - 1);
}

void TFrmPaiXuSeZhi::removeSortColumn()
{
    const int row = ValLstEdt1->currentRow();
    // While row 0 has no caption nothing is removed, so the placeholder cannot be deleted.
    if (Key(0).isEmpty() || row < 0)
        return;
    ValLstEdt1->removeRow(row);
    EnsureBlankRow();
    // Selection stays at the same index, or moves to the last row when the removed row was the
    // last one.
    ValLstEdt1->selectRow(qMin(row, ValLstEdt1->rowCount() - 1));
}

void TFrmPaiXuSeZhi::MoveRow(int delta)
{
    const int row = ValLstEdt1->currentRow();
    const int other = row + delta;
    if (row < 0 || other < 0 || other >= ValLstEdt1->rowCount())
        return;
    // Both the caption and its direction move, so each direction stays with its column.
    for (int c = 0; c < 2; ++c) {
        QTableWidgetItem *a = ValLstEdt1->takeItem(row, c);
        QTableWidgetItem *b = ValLstEdt1->takeItem(other, c);
        ValLstEdt1->setItem(row, c, b);
        ValLstEdt1->setItem(other, c, a);
    }
    ValLstEdt1->selectRow(other);
}

void TFrmPaiXuSeZhi::save()
{
    // Everything is checked before the set changes, so a refusal leaves it as it was.
    TStrArr_yq fields, values;
    for (int r = 0; r < ValLstEdt1->rowCount(); ++r) {
        const int c = Lbzd->IndexOfCxXsm(Key(r));
        // A row whose caption is empty or matches no column stops the save and reports its 1-based
        // row number.
        if (Key(r).isEmpty() || c < 0) {
            ShowTiShi(QStringLiteral("第") + QString::number(r + 1) + QStringLiteral("行的列不存在！"));
            return;
        }
        fields << Lbzd->ColInfos[c].DbZdm;
        const QTableWidgetItem *v = ValLstEdt1->item(r, 1);
        // Only 升 becomes "asc"; any other text is saved as "desc".
        values << ((v && v->text() == kSheng) ? QStringLiteral("asc") : QStringLiteral("desc"));
    }
    TSortType type;
    if (RBtn1->isChecked()) {
        // In single-column mode the chosen list is still saved, as SortFields and SortValues.
        type = SingleFieldSort;
    } else if (RBtn2->isChecked()) {
        type = MuiltFieldSort;
        if (fields.isEmpty()) {
            ShowTiShi(QStringLiteral("多列排序时，至少有一个列参与排序！"));
            return;
        }
    } else {
        ShowTiShi(QStringLiteral("请指定排序方式！"));
        return;
    }
    // The three members are written together, only after every check has passed.
    Lbzd->SortFields = fields;
    Lbzd->SortValues = values;
    Lbzd->SortType = type;
    HadSave = true;
    SetModalResult(1);
    close();
}

bool PaiXuSeZhi(QWidget *owner, TCols_yq &Lbzd)
{
    // The result is read from HadSave before `form` deletes the dialog on return.
    std::unique_ptr<TFrmPaiXuSeZhi> form(new TFrmPaiXuSeZhi(owner));
    form->Lbzd = &Lbzd;
    form->fIsShowModal = true;
    form->ChuShiZhi();
    ShowModal(form.get());
    return form->HadSave;
}
