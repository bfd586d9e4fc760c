/*
 * Shows a report template for editing as a graphics scene measured in millimetres. Each band
 * becomes a TBandItem, a title bar above an area, stacked downward; each element becomes a
 * TElementItem placed at its band's area top plus its own offset. Items report presses, releases
 * and band resizes to the canvas. The canvas never edits fT in place: it builds an edited copy and
 * emits changed, and setTemplate rebuilds every item and restores the selection by element names.
 * Selection is either one band index or an ordered list of element names, and fRebuilding stops
 * the canvas's own selection changes from being reported as the user's.
 */
#include "platform/report/DesignCanvas.h"

#include "reportengine/Fill.h"
#include "reportengine/Painter.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr double GuideReach = 1.0; // mm within which an edge snaps to another element's edge

// Rounds to the nearest multiple of step: 12.3 with step 0.5 gives round(24.6) × 0.5 = 12.5.
double snapMm(double v, double step)
{
    return std::round(v / step) * step;
}

// Header and footer kinds of the same level share one colour; the return after the switch covers
// any value outside the listed kinds.
QColor bandColor(rpt::BandKind kind)
{
    switch (kind) {
    case rpt::BandKind::ReportTitle:
    case rpt::BandKind::Summary: return QColor(0xd6, 0xe4, 0xf5);
    case rpt::BandKind::PageHeader:
    case rpt::BandKind::PageFooter: return QColor(0xdd, 0xee, 0xd9);
    case rpt::BandKind::ColumnHeader:
    case rpt::BandKind::ColumnFooter: return QColor(0xf3, 0xe6, 0xcc);
    case rpt::BandKind::Data: return QColor(0xfa, 0xf0, 0xb4);
    case rpt::BandKind::GroupHeader:
    case rpt::BandKind::GroupFooter:
    case rpt::BandKind::DataFooter: return QColor(0xf0, 0xd8, 0xe8);
    case rpt::BandKind::Overlay: return QColor(0xe2, 0xdc, 0xf2);
    }
    return Qt::lightGray;
}

// Builds the title-bar text from the kind and name. Data bands add their data set, or a
// placeholder when none is chosen, and any minimum rows. Group headers add their group condition,
// and any band adds its print condition.
QString bandTitle(const rpt::Band &b)
{
    QString s = rpt::bandKindName(b.kind) + QStringLiteral("：") + b.name;
    if (b.kind == rpt::BandKind::Data) {
        s += QStringLiteral("    数据集：") + (b.dataSet.isEmpty() ? QStringLiteral("（未选）") : b.dataSet);
        if (!b.minRows.isEmpty())
            s += QStringLiteral("    最少行数：") + b.minRows;
    }
    if (b.kind == rpt::BandKind::GroupHeader)
        s += QStringLiteral("    分组条件：") + b.groupBy;
    if (!b.printIf.isEmpty())
        s += QStringLiteral("    打印条件：") + b.printIf;
    return s;
}

} // namespace

// ------------------------------------------------------------------------------------------
// A band: title bar, area with grid, draggable lower edge

class TBandItem : public QGraphicsItem
{
public:
    // Keeps copies of the band and the page. fHeight starts at the band's height and follows a
    // drag of the lower edge until the release reports it. The negative Z value keeps bands
    // beneath the elements, which stay at the default of zero.
    TBandItem(TDesignCanvas *canvas, int index, const rpt::Band &band, const rpt::PageSetup &page)
        : fCanvas(canvas), fIndex(index), fBand(band), fPage(page), fHeight(band.height)
    {
        setZValue(-10);
        setAcceptHoverEvents(true);
    }

