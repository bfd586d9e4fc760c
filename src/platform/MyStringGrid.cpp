/*
 * Implements TMyStringGrid, a QTableWidget whose column 0 holds read-only row numbers and whose
 * other cells are edited through TMyStringGridDelegate. The grid decides per cell whether it may
 * be edited (CellEditable) and, through OnGetEditStyle, which editor it gets; the delegate builds
 * a plain line edit, a line edit with an ellipsis button, or an editable combo filled by
 * OnGetPickListitems. It applies the per-column length limit, number check and alignment the grid
 * keeps in vectors indexed by column. Enter and F4 or Alt+Down are caught by the delegate while an
 * editor is open and by the grid otherwise. Focus and cell changes open the current cell's editor,
 * with flags stopping a reopen while an editor closes or the cell moves.
 */
#include "platform/MyStringGrid.h"

#include "common/Decimal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <utility>

QValidator::State TNumberValidator::validate(QString &input, int &) const
{
    // The cursor position is ignored; any result not listed counts as Invalid.
    switch (CheckNumberInput(input)) {
    case TNumberInput::Acceptable: return Acceptable;
    case TNumberInput::Intermediate: return Intermediate;
    case TNumberInput::Invalid: break;
    }
    return Invalid;
}

namespace {

bool isEnter(const QKeyEvent *e)
{
    // Either Enter key counts, with Shift allowed but not Ctrl or Alt.
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
           && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool isLookupKey(const QKeyEvent *e)
{
    // F4 counts with any modifiers, Down only with Alt.
    return e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier));
}

QIcon ellipsisIcon(int width, const QColor &color)
{
    // At least 12 pixels wide and 16 high, whatever ButtonWidth says.
    QPixmap pm(qMax(width, 12), 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(color);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("…"));
    return QIcon(pm);
}

} // namespace

