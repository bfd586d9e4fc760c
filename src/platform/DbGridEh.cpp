/*
 * Implements the list grid as a QTableView over a TCdsTableModel built on the client data set,
 * with a second table view laid over its left edge for the frozen columns and a footer widget
 * under the rows. fColumns holds every column setting: ApplyColumns and ApplyColumn push it into
 * the model and the header, SyncFrozen copies the main header's order, hidden sections and sizes
 * into the frozen view, and PlaceChildren positions both overlays from the viewport geometry that
 * updateGeometries settles. Row changes invalidate the cached footer sums and schedule one
 * deferred fit of content-sized columns. The view's current row and the data set's cursor follow
 * each other through currentChanged and FollowCursor, and fFollowingCursor stops each from echoing
 * the other.
 */
#include "platform/DbGridEh.h"

#include "columns/ColInfo.h"
#include "columns/XlsxExport.h"
#include "data/ClientDataSet.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

// The footer row: painted under the columns it belongs to, following their widths, order and the
// horizontal scroll; frozen columns' footers stay in place like the columns.
class TDbGridFooter : public QWidget
{
public:
    // A child of the grid, so PlaceChildren sets its geometry in grid coordinates.
    explicit TDbGridFooter(TDbGridEh *grid) : QWidget(grid), fGrid(grid) {}

protected:
    // Scrolling columns are painted first, then the frozen ones are painted over the left part, so
    // a scrolled column never shows through a frozen one.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        const QHeaderView *h = fGrid->horizontalHeader();
        const QVector<int> frozen = fGrid->FrozenColumns();
        const int frozenWidth = fGrid->FrozenWidth();
        p.save();
        // Scrolling cells are clipped to the area right of the frozen columns, so they slide under
        // them as the grid scrolls.
        p.setClipRect(frozenWidth, 0, width() - frozenWidth, height());
        for (int l = 0; l < h->count(); ++l)
            if (!h->isSectionHidden(l) && !frozen.contains(l))
                PaintCell(p, l, h->sectionViewportPosition(l));
        p.restore();
        int x = 0;
        // Frozen cells are laid out from x = 0 in display order by summing widths: widths 80 and
        // 50 put the second one at x = 80.
        for (int l : frozen) {
            p.fillRect(x, 0, h->sectionSize(l), height(), palette().button());
            PaintCell(p, l, x);
            x += h->sectionSize(l);
        }
        p.setPen(palette().color(QPalette::Mid));
        // The top line separates the footer from the last row above it.
        p.drawLine(0, 0, width(), 0);
    }

private:
    // Draws the cell's right grid line even when it has no text, so the footer's grid lines stay
    // continuous under the columns.
    void PaintCell(QPainter &p, int column, int x)
    {
        const int w = fGrid->horizontalHeader()->sectionSize(column);
        const QRect r(x, 0, w, height());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        const TColumnEh &c = fGrid->fColumns[column];
        const QString text = fGrid->FooterText(column);
        if (text.isEmpty())
            return;
        const Qt::Alignment horizontal =
            (c.FooterValueType == fvtSum ? c.Alignment : c.FooterAlignment) & Qt::AlignHorizontal_Mask;
        // 3 pixels free on the left and 4 on the right; ContentWidth reserves the same 7.
        const QRect textRect = r.adjusted(3, 0, -4, 0);
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(textRect, int(horizontal | Qt::AlignVCenter),
                   fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }

    TDbGridEh *fGrid;
};

namespace {

// Check boxes sit in the middle of their cells, as list grids show them.
class TGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Cells without a check indicator paint as usual. For check cells the background and selection
    // are drawn with neither text nor indicator, then the indicator alone is drawn centred in the
    // whole cell.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget *w = opt.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        // The indicator's size is taken while the option still has the check feature, so it is the
        // style's own size.
        const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
        // The state is read before the feature flag is cleared, as the indicator is drawn from a
        // copy of the changed option.
        const Qt::CheckState state = opt.checkState;
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QStyleOptionViewItem check(opt);
        check.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, indicator.size(), option.rect);
        // Only the row shows focus; the indicator itself is drawn without it.
        check.state &= ~QStyle::State_HasFocus;
        check.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, w);
    }
};