    double contentWidth() const { return fPage.size().width() - fPage.left - fPage.right; }
    // Local x = 0 is the left margin and y = 0 is the top of the area, so the area reaches from
    // -left across the whole paper width. The title bar lies at negative y above it.
    QRectF areaRect() const { return QRectF(-fPage.left, 0, fPage.size().width(), fHeight); }
    QRectF titleRect() const
    {
        return QRectF(-fPage.left, -TDesignCanvas::TitleHeight, fPage.size().width(), TDesignCanvas::TitleHeight);
    }
    // The extra millimetre below keeps the dashed lower edge at fHeight inside the box.
    QRectF boundingRect() const override { return titleRect().united(areaRect()).adjusted(0, 0, 0, 1); }
    // Bands are not selectable scene items; this flag only darkens the title bar, and only the
    // canvas sets or clears it.
    void setSelected(bool on)
    {
        fSelected = on;
        update();
    }
    // The slice of the form background that lies under this band on the paper.
    void setBackground(const QImage *image, const QRectF &onPage, double pageTop)
    {
        // Only a pointer is kept, so the image must outlive the item. The rectangle arrives in
        // paper millimetres and is moved into band coordinates: a picture at paper (0, 0), with a
        // 20 mm left margin and a band starting 30 mm down the page, lands at (-20, -30).
        fBackground = image;
        fBackgroundRect = onPage.translated(-fPage.left, -pageTop);
    }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        // Scene units are millimetres, so the level of detail is screen pixels per millimetre.
        const double pxPerMm = option->levelOfDetailFromTransform(p->worldTransform());
        // Title bar
        p->fillRect(titleRect(), fSelected ? bandColor(fBand.kind).darker(115) : bandColor(fBand.kind));
        p->save();
        QFont f(QStringLiteral("WenQuanYi Zen Hei"));
        // Text is drawn in a painter scaled by 0.1, so a 32-pixel font comes out 3.2 mm tall.
        // Every rectangle coordinate is multiplied by 10 to match, and the 15 and 30 leave 1.5 mm
        // of padding on each side.
        f.setPixelSize(std::max(1, int(std::lround(3.2 * 10))));
        p->scale(0.1, 0.1);
        p->setFont(f);
        p->setPen(QColor(0x30, 0x30, 0x30));
        const QRectF t = titleRect();
        p->drawText(QRectF(t.x() * 10 + 15, t.y() * 10, t.width() * 10 - 30, t.height() * 10),
                    Qt::AlignVCenter | Qt::AlignLeft, bandTitle(fBand));
        p->restore();
        // Area: the page, its margins shaded, the grid
        const QRectF area = areaRect();
        p->fillRect(area, Qt::white);
        p->fillRect(QRectF(area.left(), 0, fPage.left, fHeight), QColor(0xf2, 0xf2, 0xf2));
        p->fillRect(QRectF(contentWidth(), 0, fPage.right, fHeight), QColor(0xf2, 0xf2, 0xf2));
        // The picture is clipped to this band's area, so the parts that belong to other bands do
        // not show on the title bar.
        if (fBackground && !fBackground->isNull()) {
            p->save();
            p->setClipRect(area);
            p->setRenderHint(QPainter::SmoothPixmapTransform, true);
            p->drawImage(fBackgroundRect, *fBackground);
            p->restore();
        }
        // The grid thins out as the zoom drops: a dot every 1 mm from 4 px/mm, every 5 mm from 1.5
        // px/mm, and every 10 mm below that. At zoom 1 on a 96 dpi screen, 3.78 px/mm gives 5 mm.
        const double step = pxPerMm >= 4 ? 1 : (pxPerMm >= 1.5 ? 5 : 10);
        QPen dot(QColor(0xc8, 0xc8, 0xc8));
        dot.setCosmetic(true);
        dot.setWidth(1);
        p->setPen(dot);
        QVector<QPointF> points;
        // The small tolerance keeps the last row and column on the edges despite rounding in the
        // repeated additions.
        for (double y = 0; y <= fHeight + 1e-6; y += step)
            for (double x = 0; x <= contentWidth() + 1e-6; x += step)
                points.append(QPointF(x, y));
        p->drawPoints(points.constData(), int(points.size()));
        QPen edge(QColor(0x90, 0x90, 0x90), 0, Qt::DashLine);
        edge.setCosmetic(true);
        p->setPen(edge);
        p->drawLine(QPointF(area.left(), fHeight), QPointF(area.right(), fHeight));
        p->drawLine(QPointF(0, 0), QPointF(0, fHeight));
        p->drawLine(QPointF(contentWidth(), 0), QPointF(contentWidth(), fHeight));
    }

protected:
    bool nearLowerEdge(const QPointF &pos) const
    {
        // The grab zone is 1.2 mm divided by the zoom, so it stays about the same size on screen:
        // 0.6 mm at zoom 2 and 4.8 mm at zoom 0.25.
        const double reach = 1.2 / std::max(0.2, fCanvas->zoom());
        return std::abs(pos.y() - fHeight) <= reach;
    }

    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override
    {
        setCursor(nearLowerEdge(e->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton) {
            e->ignore();
            return;
        }
        // A press near the lower edge starts a resize that mouseMoveEvent follows; a press on the
        // title bar selects the band.
        if (nearLowerEdge(e->pos())) {
            fResizing = true;
            e->accept();
            return;
        }
        if (titleRect().contains(e->pos())) {
            fCanvas->bandClicked(fIndex);
            e->accept();
            return;
        }
        e->ignore(); // the view starts a rubber band
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (!fResizing)
            return;
        prepareGeometryChange();
        // The height follows the pointer's local y, never below 1 mm. It then snaps to half
        // millimetres when grid snapping is on, or is rounded by rpt::roundMm when it is off.
        const double h = std::max(1.0, e->pos().y());
        fHeight = fCanvas->snapToGrid() ? snapMm(h, 0.5) : rpt::roundMm(h);
        update();
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *) override
    {
        if (!fResizing)
            return;
        fResizing = false;
        // Only a real change against the band's stored height is reported; clicking the edge
        // without moving emits nothing.
        if (std::abs(fHeight - fBand.height) > 0.01)
            fCanvas->bandResized(fIndex, fHeight);
    }

private:
    TDesignCanvas *fCanvas;
    int fIndex;
    rpt::Band fBand;
    rpt::PageSetup fPage;
    double fHeight;
    const QImage *fBackground = nullptr;
    QRectF fBackgroundRect;
    bool fResizing = false;
    bool fSelected = false;
};

