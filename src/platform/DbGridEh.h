#pragma once
#include "platform/PlatformLayer.h"

#include <QPointer>
#include <QString>
#include <QTableView>
#include <QVector>

#include "columns/ColInfo.h"

class TClientDataSet;
class TCdsTableModel;
class TDbGridFooter;
struct TGridColWidth_yq;

enum TFooterValueType { fvtNon, fvtSum, fvtStaticText };

// One column of the list grid. Column indexes everywhere in TDbGridEh are positions in the list
// the columns were added in; the user's dragging changes only the display order.
struct TColumnEh
{
    QString FieldName;
    QString Title;
    int Width = 64;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool Visible = true;
    bool CheckBox = false; // a logical field: "1" checked, "0" unchecked
    TFooterValueType FooterValueType = fvtNon;
    QString FooterText;    // the text of an fvtStaticText footer
    Qt::Alignment FooterAlignment = Qt::AlignCenter;
    // The column takes the width of its title, its widest loaded value and its footer (up to
    // MaxFitWidth) each time the rows change, until the user sizes it; Width stays the width the
    // column set knows, so a fitted width is never saved as the user's.
    bool FitToContent = false;
};

// The list grid of every list window: a read-only view of a client data set with whole-row
// selection, titles that act as buttons, columns the user can drag and resize, frozen columns on
// the left, one optional footer row with sums and fixed texts, and export of the loaded rows to a
// workbook. Cells are formatted when they are painted, so a long list costs nothing up front.
// The grid's current row follows the data set's cursor and the other way round.
class TDbGridEh : public QTableView
{
    Q_OBJECT
public:
    explicit TDbGridEh(QWidget *parent = nullptr);
    ~TDbGridEh() override;

    // The data set shown; nullptr detaches (the grid shows nothing). The grid does not own it.
    void SetDataSet(TClientDataSet *dataSet);
    TClientDataSet *DataSet() const;

    // Columns.
    void ClearColumns();
    void SetColumns(const QVector<TColumnEh> &columns);
    int AddColumn(const TColumnEh &column);
    int ColumnCount() const { return int(fColumns.size()); }
    // The column as it stands now (widths the user dragged included).
    TColumnEh Column(int column) const;
    int ColumnOfField(const QString &fieldName) const; // first column of that field ignoring case; -1
    QString ColumnTitle(int column) const;
    void SetColumnTitle(int column, const QString &title);
    void SetColumnVisible(int column, bool visible);
    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;
    // Columns in display order, hidden ones included.
    QVector<int> DisplayOrder() const;
    // Field names and widths in display order: what a column set takes back from the grid.
    QVector<TGridColWidth_yq> ColumnLayout() const;

    // The first n visible columns in display order stay in place while the rest scroll.
    void SetFrozenCols(int count);
    int FrozenCols() const { return fFrozenCols; }

    // Footer: 0 or 1 rows; sums are shown only while the sum list is active.
    void SetFooterRowCount(int count);
    int FooterRowCount() const { return fFooterRowCount; }
    void SetColumnFooter(int column, TFooterValueType type, const QString &text = {},
                         Qt::Alignment alignment = Qt::AlignCenter);
    void SetSumListActive(bool active);
    bool SumListActive() const { return fSumListActive; }
    // The text the footer shows under a column.
    QString FooterText(int column) const;

    // The visible columns in display order as a column set: field, title (without sort marks) and
    // width. What an export of the grid writes.
    TCols_yq ShownColumns() const;
    // Writes the data set's rows with ShownColumns to a workbook (SaveToXlsx of columns/).
    bool SaveToXlsx(const QString &fileName, QString *reason = nullptr) const;

    // The width a column needs for its title, the loaded values (up to FitRows of them) and its
    // footer, at most MaxFitWidth.
    int ContentWidth(int column) const;
    static constexpr int MaxFitWidth = 400;
    static constexpr int FitRows = 1000;

    // The view's current row, -1 when there is none.
    int CurrentRow() const;

    // The frozen part (for tests and styling); hidden while no column is frozen.
    QTableView *FrozenView() const { return fFrozen; }
    QWidget *Footer() const;

signals:
    // A column title was clicked (not dragged).
    void TitleClick(int column);
    // A row was double-clicked or Enter pressed on it.
    void RowActivated(int row);

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // What a double click on a title's edge fits the column to.
    int sizeHintForColumn(int column) const override;

private:
    friend class TDbGridFooter;

    void ApplyColumns();                 // model columns and header from fColumns
    void ApplyColumn(int column);        // one column's look
    void SyncFrozen();                   // frozen view's order, sizes and geometry
    void PlaceChildren();
    int FrozenWidth() const;
    QVector<int> FrozenColumns() const;  // the frozen columns in display order
    void InvalidateSums();
    void FollowCursor(int recNo);
    void OnSectionResized(int logical, int oldSize, int newSize);
    int FooterHeight() const;
    void ScheduleFit();
    void FitColumns();

    QPointer<TClientDataSet> fDataSet;
    TCdsTableModel *fModel = nullptr;
    QVector<TColumnEh> fColumns;
    QTableView *fFrozen = nullptr;
    TDbGridFooter *fFooter = nullptr;
    int fFrozenCols = 0;
    int fFooterRowCount = 0;
    bool fSumListActive = false;
    mutable bool fSumsValid = false;
    mutable QVector<QString> fSums;
    bool fInGeometry = false;
    bool fFollowingCursor = false;
    bool fFitPending = false;
    bool fSizingColumns = false; // the grid is sizing sections itself: not the user's widths
};