// Both the main and the frozen view are set up here with the same row height, so their rows line
// up pixel for pixel as they scroll together.
void SetUpView(QTableView *v, int rowHeight)
{
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setWordWrap(false);
    v->setCornerButtonEnabled(false);
    // Fixed row heights keep ten thousand rows as cheap as ten.
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setMinimumSectionSize(1);
    v->verticalHeader()->setDefaultSectionSize(rowHeight);
    QHeaderView *h = v->horizontalHeader();
    h->setSectionsClickable(true);
    h->setHighlightSections(false);
    h->setStretchLastSection(false);
    h->setMinimumSectionSize(8);
    h->setDefaultAlignment(Qt::AlignCenter);
    h->setSortIndicatorShown(false);
    h->setTextElideMode(Qt::ElideRight);
}

} // namespace

TDbGridEh::TDbGridEh(QWidget *parent) : QTableView(parent)
{
    // Row height is the font's line height plus 8 pixels of padding.
    const int rowHeight = fontMetrics().height() + 8;
    SetUpView(this, rowHeight);
    horizontalHeader()->setSectionsMovable(true);
    setItemDelegate(new TGridDelegate(this));

    // The frozen view is an overlay child sharing the grid's model and, after SetDataSet, its
    // selection model, so both show the same current row.
    fFrozen = new QTableView(this);
    SetUpView(fFrozen, rowHeight);
    fFrozen->setObjectName(QStringLiteral("FrozenCols"));
    fFrozen->setFocusPolicy(Qt::NoFocus);
    fFrozen->setFrameShape(QFrame::NoFrame);
    fFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The shared delegate centres check boxes in frozen columns too.
    fFrozen->setItemDelegate(itemDelegate());
    fFrozen->hide();
    // The viewport is kept under the frozen view, which covers its left part.
    viewport()->stackUnder(fFrozen);

    fFooter = new TDbGridFooter(this);
    fFooter->setObjectName(QStringLiteral("Footer"));
    fFooter->hide();

    QHeaderView *h = horizontalHeader();
    connect(h, &QHeaderView::sectionClicked, this, &TDbGridEh::TitleClick);
    connect(h, &QHeaderView::sectionResized, this, &TDbGridEh::OnSectionResized);
    // A dragged title reorders the frozen view and the footer as well.
    connect(h, &QHeaderView::sectionMoved, this, [this] {
        SyncFrozen();
        fFooter->update();
    });
    connect(fFrozen->horizontalHeader(), &QHeaderView::sectionClicked, this, &TDbGridEh::TitleClick);
    // A double click on a frozen title's edge fits the column as the grid measures it (every
    // loaded row and the footer), not just the rows in sight.
    disconnect(fFrozen->horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, fFrozen, nullptr);
    connect(fFrozen->horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            &TDbGridEh::resizeColumnToContents);
    // A frozen column widened in its own header widens the column itself.
    connect(fFrozen->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int newSize) {
                // newSize 0 comes from hiding a section and is skipped. The size check ends the
                // round trip: the main header's resize reaches OnSectionResized, SyncFrozen sets
                // the frozen section to the same size, and that echo finds equal sizes.
                if (newSize > 0 && horizontalHeader()->sectionSize(logical) != newSize)
                    horizontalHeader()->resizeSection(logical, newSize);
            });
    // The footer follows the horizontal scroll by repainting, since its cells are placed by
    // sectionViewportPosition.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, fFooter, qOverload<>(&QWidget::update));
    // The two vertical bars drive each other; setting a bar to the value it already has emits
    // nothing, so the pair does not loop.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, fFrozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(fFrozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { emit RowActivated(i.row()); });
    connect(fFrozen, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { emit RowActivated(i.row()); });

    // With fModel still null the early return in SetDataSet is passed, so an empty model exists
    // from here on and the other methods rely on fModel being set.
    SetDataSet(nullptr);
}

TDbGridEh::~TDbGridEh() = default;

TClientDataSet *TDbGridEh::DataSet() const
{
    return fDataSet.data();
}