// Creates the cell editors the grid asks for and routes the keys the grid handles itself.
class TMyStringGridDelegate : public QStyledItemDelegate
{
public:
    explicit TMyStringGridDelegate(TMyStringGrid *grid) : QStyledItemDelegate(grid), fGrid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int col = index.column();
        const int row = index.row();
        // The style is asked anew for each editor, so a callback can change it per row.
        const TEditStyle style = fGrid->EditStyle(col, row);
        QWidget *editor;
        QLineEdit *line;
        if (style == esPickList) {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            // DropDownRows below 1 is raised to 1.
            combo->setMaxVisibleItems(qMax(1, fGrid->DropDownRows));
            QStringList items;
            if (fGrid->OnGetPickListitems)
                fGrid->OnGetPickListitems(col, row, items);
            combo->addItems(items);
            // line points at the combo's own edit, so the length limit and number check below
            // apply to both styles.
            line = combo->lineEdit();
            editor = combo;
        } else {
            line = new QLineEdit(parent);
            line->setFrame(false);
            editor = line;
            if (style == esEllipsis) {
                QAction *button = line->addAction(ellipsisIcon(fGrid->ButtonWidth, line->palette().text().color()),
                                                  QLineEdit::TrailingPosition);
                button->setObjectName(QStringLiteral("EditButton"));
                const QString hint = fGrid->OnGetCellHint ? fGrid->OnGetCellHint(col, row) : QString();
                // Without a hint the button's tooltip names the F4 key.
                button->setToolTip(hint.isEmpty() ? QStringLiteral("F4") : hint);
                TMyStringGrid *grid = fGrid;
                // Afterwards: the press takes the cell's text in and closes this editor first.
                QObject::connect(button, &QAction::triggered, grid, [grid, col, row] {
                    QMetaObject::invokeMethod(grid, [grid, col, row] { grid->PressButton(col, row); },
                                              Qt::QueuedConnection);
                });
            }
        }
        // Columns never set give 0 and false, meaning no length limit and no number check.
        if (fGrid->fMaxLength.value(col) > 0)
            line->setMaxLength(fGrid->fMaxLength.value(col));
        if (fGrid->fNumeric.value(col))
            line->setValidator(new TNumberValidator(line));
        if (fGrid->OnGetCellHint)
            editor->setToolTip(fGrid->OnGetCellHint(col, row));
        editor->setObjectName(QStringLiteral("InplaceEditor"));
        // Only the newest editor is remembered; QPointer turns null once it is deleted, and both
        // fields are mutable because createEditor is const.
        fEditor = editor;
        fIndex = index;
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // A value missing from the pick list gives index -1, and setEditText still shows it,
            // so values outside the list survive editing.
            combo->setCurrentIndex(combo->findText(text));
            combo->setEditText(text);
            combo->lineEdit()->selectAll();
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setText(text);
            line->selectAll();
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            text = combo->currentText();
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            text = line->text();
        // An unchanged text is not written, so leaving a cell untouched raises no change in the
        // model.
        if (index.data(Qt::EditRole).toString() != text)
            model->setData(index, text, Qt::EditRole);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The editor covers the cell exactly, which is why the line edit has no frame.
        editor->setGeometry(option.rect);
    }

    QWidget *Editor() const { return fEditor; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 0) {
            // Row numbers get the button colour and are centred regardless of any alignment set
            // for column 0.
            option->backgroundBrush = option->palette.button();
            option->displayAlignment = Qt::AlignCenter;
        } else {
            option->backgroundBrush = QBrush(Qt::white);
            // A column without a set alignment is centred horizontally; every column is centred
            // vertically, so AlignRight set for column 3 paints right and middle.
            option->displayAlignment = fGrid->fAlignment.value(index.column(), Qt::AlignHCenter) | Qt::AlignVCenter;
        }
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Only key presses of the editor made last are handled here.
        if (event->type() == QEvent::KeyPress && object == fEditor) {
            auto *key = static_cast<QKeyEvent *>(event);
            auto *combo = qobject_cast<QComboBox *>(fEditor);
            const bool popupOpen = combo && combo->view() && combo->view()->isVisible();
            // With the combo's list open, Enter goes to the combo to pick an entry.
            if (isEnter(key) && !popupOpen) {
                // Enter commits and closes the editor before EnterPressed, so the handler sees the
                // new text in the cell.
                fGrid->CommitEditor();
                emit fGrid->EnterPressed();
                return true;
            }
            // For a combo the lookup keys pass through to the combo, which opens its list; in a
            // line edit they are swallowed unless the cell has an ellipsis.
            if (isLookupKey(key) && !combo) {
                if (fGrid->EditStyle(fIndex.column(), fIndex.row()) == esEllipsis) {
                    // The cell is read before CommitEditor closes the editor.
                    const int col = fIndex.column(), row = fIndex.row();
                    fGrid->CommitEditor();
                    fGrid->PressButton(col, row);
                }
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TMyStringGrid *fGrid;
    mutable QPointer<QWidget> fEditor;
    mutable QPersistentModelIndex fIndex;
};

// The delegate is parented to the grid, which thus owns it.
TMyStringGrid::TMyStringGrid(QWidget *parent) : QTableWidget(parent), fDelegate(new TMyStringGridDelegate(this))
{
    setItemDelegate(fDelegate);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Every trigger opens an editor, but the edit override turns away cells CellEditable rejects.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setTabKeyNavigation(true);
    // Row numbers live in column 0 instead of the vertical header.
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    // Numbering restarts at the first changed row; removing index 2 of 5 rows leaves 4, and rows 2
    // and 3 become "3" and "4".
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int) { Renumber(first); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int) { Renumber(first); });
    // Adding columns renumbers every row, covering rows made while there was no column 0.
    connect(model(), &QAbstractItemModel::columnsInserted, this, [this] { Renumber(0); });
}

void TMyStringGrid::SetColumnMaxLength(int col, int length)
{
    if (col < 0)
        return;
    // The vectors grow only as far as the highest column set; columns beyond read as the defaults
    // through value().
    if (fMaxLength.size() <= col)
        fMaxLength.resize(col + 1);
    fMaxLength[col] = length;
}

void TMyStringGrid::SetColumnNumeric(int col, bool numeric)
{
    if (col < 0)
        return;
    if (fNumeric.size() <= col)
        fNumeric.resize(col + 1);
    fNumeric[col] = numeric;
}

void TMyStringGrid::SetEditable(bool on)
{
    // An open editor is committed while fEditable is still true, then editing stops.
    if (!on)
        CommitEditor();
    fEditable = on;
}