// ------------------------------------------------------------------------------------------
// An element: drawn as it prints, moved and resized by its handles

class TElementItem : public QGraphicsItem
{
public:
    // The look comes from rpt::designItem. When that gives an image element no picture, the file
    // is loaded directly, with a relative name resolved against baseDir when one is given.
    TElementItem(TDesignCanvas *canvas, int band, const rpt::Element &e, const QString &baseDir)
        : fCanvas(canvas), fBand(band), fElement(e), fW(e.w), fH(e.h)
    {
        setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
        setAcceptHoverEvents(true);
        fLook = rpt::designItem(e);
        if (e.kind == rpt::ElementKind::Image && fLook.image.isNull() && !e.imageFile.isEmpty())
            fLook.image.load(QDir::isAbsolutePath(e.imageFile) || baseDir.isEmpty() ? e.imageFile
                                                                                     : QDir(baseDir).filePath(e.imageFile));
    }

    const rpt::Element &element() const { return fElement; }
    int band() const { return fBand; }
    double w() const { return fW; }
    double h() const { return fH; }
    bool isLine() const { return fElement.kind == rpt::ElementKind::Line; }

    // For a line, fW and fH run from its start to its end, and either may be zero.
    QRectF localRect() const { return QRectF(0, 0, fW, fH); }

    QRectF boundingRect() const override
    {
        // Handles stick out half their size past the rectangle; the extra half millimetre keeps
        // them and wide strokes inside the box.
        const double m = handleSize() + 0.5;
        return localRect().normalized().adjusted(-m, -m, m, m);
    }

    QPainterPath shape() const override
    {
        QPainterPath path;
        // A line is hit on a stroke at least 1.5 mm wide, or four times its frame width, so thin
        // lines can still be clicked. Only its end handles 0 and 4 are added.
        if (isLine()) {
            path.moveTo(0, 0);
            path.lineTo(fW, fH);
            QPainterPathStroker stroker;
            stroker.setWidth(std::max(1.5, fElement.frame.width * 4));
            QPainterPath wide = stroker.createStroke(path);
            if (isSelected())
                for (int i : {0, 4})
                    wide.addRect(handleRect(i));
            return wide;
        }
        path.addRect(localRect());
        // Handles join the shape only while the element is selected, so they can be grabbed where
        // they poke out of the rectangle.
        if (isSelected())
            for (int i = 0; i < 8; ++i)
                path.addRect(handleRect(i));
        return path;
    }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setRenderHint(QPainter::TextAntialiasing, true);
        // A copy of the look takes the live size, so the element is painted at its dragged size
        // before the change is committed.
        rpt::PageItem look = fLook;
        look.rect = localRect();
        if (look.kind == rpt::PageItem::Kind::Line)
            look.line = QLineF(0, 0, fW, fH);
        rpt::paintItem(*p, look);
        p->restore();
        // A text without lines of its own shows its box faintly, so it can be found.
        if (fElement.kind != rpt::ElementKind::Line && !fElement.frame.any()) {
            QPen faint(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DotLine);
            faint.setCosmetic(true);
            p->setPen(faint);
            p->setBrush(Qt::NoBrush);
            p->drawRect(localRect());
        }
        if (isSelected()) {
            QPen sel(QColor(0x1e, 0x6f, 0xd9), 0, Qt::DashLine);
            sel.setCosmetic(true);
            p->setPen(sel);
            p->setBrush(Qt::NoBrush);
            if (!isLine())
                p->drawRect(localRect());
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0x1e, 0x6f, 0xd9));
            for (int i = 0; i < 8; ++i)
                if (!isLine() || i == 0 || i == 4)
                    p->drawRect(handleRect(i));
        }
    }