void TDbGridEh::SetDataSet(TClientDataSet *dataSet)
{
    // Attaching the data set already shown does nothing, keeping the current row and selection.
    if (fModel && dataSet == fDataSet)
        return;
    // The user's column order survives a detach and re-attach.
    const QVector<int> order = DisplayOrder();
    if (fDataSet)
        disconnect(fDataSet, nullptr, this, nullptr);
    fDataSet = dataSet;

    TCdsTableModel *old = fModel;
    QItemSelectionModel *oldSelection = selectionModel();
    // The new model is set on both views before the old objects are deleted, so neither view ever
    // holds a deleted model or selection model.
    fModel = new TCdsTableModel(dataSet, this);
    setModel(fModel);
    fFrozen->setModel(fModel);
    QItemSelectionModel *frozenSelection = fFrozen->selectionModel();
    // The frozen view gives up its own selection model for the main one, sharing selection and
    // current index; the replaced ones are deleted right after.
    fFrozen->setSelectionModel(selectionModel());
    delete frozenSelection;
    delete oldSelection;
    delete old;

    const auto changed = [this] { InvalidateSums(); };
    // A reset can move the records under the current row, so the row is synced to the cursor
    // again.
    connect(fModel, &QAbstractItemModel::modelReset, this, [this] {
        InvalidateSums();
        if (fDataSet)
            FollowCursor(fDataSet->RecNo());
    });
    connect(fModel, &QAbstractItemModel::rowsInserted, this, changed);
    connect(fModel, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(fModel, &QAbstractItemModel::dataChanged, this, changed);
    if (fDataSet)
        connect(fDataSet, &TClientDataSet::CursorMoved, this, &TDbGridEh::FollowCursor);

    ApplyColumns();
    QHeaderView *h = horizontalHeader();
    // The saved order is put back only when the column count is unchanged. With order [2,0,1],
    // logical 2 is moved to visual 0, then 0 to 1, then 1 to 2.
    if (order.size() == fColumns.size())
        for (int v = 0; v < order.size(); ++v)
            h->moveSection(h->visualIndex(order[v]), v);
    SyncFrozen();
    InvalidateSums();
    if (fDataSet)
        FollowCursor(fDataSet->RecNo());
}

void TDbGridEh::ClearColumns()
{
    SetColumns({});
}

// Replaces the whole list; the display order goes back to the list order.
void TDbGridEh::SetColumns(const QVector<TColumnEh> &columns)
{
    fColumns = columns;
    ApplyColumns();
    SyncFrozen();
    InvalidateSums();
}

// The user's dragged order is kept and the new column's logical index is appended, so it always
// shows last; the return value is that index.
int TDbGridEh::AddColumn(const TColumnEh &column)
{
    // Kept simple: columns are set up once per fill, so rebuilding is cheap.
    QVector<int> order = DisplayOrder();
    fColumns.append(column);
    order.append(int(fColumns.size()) - 1);
    ApplyColumns();
    QHeaderView *h = horizontalHeader();
    for (int v = 0; v < order.size(); ++v)
        h->moveSection(h->visualIndex(order[v]), v);
    SyncFrozen();
    InvalidateSums();
    return int(fColumns.size()) - 1;
}

void TDbGridEh::ApplyColumns()
{
    QStringList fields;
    for (const TColumnEh &c : fColumns)
        fields << c.FieldName;
    // The model's columns are the field names in list order, so logical section i is fColumns[i].
    fModel->SetColumns(fields);
    QHeaderView *h = horizontalHeader();
    // A refill shows the columns in the new list's order, whatever the user had dragged before.
    for (int v = 0; v < fColumns.size(); ++v)
        if (h->visualIndex(v) != v)
            h->moveSection(h->visualIndex(v), v);
    for (int i = 0; i < fColumns.size(); ++i)
        ApplyColumn(i);
}

void TDbGridEh::ApplyColumn(int column)
{
    const TColumnEh &c = fColumns[column];
    fModel->SetHeader(column, c.Title);
    fModel->SetAlignment(column, (c.Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    fModel->SetCheckColumn(column, c.CheckBox);
    QHeaderView *h = horizontalHeader();
    const int width = c.Width;
    // The flag tells OnSectionResized these resizes are not the user's, so Width and FitToContent
    // stay as set.
    fSizingColumns = true;
    // The section is shown while it is sized, then hidden again when the column is not visible.
    h->setSectionHidden(column, false);
    // A width below the header's minimum of 8 is raised to 8.
    h->resizeSection(column, qMax(width, h->minimumSectionSize()));
    h->setSectionHidden(column, !c.Visible);
    fSizingColumns = false;
    ScheduleFit();
}

TColumnEh TDbGridEh::Column(int column) const
{
    // An index out of range gives a default column: empty field name and title, width 64.
    return column >= 0 && column < fColumns.size() ? fColumns[column] : TColumnEh();
}

int TDbGridEh::ColumnOfField(const QString &fieldName) const
{
    // Field names are compared ignoring case; the first match wins, -1 when none matches.
    for (int i = 0; i < fColumns.size(); ++i)
        if (fColumns[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TDbGridEh::ColumnTitle(int column) const
{
    return Column(column).Title;
}

void TDbGridEh::SetColumnTitle(int column, const QString &title)
{
    // Out-of-range indexes are ignored here and in the other setters.
    if (column < 0 || column >= fColumns.size())
        return;
    fColumns[column].Title = title;
    fModel->SetHeader(column, title);
}

void TDbGridEh::SetColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= fColumns.size())
        return;
    fColumns[column].Visible = visible;
    ApplyColumn(column);
    SyncFrozen();
    fFooter->update();
}

void TDbGridEh::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= fColumns.size())
        return;
    fColumns[column].Width = width;
    // An explicit width ends fitting, so later row changes do not resize this column.
    fColumns[column].FitToContent = false;
    ApplyColumn(column);
    SyncFrozen();
}

int TDbGridEh::ColumnWidth(int column) const
{
    // This is the stored width; for a fitted column it can differ from the width on screen.
    return Column(column).Width;
}

QVector<int> TDbGridEh::DisplayOrder() const
{
    // One logical index per visual position, leftmost first.
    QVector<int> order;
    const QHeaderView *h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
        order << h->logicalIndex(v);
    return order;
}

QVector<TGridColWidth_yq> TDbGridEh::ColumnLayout() const
{
    QVector<TGridColWidth_yq> layout;
    // Widths come from fColumns, so a fitted width is never handed back as a saved width.
    for (int l : DisplayOrder())
        layout.append({fColumns[l].FieldName, fColumns[l].Width});
    return layout;
}

void TDbGridEh::OnSectionResized(int logical, int, int newSize)
{
    // Hiding a section reports size 0; the column keeps its width for when it shows again.
    if (logical < 0 || logical >= fColumns.size() || newSize <= 0 || horizontalHeader()->isSectionHidden(logical))
        return;
    // Sized by the user (dragged or fitted by a double click): from now on the width is theirs.
    if (!fSizingColumns) {
        fColumns[logical].Width = newSize;
        fColumns[logical].FitToContent = false;
    }
    // Only a frozen column's width changes the frozen view's geometry.
    if (FrozenColumns().contains(logical))
        SyncFrozen();
    fFooter->update();
}

void TDbGridEh::SetFrozenCols(int count)
{
    // A negative count freezes nothing.
    fFrozenCols = qMax(0, count);
    SyncFrozen();
    fFooter->update();
}

QVector<int> TDbGridEh::FrozenColumns() const
{
    QVector<int> frozen;
    const QHeaderView *h = horizontalHeader();
    // Hidden columns do not count. With count 2 and display order [3,0,1] where 0 is hidden, the
    // result is [3,1]; a count beyond the visible columns freezes them all.
    for (int v = 0; v < h->count() && frozen.size() < fFrozenCols; ++v) {
        const int l = h->logicalIndex(v);
        if (!h->isSectionHidden(l))
            frozen << l;
    }
    return frozen;
}

int TDbGridEh::FrozenWidth() const
{
    int width = 0;
    for (int l : FrozenColumns())
        width += horizontalHeader()->sectionSize(l);
    return width;
}

void TDbGridEh::SyncFrozen()
{
    const QVector<int> frozen = FrozenColumns();
    // With nothing frozen the overlay is hidden and its layout is left as it is.
    if (frozen.isEmpty()) {
        fFrozen->hide();
        return;
    }
    const QHeaderView *h = horizontalHeader();
    QHeaderView *fh = fFrozen->horizontalHeader();
    // The frozen header takes the main header's whole visual order, so its frozen sections sit in
    // the same sequence.
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (fh->visualIndex(l) != v)
            fh->moveSection(fh->visualIndex(l), v);
    }
    // Every section but the frozen ones is hidden in the frozen view, and their sizes are copied
    // from the main header.
    for (int l = 0; l < fh->count(); ++l) {
        const bool show = frozen.contains(l);
        fh->setSectionHidden(l, !show);
        if (show && fh->sectionSize(l) != h->sectionSize(l))
            fh->resizeSection(l, h->sectionSize(l));
    }
    fFrozen->show();
    // The overlay's width is recomputed from the frozen widths.
    PlaceChildren();
}

int TDbGridEh::FooterHeight() const
{
    // One row's height plus 1 pixel for the footer's top line.
    return fFooterRowCount > 0 ? verticalHeader()->defaultSectionSize() + 1 : 0;
}

void TDbGridEh::SetFooterRowCount(int count)
{
    // Counts above 1 become 1 and negative counts 0.
    fFooterRowCount = qBound(0, count, 1);
    fFooter->setVisible(fFooterRowCount > 0);
    // The viewport's bottom margin, where the footer sits, is reserved or released here.
    updateGeometries();
}

void TDbGridEh::SetColumnFooter(int column, TFooterValueType type, const QString &text, Qt::Alignment alignment)
{
    if (column < 0 || column >= fColumns.size())
        return;
    fColumns[column].FooterValueType = type;
    fColumns[column].FooterText = text;
    fColumns[column].FooterAlignment = alignment;
    InvalidateSums();
}

void TDbGridEh::SetSumListActive(bool active)
{
    fSumListActive = active;
    InvalidateSums();
}

void TDbGridEh::InvalidateSums()
{
    fSumsValid = false;
    if (fFooter)
        fFooter->update();
    // Whatever changes the rows or the footer changes what the fitted columns need.
    ScheduleFit();
}

void TDbGridEh::ScheduleFit()
{
    // A fit already queued covers this call as well.
    if (fFitPending)
        return;
    // Without any content-sized column nothing is queued.
    for (const TColumnEh &c : std::as_const(fColumns))
        if (c.FitToContent) {
            // Once after a burst of changes (a load, then the footer's sums), not once for each.
            fFitPending = true;
            // A zero-delay single shot runs once control returns to the event loop, so a load
            // followed by a sum update costs one FitColumns.
            QTimer::singleShot(0, this, &TDbGridEh::FitColumns);
            return;
        }
}

void TDbGridEh::FitColumns()
{
    // Cleared first, so changes made during the fit can queue another one.
    fFitPending = false;
    QHeaderView *h = horizontalHeader();
    bool changed = false;
    for (int i = 0; i < fColumns.size(); ++i) {
        // Hidden columns keep their size until they are shown and fitted again.
        if (!fColumns[i].FitToContent || !fColumns[i].Visible)
            continue;
        const int width = ContentWidth(i);
        if (h->sectionSize(i) == width)
            continue;
        // Guarded like ApplyColumn, so a fitted width never becomes the column's Width.
        fSizingColumns = true;
        h->resizeSection(i, width);
        fSizingColumns = false;
        changed = true;
    }
    if (changed) {
        SyncFrozen();
        fFooter->update();
    }
}

int TDbGridEh::ContentWidth(int column) const
{
    if (column < 0 || column >= fColumns.size())
        return 0;
    const QHeaderView *h = horizontalHeader();
    const QFontMetrics fm(font());
    // The item's text margins as the style lays them out, and some air beside the grid lines.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 10;
    // The title's own width plus 6 is the smallest result before clamping.
    int width = h->sectionSizeHint(column) + 6;
    if (fColumns[column].CheckBox) {
        // A check column is as wide as the indicator plus margins; its values are not measured.
        width = std::max(width, style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + margins);
    } else if (fModel) {
        // At most FitRows rows are measured, and the scan stops once the width reaches
        // MaxFitWidth, so a long list costs no more than a wide one.
        const int rows = std::min(fModel->rowCount(), FitRows);
        for (int r = 0; r < rows && width < MaxFitWidth; ++r)
            width = std::max(width, fm.horizontalAdvance(fModel->data(fModel->index(r, column)).toString()) + margins);
    }
    // The footer cell keeps 3 and 4 pixels free beside its text.
    const QString footer = FooterText(column);
    if (!footer.isEmpty())
        width = std::max(width, fm.horizontalAdvance(footer) + 7 + 10);
    // The result always lies between the header's minimum section size and MaxFitWidth: a
    // 520-pixel value gives 400.
    return std::clamp(width, h->minimumSectionSize(), MaxFitWidth);
}

int TDbGridEh::sizeHintForColumn(int column) const
{
    // A double click on a title's edge fits the column by the same measure as FitToContent.
    return ContentWidth(column);
}

QString TDbGridEh::FooterText(int column) const
{
    if (column < 0 || column >= fColumns.size())
        return {};
    const TColumnEh &c = fColumns[column];
    // Fixed text shows whether or not the sum list is active.
    if (c.FooterValueType == fvtStaticText)
        return c.FooterText;
    // A sum shows nothing while the sum list is off or no data set is attached.
    if (c.FooterValueType != fvtSum || !fSumListActive || !fDataSet)
        return {};
    if (!fSumsValid) {
        // Summed exactly, once per change of the rows, not once per paint.
        fSums = QVector<QString>(fColumns.size());
        for (int i = 0; i < fColumns.size(); ++i) {
            if (fColumns[i].FooterValueType != fvtSum)
                continue;
            const int f = fDataSet->FieldIndex(fColumns[i].FieldName);
            // A sum column whose field the data set lacks shows an empty footer.
            if (f < 0)
                continue;
            fSums[i] = TClientDataSet::FormatValue(QVariant::fromValue(fDataSet->Sum(f)), TFieldType_yq::ftDecimal,
                                                   fDataSet->DisplayFormat(f));
        }
        fSumsValid = true;
    }
    return fSums.value(column);
}

int TDbGridEh::CurrentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

QWidget *TDbGridEh::Footer() const
{
    return fFooter;
}

void TDbGridEh::updateGeometries()
{
    // The footer needs a strip below the rows, inside the scroll bars. The table view sets the
    // viewport margins for its headers each time; the bottom margin and the scroll ranges that
    // depend on it are put right here afterwards. Laying out again re-enters through the
    // viewport's resize, which the flag turns away.
    if (fInGeometry)
        return;
    fInGeometry = true;
    QTableView::updateGeometries();
    const int footer = FooterHeight();
    // At most four passes: each one can add or remove scroll bars and so change the viewport
    // again.
    for (int pass = 0; pass < 4; ++pass) {
        QMargins m = viewportMargins();
        if (m.bottom() != footer) {
            m.setBottom(footer);
            setViewportMargins(m);
        }
        const QRect vg = viewport()->geometry();
        QHeaderView *h = horizontalHeader();
        if (!h->isHidden())
            h->setGeometry(vg.left(), vg.top() - h->height(), vg.width(), h->height());
        horizontalScrollBar()->setPageStep(vg.width());
        // The range is what lies beyond the viewport: columns 900 wide in a 600-wide viewport give
        // 0 to 300.
        horizontalScrollBar()->setRange(0, qMax(0, h->length() - vg.width()));
        verticalScrollBar()->setPageStep(vg.height());
        // With fixed rows the vertical header's length is rows times height: 1000 rows of 24
        // pixels give a length of 24000.
        verticalScrollBar()->setRange(0, qMax(0, verticalHeader()->length() - vg.height()));
        // Scroll bars that came or went change the viewport once more.
        if (viewport()->geometry() == vg)
            break;
    }
    fInGeometry = false;
    // The overlays are placed once the viewport has settled.
    PlaceChildren();
}

void TDbGridEh::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    PlaceChildren();
}