void TMyStringGrid::SetColumnReadOnly(int col, bool readOnly)
{
    if (col < 0)
        return;
    if (fReadOnly.size() <= col)
        fReadOnly.resize(col + 1);
    fReadOnly[col] = readOnly;
}

bool TMyStringGrid::CellEditable(int col, int row) const
{
    // Column 0, out-of-range cells and columns marked read-only are never editable; columns never
    // marked are not read-only.
    return fEditable && col > 0 && col < columnCount() && row >= 0 && row < rowCount() && !fReadOnly.value(col);
}

void TMyStringGrid::SetColumnAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0)
        return;
    // Columns filled in by the resize get the same AlignHCenter that unset columns paint with.
    if (fAlignment.size() <= col)
        fAlignment.resize(col + 1, Qt::AlignHCenter);
    fAlignment[col] = alignment;
    // Alignment is read at paint time in initStyleOption, so a repaint is enough.
    viewport()->update();
}

QString TMyStringGrid::Cells(int col, int row) const
{
    const QTableWidgetItem *i = item(row, col);
    return i ? i->text() : QString();
}

void TMyStringGrid::SetCells(int col, int row, const QString &text)
{
    // An empty text makes no item, so an empty cell may have none; Cells reads both as empty.
    if (QTableWidgetItem *i = item(row, col))
        i->setText(text);
    else if (!text.isEmpty())
        setItem(row, col, new QTableWidgetItem(text));
}

void TMyStringGrid::SetRowCount(int rows)
{
    // A negative count becomes 0.
    setRowCount(qMax(0, rows));
}

void TMyStringGrid::ClearCells()
{
    // An open editor is committed first so it cannot write its old text back after the clear;
    // column 0 keeps its numbers.
    CommitEditor();
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 1; c < columnCount(); ++c)
            SetCells(c, r, QString());
}

void TMyStringGrid::Renumber(int first)
{
    // Rows may come before the columns: without a first column there is nowhere to number.
    if (columnCount() == 0)
        return;
    for (int r = qMax(0, first); r < rowCount(); ++r) {
        QTableWidgetItem *i = item(r, 0);
        if (!i) {
            i = new QTableWidgetItem;
            // Number cells are only enabled: not selectable and not editable.
            i->setFlags(Qt::ItemIsEnabled);
            setItem(r, 0, i);
        }
        i->setText(QString::number(r + 1));
    }
}

void TMyStringGrid::CommitEditor()
{
    QWidget *editor = fDelegate->Editor();
    // The remembered editor counts only while the view is in its editing state.
    if (!editor || state() != EditingState)
        return;
    // commitData writes the text through setModelData before the editor closes.
    commitData(editor);
    // Closing gives the focus back to the grid; that is no reason to open the editor again.
    fClosingEditor = true;
    // NoHint closes without moving to another cell.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    fClosingEditor = false;
}

bool TMyStringGrid::IsEditing() const
{
    return state() == EditingState && fDelegate->Editor();
}

QWidget *TMyStringGrid::Editor() const
{
    return IsEditing() ? fDelegate->Editor() : nullptr;
}

bool TMyStringGrid::MoveToNextCell()
{
    // Without a current row the search starts at row 0; it goes on along the row, then from column
    // 1 of later rows, and never wraps to the top, so from the last column of row 2 it next tries
    // row 3, column 1.
    const int row = qMax(0, currentRow());
    const int col = currentColumn();
    for (int c = col + 1; c < columnCount(); ++c)
        if (CellEditable(c, row)) {
            setCurrentCell(row, c);
            return true;
        }
    for (int r = row + 1; r < rowCount(); ++r)
        for (int c = 1; c < columnCount(); ++c)
            if (CellEditable(c, r)) {
                setCurrentCell(r, c);
                return true;
            }
    return false;
}

void TMyStringGrid::OpenLookup()
{
    const int col = currentColumn(), row = currentRow();
    if (!CellEditable(col, row))
        return;
    switch (EditStyle(col, row)) {
    case esEllipsis:
        CommitEditor();
        PressButton(col, row);
        break;
    case esPickList:
        OpenCurrentEditor();
        // Editor() is null when the editor did not open, and then no list is shown.
        if (auto *combo = qobject_cast<QComboBox *>(Editor()))
            combo->showPopup();
        break;
    case esSimple:
        break;
    }
}