protected:
    // Example: at zoom 1 this is 6 / (96 / 25.4) ≈ 1.59 mm; at zoom 2 it is about 0.79 mm.
    double handleSize() const
    {
        // About six screen pixels whatever the zoom.
        return 6.0 / (std::max(0.1, fCanvas->zoom()) * 96.0 / 25.4);
    }

    QRectF handleRect(int i) const
    {
        const double s = handleSize();
        // Handles are numbered clockwise from the top-left corner: 0 top-left, 1 top middle, 2
        // top-right, 3 right middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left
        // middle.
        const double xs[] = {0, fW / 2, fW, fW, fW, fW / 2, 0, 0};
        const double ys[] = {0, 0, 0, fH / 2, fH, fH, fH, fH / 2};
        return QRectF(xs[i] - s / 2, ys[i] - s / 2, s, s);
    }

    int handleAt(const QPointF &pos) const
    {
        if (!isSelected())
            return -1;
        for (int i = 0; i < 8; ++i) {
            if (isLine() && i != 0 && i != 4)
                continue;
            // Each handle can be grabbed 0.3 mm beyond its drawn square; where handles overlap on
            // a tiny element, the lowest index wins.
            if (handleRect(i).adjusted(-0.3, -0.3, 0.3, 0.3).contains(pos))
                return i;
        }
        return -1;
    }

    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override
    {
        // Indexed like handleRect: corners get the diagonal cursors and middles the vertical or
        // horizontal ones. A line shows a cross at either end and the move cursor elsewhere.
        static const Qt::CursorShape cursors[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                  Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                  Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        const int h = handleAt(e->pos());
        setCursor(h >= 0 ? (isLine() ? Qt::CrossCursor : cursors[h]) : Qt::SizeAllCursor);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        // Only a left press on a handle starts a resize. The rectangle at the press, in scene
        // coordinates, is the fixed base that every move measures from.
        fHandle = e->button() == Qt::LeftButton ? handleAt(e->pos()) : -1;
        if (fHandle >= 0) {
            fPressRect = QRectF(pos(), QSizeF(fW, fH));
            e->accept();
            return;
        }
        QGraphicsItem::mousePressEvent(e);
        // Other presses select and move the element through the default handling, and the canvas
        // drops any band selection.
        fCanvas->elementPressed(this);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (fHandle < 0) {
            QGraphicsItem::mouseMoveEvent(e);
            return;
        }
        // Each move starts again from the press rectangle, so the resize follows the pointer
        // instead of adding up small steps.
        QRectF r = fPressRect;
        const QPointF at = e->scenePos();
        if (isLine()) {
            // Lines keep to what the file holds: level, upright, or falling to the right.
            QPointF a = fHandle == 0 ? at : r.topLeft();
            QPointF b = fHandle == 4 ? at : r.bottomRight();
            // The rectangle may come out inverted. snapRect normalizes it, so dragging the left
            // edge past the right one flips the element.
            r = QRectF(a, b);
        } else {
            if (fHandle == 0 || fHandle == 6 || fHandle == 7)
                r.setLeft(at.x());
            if (fHandle == 2 || fHandle == 3 || fHandle == 4)
                r.setRight(at.x());
            if (fHandle == 0 || fHandle == 1 || fHandle == 2)
                r.setTop(at.y());
            if (fHandle == 4 || fHandle == 5 || fHandle == 6)
                r.setBottom(at.y());
        }
        r = fCanvas->snapRect(this, r, fHandle);
        prepareGeometryChange();
        // Without this flag, setPos would go through itemChange, which snaps positions during a
        // drag and would shift the edge meant to stay fixed.
        fResizingNow = true;
        setPos(r.topLeft());
        fResizingNow = false;
        fW = std::max(0.0, r.width());
        fH = std::max(0.0, r.height());
        // Lines may collapse to zero width or height; other elements keep at least 1 mm each way.
        if (!isLine()) {
            fW = std::max(fW, 1.0);
            fH = std::max(fH, 1.0);
        }
        update();
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override
    {
        // The default release runs only for moves. After either a move or a resize, the canvas
        // queues a commit of every item's geometry.
        if (fHandle < 0)
            QGraphicsItem::mouseReleaseEvent(e);
        fHandle = -1;
        fCanvas->itemsReleased();
    }

    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *) override
    {
        // The canvas receives the element's name rather than the item, since the next rebuild
        // replaces every item.
        emit fCanvas->elementDoubleClicked(fElement.name);
    }

    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
    {
        // Positions snap only while some item holds the mouse. setPos from rebuild, and from a
        // handle resize (which sets fResizingNow), passes through unchanged.
        if (change == ItemPositionChange && !fResizingNow && scene() && scene()->mouseGrabberItem())
            return fCanvas->snapPosition(this, value.toPointF());
        if (change == ItemSelectedHasChanged)
            prepareGeometryChange(); // handles grow the bounding box
        return QGraphicsItem::itemChange(change, value);
    }

private:
    TDesignCanvas *fCanvas;
    int fBand;
    rpt::Element fElement;
    rpt::PageItem fLook;
    double fW, fH;
    int fHandle = -1;
    QRectF fPressRect;
    bool fResizingNow = false;
};

// ------------------------------------------------------------------------------------------
// The canvas