void TDbGridEh::PlaceChildren()
{
    const QRect vg = viewport()->geometry();
    const QHeaderView *h = horizontalHeader();
    // A hidden header gives the frozen view no header strip either.
    const int headerHeight = h->isHidden() ? 0 : h->height();
    // isVisibleTo lets the frozen view be placed before the grid itself is shown.
    if (fFrozen && fFrozen->isVisibleTo(this)) {
        fFrozen->horizontalHeader()->setFixedHeight(headerHeight);
        // The frozen view starts at the header's top and covers the header strip plus the rows, at
        // the frozen columns' total width.
        fFrozen->setGeometry(vg.left(), vg.top() - headerHeight, FrozenWidth(), vg.height() + headerHeight);
    }
    if (fFooter && fFooterRowCount > 0)
        fFooter->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), FooterHeight());
}

void TDbGridEh::keyPressEvent(QKeyEvent *event)
{
    // Enter is taken only when there is a current row; otherwise the table view handles it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && CurrentRow() >= 0) {
        emit RowActivated(CurrentRow());
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDbGridEh::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Frozen columns are always in sight: for them only the rows scroll. A scrolling column must
    // not end up under the frozen ones.
    const int x = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || fFrozenCols == 0)
        return;
    if (FrozenColumns().contains(index.column())) {
        // For a frozen column only the vertical scroll is kept.
        horizontalScrollBar()->setValue(x);
        return;
    }
    const int left = columnViewportPosition(index.column());
    const int frozenWidth = FrozenWidth();
    if (left < frozenWidth)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozenWidth - left));
}