TEditStyle TMyStringGrid::EditStyle(int col, int row) const
{
    TEditStyle style = esSimple;
    // Without a callback every cell is esSimple.
    if (OnGetEditStyle)
        OnGetEditStyle(col, row, style);
    return style;
}

void TMyStringGrid::PressButton(int col, int row)
{
    // Checked again because the queued button press can run after editing was turned off or the
    // style changed.
    if (!fEditable || EditStyle(col, row) != esEllipsis)
        return;
    CommitEditor();
    if (OnEditButtonClick)
        OnEditButtonClick(this, col, row);
}

void TMyStringGrid::OpenCurrentEditor()
{
    const QModelIndex index = currentIndex();
    // An editor already open is left alone rather than opened twice.
    if (index.isValid() && CellEditable(index.column(), index.row()) && !IsEditing())
        edit(index, AllEditTriggers, nullptr);
}

bool TMyStringGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Every way of opening an editor passes here, including OpenCurrentEditor and Qt's triggers,
    // so this is the one gate.
    if (!CellEditable(index.column(), index.row()))
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void TMyStringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Closing the old cell's editor gives the focus back to the grid: no reason to land anywhere.
    fMovingCurrent = true;
    QTableWidget::currentChanged(current, previous);
    fMovingCurrent = false;
    // The signal gives the current row and column first, then the previous ones.
    if (current.row() != previous.row() || current.column() != previous.column())
        emit CurrentCellMoved(current.row(), current.column(), previous.row(), previous.column());
    const QWidget *focus = QApplication::focusWidget();
    // The editor opens only while the focus is in the grid or one of its children, so moving the
    // current cell from elsewhere opens nothing.
    if (current.isValid() && focus && (focus == this || isAncestorOf(focus)))
        OpenCurrentEditor();
}

void TMyStringGrid::mousePressEvent(QMouseEvent *event)
{
    // The flag is read and cleared at once, so it affects only the first press after a mouse
    // focus.
    const bool byClick = std::exchange(fFocusByClick, false);
    QTableWidget::mousePressEvent(event);
    // Clicked from outside onto the cell that was already current: no cell change opens it.
    if (byClick && hasFocus() && currentIndex() == indexAt(event->position().toPoint()))
        OpenCurrentEditor();
}

void TMyStringGrid::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event)) {
        // Enter is consumed here, so Qt's default handling does not run; the handler of
        // EnterPressed decides what follows.
        emit EnterPressed();
        event->accept();
        return;
    }
    if (isLookupKey(event)) {
        OpenLookup();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool TMyStringGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && OnGetCellHint) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        // An empty hint falls through to the normal tooltip handling.
        const QString hint = index.isValid() ? OnGetCellHint(index.column(), index.row()) : QString();
        if (!hint.isEmpty()) {
            // Passing the cell's rect hides the tooltip once the pointer leaves that cell.
            QToolTip::showText(help->globalPos(), hint, viewport(), visualRect(index));
            return true;
        }
    }
    return QTableWidget::viewportEvent(event);
}

void TMyStringGrid::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    // A focus return caused by closing an editor or moving the cell opens nothing.
    if (fClosingEditor || fMovingCurrent)
        return;
    // A click gives the focus before it is handled: opening the old current cell's editor now
    // would scroll the grid back to it and the click would land on whatever cell is then under
    // the pointer. The click itself chooses the cell (mousePressEvent).
    if (event->reason() == Qt::MouseFocusReason) {
        fFocusByClick = true;
        return;
    }
    // Coming in from outside lands in a cell that takes typing, not on the row numbers.
    const int row = qMax(0, currentRow());
    // When the current cell cannot be edited, as in column 0, the first editable column of the row
    // becomes current; with the focus here currentChanged then opens its editor, hence the return.
    if (fEditable && rowCount() > 0 && !CellEditable(currentColumn(), row)) {
        for (int c = 1; c < columnCount(); ++c)
            if (CellEditable(c, row)) {
                setCurrentCell(row, c);
                return;
            }
    }
    OpenCurrentEditor();
}