TDesignCanvas::TDesignCanvas(QWidget *parent) : QGraphicsView(parent), fScene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("DesignCanvas"));
    setScene(fScene);
    setDragMode(QGraphicsView::RubberBandDrag);
    // Rubber-band selection hits items by their shape, so it catches a line only where its stroke
    // is crossed.
    setRubberBandSelectionMode(Qt::IntersectsItemShape);
    setAcceptDrops(true);
    // Mouse tracking lets mouseMoveEvent report the cursor position with no button held.
    setMouseTracking(true);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Full viewport updates repaint the guides drawn in the foreground wherever they were.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Keeps fSelectionOrder in the order the user picked. Names no longer selected drop out and
    // newly selected ones go to the end: selecting A, then B, gives [A, B], and deselecting A
    // leaves [B]. This bookkeeping runs even during rebuilds; only the notification is held back.
    connect(fScene, &QGraphicsScene::selectionChanged, this, [this] {
        QStringList now;
        for (TElementItem *e : elementItems())
            if (e->isSelected())
                now.append(e->element().name);
        fSelectionOrder.removeIf([&](const QString &n) { return !now.contains(n); });
        for (const QString &n : now)
            if (!fSelectionOrder.contains(n))
                fSelectionOrder.append(n);
        if (fRebuilding)
            return;
        // Selecting any element ends a band selection.
        if (!fScene->selectedItems().isEmpty() && fSelectedBand >= 0) {
            fBands.value(fSelectedBand)->setSelected(false);
            fSelectedBand = -1;
        }
        emit selectionChangedByUser();
    });
    // Applies the starting zoom so that the scene's millimetres show at screen size.
    applyZoom();
}

TDesignCanvas::~TDesignCanvas()
{
    // The scene goes with the widget's children, after this object's members: its items must not
    // report their selection to a half-destroyed canvas.
    disconnect(fScene, nullptr, this, nullptr);
    delete fScene;
}

void TDesignCanvas::setTemplate(const rpt::Template &t, const QString &baseDir)
{
    // The selection is read before rebuild, which discards every item and with it their selected
    // state.
    const TDesignSelection keep = selection();
    fT = t;
    // Every edit comes through here: the picture is read again only when it changed.
    if (!(t.background == fLoadedBackground) || fBaseDir != baseDir) {
        fLoadedBackground = t.background;
        fBackground = rpt::backgroundImage(t.background, baseDir);
    }
    fBaseDir = baseDir;
    rebuild();
    setSelection(keep);
}

// Ascending stacking order lists the element items, which all share Z 0, in the order rebuild
// added them: band by band, in template order.
QVector<TElementItem *> TDesignCanvas::elementItems() const
{
    QVector<TElementItem *> out;
    for (QGraphicsItem *i : fScene->items(Qt::AscendingOrder))
        if (auto *e = dynamic_cast<TElementItem *>(i))
            out.append(e);
    return out;
}

void TDesignCanvas::rebuild()
{
    fRebuilding = true;
    // Clearing the scene deletes every item, so the band pointers are dropped straight after.
    fScene->clear();
    fBands.clear();
    fAreaTops.clear();
    // The first area starts one title height down, so the first title bar sits at scene y 0.
    double y = TitleHeight;
    fPageTops.clear();
    // Bands in the order they fill the first page; page footers sit at the bottom, overlays on top.
    double footers = 0, onPage = fT.page.top;
    for (const rpt::Band &band : fT.bands)
        if (band.kind == rpt::BandKind::PageFooter)
            footers += band.height;
    // Footers stack upward from the bottom margin: on a 297 mm page with a 10 mm bottom margin and
    // 20 mm of footers in all, the first footer starts at 267 mm.
    double footerTop = fT.page.size().height() - fT.page.bottom - footers;
    for (const rpt::Band &band : fT.bands) {
        if (band.kind == rpt::BandKind::PageFooter) {
            fPageTops.append(footerTop);
            footerTop += band.height;
        } else if (band.kind == rpt::BandKind::Overlay) {
            fPageTops.append(fT.page.top);
        } else {
            // Other bands follow one another from the top margin: a 15 mm page header at 10 mm
            // puts the next band at 25 mm.
            fPageTops.append(onPage);
            onPage += band.height;
        }
    }
    // The background's place is given in paper millimetres and is the same for every band; each
    // band shifts it by its own page top.
    const QRectF backgroundOnPage = rpt::backgroundRect(fT.background, fT.page.size());
    for (int b = 0; b < fT.bands.size(); ++b) {
        const rpt::Band &band = fT.bands[b];
        auto *bandItem = new TBandItem(this, b, band, fT.page);
        bandItem->setBackground(&fBackground, backgroundOnPage, fPageTops[b]);
        bandItem->setPos(0, y);
        fScene->addItem(bandItem);
        fBands.append(bandItem);
        fAreaTops.append(y);
        for (const rpt::Element &e : band.elements) {
            auto *item = new TElementItem(this, b, e, fBaseDir);
            // Element x is measured from the left margin and y from the top of its band's area.
            item->setPos(e.x, y + e.y);
            // On a form, what the form itself carries is shown faint: it will not be printed.
            if (fT.form && !rpt::printsOnForm(e))
                item->setOpacity(0.35);
            fScene->addItem(item);
        }
        // The next area starts below this one, after the gap and the next band's title bar.
        y += band.height + BandGap + TitleHeight;
    }
    const QSizeF page = fT.page.size();
    // The scene allows six millimetres of room on either side of the paper and at least 40 mm of
    // height for an empty template.
    fScene->setSceneRect(QRectF(-fT.page.left - 6, -2, page.width() + 12, std::max(y + 10, 40.0)));
    // Band selection is cleared here; setTemplate restores it through setSelection.
    fSelectedBand = -1;
    fRebuilding = false;
}