void TDbGridEh::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The cursor is not moved while the view is following it, with no data set, or when it already
    // is on that row.
    if (fFollowingCursor || !fDataSet || !current.isValid() || current.row() == fDataSet->RecNo())
        return;
    // The flag stops the data set's CursorMoved from coming back into FollowCursor.
    fFollowingCursor = true;
    fDataSet->MoveTo(current.row());
    fFollowingCursor = false;
}

void TDbGridEh::FollowCursor(int recNo)
{
    if (fFollowingCursor || !fModel)
        return;
    // A record the model does not have leaves the view as it is.
    if (recNo < 0 || recNo >= fModel->rowCount()) {
        return;
    }
    if (CurrentRow() == recNo)
        return;
    // The current column is kept; without one the leftmost visible column in display order is
    // used, and with no visible column nothing happens.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0) {
        const QVector<int> order = DisplayOrder();
        for (int l : order)
            if (!horizontalHeader()->isSectionHidden(l)) {
                column = l;
                break;
            }
    }
    if (column < 0)
        return;
    fFollowingCursor = true;
    // The whole row is selected and made current, clearing the previous selection.
    selectionModel()->setCurrentIndex(fModel->index(recNo, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    fFollowingCursor = false;
}

TCols_yq TDbGridEh::ShownColumns() const
{
    TCols_yq cols;
    for (int l : DisplayOrder()) {
        const TColumnEh &c = fColumns[l];
        // Hidden columns are not exported.
        if (!c.Visible)
            continue;
        TColInfo_yq info;
        info.DbZdm = c.FieldName;
        // The arrows mark the on-screen sort; they are not part of the column's name.
        info.CxXsm = QString(c.Title).remove(u'↑').remove(u'↓');
        // A fitted column exports the width it has on screen; any other its stored Width.
        info.Lk = c.FitToContent ? horizontalHeader()->sectionSize(l) : c.Width;
        cols.ColInfos.append(info);
    }
    return cols;
}

bool TDbGridEh::SaveToXlsx(const QString &fileName, QString *reason) const
{
    // Without a data set the reason is set when asked for and the export fails.
    if (!fDataSet) {
        if (reason)
            *reason = QStringLiteral("没有数据可以导出");
        return false;
    }
    return ::SaveToXlsx(*fDataSet, ShownColumns(), fileName, reason);
}
