#pragma once
#include "platform/PlatformLayer.h"

#include <QPointer>
#include <QTableWidget>
#include <QValidator>
#include <functional>

class TMyStringGrid;
class TMyStringGridDelegate;

// How the editor of a cell looks: a plain edit, an edit with a button at its right end, or an
// edit with a list to choose from.
enum TEditStyle { esSimple, esEllipsis, esPickList };

using TOnGridEditButtonClick = std::function<void(TMyStringGrid *sender, int col, int row)>;
using TOnGetPickListItems = std::function<void(int col, int row, QStringList &items)>;
using TOnGetEditStyle = std::function<void(int col, int row, TEditStyle &style)>;
using TOnGetCellHint = std::function<QString(int col, int row)>;

// A validator that lets through what a number field may hold while it is typed (see
// CheckNumberInput): refused keys simply do not arrive.
class TNumberValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// The document entry grid: a string grid whose cell editor can show an ellipsis button or a pick
// list, chosen per cell. Column 0 numbers the rows and cannot be edited; the column titles are
// the horizontal header, so row 0 here is the first data row.
//
// While the grid has the focus the current cell's editor is open (typing replaces the cell's text,
// the button is there to click). Keys: Enter commits the cell and is reported (the owner decides
// where to go), Tab and Shift+Tab move between cells, F4 or Alt+Down opens the look-up of the cell
// (presses its button, or drops its list down).
class TMyStringGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TMyStringGrid(QWidget *parent = nullptr);

    int ButtonWidth = 20;
    int DropDownRows = 8;
    TOnGridEditButtonClick OnEditButtonClick;
    TOnGetPickListItems OnGetPickListitems;
    TOnGetEditStyle OnGetEditStyle;
    // The tooltip of a cell and of its button (the button says "F4" when this gives nothing).
    TOnGetCellHint OnGetCellHint;
    // The most characters a column's cells take (0: no limit) and whether they take numbers only.
    void SetColumnMaxLength(int col, int length);
    void SetColumnNumeric(int col, bool numeric);

    // Whether any cell may be edited (off: no editor, no button), and per column.
    void SetEditable(bool on);
    bool Editable() const { return fEditable; }
    void SetColumnReadOnly(int col, bool readOnly);
    bool CellEditable(int col, int row) const;

    // Data cells are drawn with this alignment (vertically always centred).
    void SetColumnAlignment(int col, Qt::Alignment alignment);

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);
    // Row count; the number column follows.
    void SetRowCount(int rows);
    // Empties every data cell.
    void ClearCells();

    // The open editor's text goes into its cell and the editor closes.
    void CommitEditor();
    bool IsEditing() const;
    // The editor of the open cell (for tests and the owner's keys); nullptr when none is open.
    QWidget *Editor() const;
    // The next cell to the right that may be edited, else the first such cell of the next row.
    // False on the last one (nothing moves).
    bool MoveToNextCell();
    // Presses the current cell's button, or drops its list down.
    void OpenLookup();

signals:
    // Enter in the grid or in a cell's editor, after the cell took the editor's text.
    void EnterPressed();
    // The current cell changed (rows and columns of the cell entered and the one left).
    void CurrentCellMoved(int row, int col, int previousRow, int previousCol);

protected:
    using QTableWidget::edit;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class TMyStringGridDelegate;

    TEditStyle EditStyle(int col, int row) const;
    void OpenCurrentEditor();
    void PressButton(int col, int row);
    void Renumber(int first);

    TMyStringGridDelegate *fDelegate;
    bool fEditable = true;
    bool fClosingEditor = false;
    bool fMovingCurrent = false;
    bool fFocusByClick = false; // the focus came with a click not yet handled
    QVector<bool> fReadOnly;
    QVector<Qt::Alignment> fAlignment;
    QVector<int> fMaxLength;
    QVector<bool> fNumeric;
};