TDesignSelection TDesignCanvas::selection() const
{
    TDesignSelection s;
    s.band = fSelectedBand;
    s.elements = fSelectionOrder;
    return s;
}

void TDesignCanvas::setSelection(const TDesignSelection &s)
{
    fRebuilding = true;
    fScene->clearSelection();
    for (TBandItem *b : fBands)
        b->setSelected(false);
    // A band is selected only when no element is and the index is in range; otherwise
    // fSelectedBand is -1.
    fSelectedBand = s.elements.isEmpty() && s.band >= 0 && s.band < fBands.size() ? s.band : -1;
    if (fSelectedBand >= 0)
        fBands[fSelectedBand]->setSelected(true);
    // Selecting items here runs the selectionChanged handler, which refills fSelectionOrder in
    // scene order; the assignment below puts back the order in which they were picked.
    for (TElementItem *e : elementItems())
        if (s.elements.contains(e->element().name))
            e->setSelected(true);
    // Names that no longer exist drop out; the order stays as it was picked.
    fSelectionOrder = s.elements;
    fSelectionOrder.removeIf([&](const QString &n) { return !fT.findElement(n); });
    fRebuilding = false;
}

void TDesignCanvas::setZoom(double zoom)
{
    // Zoom is kept between a quarter and six times actual size.
    fZoom = std::clamp(zoom, 0.25, 6.0);
    applyZoom();
}

void TDesignCanvas::applyZoom()
{
    resetTransform();
    // Scene millimetres become screen pixels: zoom 1.5 at 96 dpi is 1.5 × 96 / 25.4 ≈ 5.67 pixels
    // per millimetre.
    const double s = fZoom * logicalDpiX() / 25.4;
    scale(s, s);
    fScene->update();
}

// Returns the band whose area is nearest, with distance 0 inside it, so points on title bars and
// gaps still map to a band. The result is -1 only when there are no bands.
int TDesignCanvas::bandAt(double sceneY) const
{
    if (fAreaTops.isEmpty())
        return -1;
    int best = 0;
    double bestDistance = 1e9;
    for (int b = 0; b < fAreaTops.size(); ++b) {
        const double top = fAreaTops[b], bottom = top + fT.bands[b].height;
        // Example: with areas at 10–40 and 50–80, y = 44 is 4 from the first and 6 from the
        // second, so it maps to band 0. A tie goes to the earlier band because the test is strict.
        const double d = sceneY < top ? top - sceneY : (sceneY > bottom ? sceneY - bottom : 0);
        if (d < bestDistance) {
            bestDistance = d;
            best = b;
        }
    }
    return best;
}

QPointF TDesignCanvas::toScene(int band, const QPointF &bandPoint) const
{
    return QPointF(bandPoint.x(), bandAreaTop(band) + bandPoint.y());
}

void TDesignCanvas::elementPressed(TElementItem *)
{
    // Pressing an element ends a band selection; the element's own selection change is reported by
    // the selectionChanged handler.
    if (fSelectedBand >= 0) {
        fBands[fSelectedBand]->setSelected(false);
        fSelectedBand = -1;
        emit selectionChangedByUser();
    }
}

void TDesignCanvas::bandClicked(int band)
{
    // Clearing the element selection under fRebuilding keeps the handler from emitting, so the
    // click reports a single change after the band is marked.
    fRebuilding = true;
    fScene->clearSelection();
    fRebuilding = false;
    for (TBandItem *b : fBands)
        b->setSelected(false);
    fSelectedBand = band;
    fBands[band]->setSelected(true);
    emit selectionChangedByUser();
}

void TDesignCanvas::bandResized(int band, double height)
{
    // The new height goes into a copy; fT itself is left for setTemplate to replace.
    rpt::Template t = fT;
    t.bands[band].height = rpt::roundMm(height);
    // After the item's own mouse handling: the change rebuilds every item.
    QMetaObject::invokeMethod(this, [this, t] { emit changed(t, QStringLiteral("调整带高")); }, Qt::QueuedConnection);
}

void TDesignCanvas::clearGuides()
{
    if (!fGuides.isEmpty()) {
        fGuides.clear();
        viewport()->update();
    }
}

// Called for each proposed position during a drag. The band is chosen from the proposed top, and y
// is worked out in that band's area coordinates.
QPointF TDesignCanvas::snapPosition(TElementItem *item, const QPointF &pos)
{
    const int band = bandAt(pos.y());
    const double top = bandAreaTop(band);
    double x = pos.x(), y = pos.y() - top;
    fGuides.clear();
    // One element dragged alone lines up with the edges of the others in its band.
    bool snappedX = false, snappedY = false;
    // Several selected elements move together, so for them edge snapping and guides are skipped
    // and only the grid applies.
    if (fScene->selectedItems().size() <= 1) {
        const double w = item->w(), h = item->h();
        // The best distances start at GuideReach, so only edges within 1 mm snap, and the nearest
        // of all candidates wins.
        double bestX = GuideReach, bestY = GuideReach;
        for (TElementItem *other : elementItems()) {
            if (other == item || other->band() != band)
                continue;
            const double ox = other->pos().x(), oy = other->pos().y() - top;
            for (double edge : {ox, ox + other->w()}) {
                for (double mine : {0.0, w}) {
                    // Both of this element's edges are tried against both of the other's. With x =
                    // 20.6, w = 10 and another element starting at 31, the right edge is 0.4 away,
                    // so x becomes 21.
                    const double d = std::abs(x + mine - edge);
                    if (d < bestX) {
                        bestX = d;
                        x = edge - mine;
                        snappedX = true;
                    }
                }
            }
            for (double edge : {oy, oy + other->h()}) {
                for (double mine : {0.0, h}) {
                    const double d = std::abs(y + mine - edge);
                    if (d < bestY) {
                        bestY = d;
                        y = edge - mine;
                        snappedY = true;
                    }
                }
            }
        }
        const double areaH = band >= 0 ? fT.bands[band].height : 0;
        // A guide is drawn for every other element in the band that shares a snapped edge,
        // reaching 2 mm beyond the area above and below.
        if (snappedX)
            for (double edge : {x, x + w})
                for (TElementItem *other : elementItems())
                    if (other != item && other->band() == band
                        && (std::abs(other->pos().x() - edge) < 0.01 || std::abs(other->pos().x() + other->w() - edge) < 0.01))
                        fGuides.append(QLineF(edge, top - 2, edge, top + areaH + 2));
        // Horizontal guides span the whole paper width, margins included.
        if (snappedY)
            for (double edge : {y, y + h})
                for (TElementItem *other : elementItems())
                    if (other != item && other->band() == band
                        && (std::abs(other->pos().y() - top - edge) < 0.01
                            || std::abs(other->pos().y() - top + other->h() - edge) < 0.01))
                        fGuides.append(QLineF(-fT.page.left, top + edge, fT.page.size().width(), top + edge));
    }
    // Grid snapping to whole millimetres applies only on an axis that did not snap to an edge.
    if (fSnap) {
        if (!snappedX)
            x = snapMm(x, 1.0);
        if (!snappedY)
            y = snapMm(y, 1.0);
    }
    viewport()->update();
    // The result is rounded and turned back into scene coordinates.
    return QPointF(rpt::roundMm(x), top + rpt::roundMm(y));
}

QRectF TDesignCanvas::snapRect(TElementItem *item, const QRectF &sceneRect, int)
{
    // The band is taken from the item's current top; the handle index is not used.
    const int band = bandAt(item->pos().y());
    const double top = bandAreaTop(band);
    auto sx = [&](double v) { return fSnap ? snapMm(v, 1.0) : rpt::roundMm(v); };
    // Each edge snaps on its own: x to whole millimetres, y to whole millimetres from the area
    // top, or each is only rounded when grid snapping is off. normalized() then rights an inverted
    // rectangle.
    auto sy = [&](double v) { return top + (fSnap ? snapMm(v - top, 1.0) : rpt::roundMm(v - top)); };
    return QRectF(QPointF(sx(sceneRect.left()), sy(sceneRect.top())), QPointF(sx(sceneRect.right()), sy(sceneRect.bottom())))
        .normalized();
}

void TDesignCanvas::itemsReleased()
{
    clearGuides();
    // After the item's own mouse handling: the change rebuilds every item.
    QMetaObject::invokeMethod(this, [this] { commitGeometry(QStringLiteral("移动或调整大小")); }, Qt::QueuedConnection);
}

// Reads every item back into a copy of the template. The band comes from the item's top through
// bandAt, and position and size are rounded. Nothing is emitted when no value differs from the
// template.
void TDesignCanvas::commitGeometry(const QString &what)
{
    rpt::Template t = fT;
    bool any = false;
    // Elements keep their order; one moved into another band goes to its end.
    QVector<QVector<rpt::Element>> bands(t.bands.size());
    QVector<std::pair<int, rpt::Element>> moved;
    for (TElementItem *item : elementItems()) {
        rpt::Element e = item->element();
        // The band is decided from the item's top alone, so an element whose top is dragged nearer
        // another area changes band even if most of it still lies in the old one.
        const int band = bandAt(item->pos().y());
        const double x = rpt::roundMm(item->pos().x());
        const double y = rpt::roundMm(item->pos().y() - bandAreaTop(band));
        const double w = rpt::roundMm(item->w()), h = rpt::roundMm(item->h());
        if (band != item->band() || x != e.x || y != e.y || w != e.w || h != e.h)
            any = true;
        e.x = x;
        e.y = y;
        e.w = w;
        e.h = h;
        if (band == item->band())
            bands[band].append(e);
        else
            moved.append({band, e});
    }
    if (!any)
        return;
    // Items come in drawing order, which is the template's order within each band.
    for (int b = 0; b < t.bands.size(); ++b)
        t.bands[b].elements = bands[b];
    for (const auto &[band, e] : moved)
        t.bands[band].elements.append(e);
    emit changed(t, what);
}

// Works on the template, not the items. Each selected element shifts by dx, dy and grows by dw,
// dh, all rounded. y stays at 0 or above, and width and height keep at least 1 mm, or 0 for lines;
// x has no limit.
void TDesignCanvas::nudge(double dx, double dy, double dw, double dh)
{
    const TDesignSelection s = selection();
    if (s.elements.isEmpty())
        return;
    rpt::Template t = fT;
    for (rpt::Band &b : t.bands) {
        for (rpt::Element &e : b.elements) {
            if (!s.elements.contains(e.name))
                continue;
            e.x = rpt::roundMm(e.x + dx);
            e.y = rpt::roundMm(std::max(0.0, e.y + dy));
            e.w = rpt::roundMm(std::max(e.kind == rpt::ElementKind::Line ? 0.0 : 1.0, e.w + dw));
            e.h = rpt::roundMm(std::max(e.kind == rpt::ElementKind::Line ? 0.0 : 1.0, e.h + dh));
        }
    }
    // The undo label says resize when any size changed, and move otherwise.
    emit changed(t, dw != 0 || dh != 0 ? QStringLiteral("调整大小") : QStringLiteral("移动"));
}

void TDesignCanvas::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys nudge the selection by 1 mm, or 0.1 mm with Ctrl. With Shift they change width
    // and height instead, with right and down making it larger.
    const bool fine = event->modifiers() & Qt::ControlModifier;
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    const double step = fine ? 0.1 : 1.0;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    // Every other key keeps the view's default handling.
    default:
        QGraphicsView::keyPressEvent(event);
        return;
    }
    if (resize)
        nudge(0, 0, dx, dy);
    else
        nudge(dx, dy, 0, 0);
}

void TDesignCanvas::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Each wheel step multiplies the zoom by 1.1 or divides it by 1.1: 1.0 becomes 1.1, then
        // 1.21, up to the cap of 6.0.
        setZoom(fZoom * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void TDesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    // Guides are cleared after any release in the view, including the end of a rubber-band
    // selection.
    QGraphicsView::mouseReleaseEvent(event);
    clearGuides();
}

void TDesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    QGraphicsView::mouseMoveEvent(event);
    // Reports the nearest band and the cursor's position in that band's area coordinates.
    const QPointF p = mapToScene(event->position().toPoint());
    const int band = bandAt(p.y());
    if (band >= 0)
        emit cursorMoved(band, QPointF(p.x(), p.y() - bandAreaTop(band)));
}

void TDesignCanvas::drawBackground(QPainter *painter, const QRectF &rect)
{
    // Gray fill behind and between the band items.
    painter->fillRect(rect, QColor(0xa0, 0xa0, 0xa0));
}

void TDesignCanvas::drawForeground(QPainter *painter, const QRectF &)
{
    if (fGuides.isEmpty())
        return;
    // A cosmetic pen of width 0 keeps guides one pixel wide at any zoom.
    QPen pen(QColor(0xe0, 0x30, 0x80), 0, Qt::DashLine);
    pen.setCosmetic(true);
    painter->setPen(pen);
    for (const QLineF &l : fGuides)
        painter->drawLine(l);
}

void TDesignCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags carrying FieldMime are accepted; all others get the view's default handling.
    if (event->mimeData()->hasFormat(FieldMime))
        event->acceptProposedAction();
    else
        QGraphicsView::dragEnterEvent(event);
}

void TDesignCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(FieldMime))
        event->acceptProposedAction();
    else
        QGraphicsView::dragMoveEvent(event);
}

void TDesignCanvas::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(FieldMime)) {
        QGraphicsView::dropEvent(event);
        return;
    }
    // The payload is UTF-8 text of exactly two lines, passed on as the last two arguments of
    // fieldDropped; a payload of any other shape is dropped without a signal.
    const QStringList parts = QString::fromUtf8(event->mimeData()->data(FieldMime)).split(u'\n');
    if (parts.size() != 2)
        return;
    const QPointF p = mapToScene(event->position().toPoint());
    const int band = bandAt(p.y());
    // band is negative only when the template has no bands, and the drop is then refused.
    if (band < 0)
        return;
    event->acceptProposedAction();
    emit fieldDropped(band, QPointF(p.x(), p.y() - bandAreaTop(band)), parts[0], parts[1]);
}
