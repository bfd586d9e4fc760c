/*
 * Shows a document's pages as a vertical stack of white page images on a grey viewport, with
 * scrolling, zoom and keyboard paging. Page geometry comes from the document's page size in
 * millimetres, the logical DPI and the zoom. pageSize and pageTop feed the scroll ranges, painting
 * and current-page detection alike. Rendered pages sit in a small least-recently-used cache, which
 * any change of offset, zoom or document empties. Painting reports the current page through
 * currentPageChanged whenever it changes.
 */
#include "platform/report/ReportPreview.h"

#include "reportengine/Painter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Gap = 16;        // between pages and around them
// Upper bound on the number of rendered page images kept at once.
constexpr int CachedPages = 8;

} // namespace

TReportPreview::TReportPreview(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("frxprvw1"));
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void TReportPreview::setOffset(QPointF offset)
{
    if (offset == fOffset)
        return;
    fOffset = offset;
    // The offset shifts page content inside each image, so every cached image is stale.
    fCache.clear();
    fCacheOrder.clear();
    viewport()->update();
}

void TReportPreview::setDocument(std::shared_ptr<const rpt::Document> doc)
{
    fDoc = std::move(doc);
    fCache.clear();
    fCacheOrder.clear();
    // The next paint then reports its current page again, even if it matches the one emitted
    // below.
    fLastReportedPage = -1;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit currentPageChanged(pageCount() ? 0 : -1, pageCount());
}

void TReportPreview::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.1, 5.0);
    if (std::abs(zoom - fZoom) < 1e-9)
        return;
    // Keep the same place of the same page at the top of the view.
    const int page = currentPage();
    // Fraction of the page scrolled past its top: a 1000 px page has its top at 1032 for page 1,
    // so a value of 1282 gives 0.25; at twice the zoom this becomes 2032 + 500.
    const double within = page >= 0 ? double(verticalScrollBar()->value() - pageTop(page)) / pageSize().height() : 0;
    fZoom = zoom;
    fCache.clear();
    fCacheOrder.clear();
    updateScrollBars();
    if (page >= 0)
        verticalScrollBar()->setValue(pageTop(page) + int(within * pageSize().height()));
    viewport()->update();
    emit zoomChanged(fZoom);
}

QSize TReportPreview::pageSize() const
{
    if (!fDoc)
        return {};
    // Logical DPI over 25.4 mm per inch, times zoom: at 96 dpi and zoom 1, a 210 mm width gives
    // 794 px.
    const double pxPerMm = logicalDpiX() / 25.4 * fZoom;
    return QSize(qRound(fDoc->pageSize.width() * pxPerMm), qRound(fDoc->pageSize.height() * pxPerMm));
}

int TReportPreview::pageTop(int page) const
{
    return Gap + page * (pageSize().height() + Gap);
}

int TReportPreview::currentPage() const
{
    if (!fDoc || fDoc->pages.isEmpty())
        return -1;
    const int step = pageSize().height() + Gap;
    // Adding a third of a step makes a page current once its top is within that distance below the
    // view's top: with a step of 1016 and a value of 700, page 1 (top at 1032) is current.
    const int y = verticalScrollBar()->value() + step / 3;
    return std::clamp(step > 0 ? (y - Gap) / step : 0, 0, pageCount() - 1);
}

void TReportPreview::showPage(int page)
{
    if (!fDoc || fDoc->pages.isEmpty())
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    // Leaves half a gap of grey above the page.
    verticalScrollBar()->setValue(pageTop(page) - Gap / 2);
}

void TReportPreview::updateScrollBars()
{
    const QSize page = pageSize();
    const int totalH = fDoc ? Gap + pageCount() * (page.height() + Gap) : 0;
    const int totalW = fDoc ? page.width() + 2 * Gap : 0;
    const QSize view = viewport()->size();
    // The maximum stays at 0 when the content fits in the view.
    verticalScrollBar()->setRange(0, std::max(0, totalH - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setRange(0, std::max(0, totalW - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
}

const QImage &TReportPreview::pageImage(int page)
{
    auto it = fCache.find(page);
    if (it != fCache.end()) {
        // Moving the page to the end marks it as most recently used.
        fCacheOrder.removeOne(page);
        fCacheOrder.append(page);
        return it.value();
    }
    // The image is made in device pixels and tagged with the ratio, so it stays sharp on high-DPI
    // screens yet paints at logical size.
    const qreal ratio = devicePixelRatioF();
    const QSize size = pageSize() * ratio;
    QImage img(size, QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        rpt::setMillimetres(p, logicalDpiX() * fZoom);
        rpt::paintBackground(p, *fDoc);
        // The background is painted before this translation, so the offset moves only the page
        // content.
        p.translate(fOffset);
        rpt::paintPage(p, fDoc->pages[page]);
    }
    // The oldest entries are evicted first, so the cache never holds more than CachedPages images.
    while (fCacheOrder.size() >= CachedPages)
        fCache.remove(fCacheOrder.takeFirst());
    fCacheOrder.append(page);
    return fCache.insert(page, img).value();
}

void TReportPreview::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(0x80, 0x80, 0x80));
    if (!fDoc)
        return;
    const QSize page = pageSize();
    // Centres the page when the viewport is wider than it, otherwise keeps a Gap margin, then
    // applies the horizontal scroll.
    const int x0 = std::max(Gap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const int step = page.height() + Gap;
    // The first page that can reach the view; max(1, step) guards the division when the page size
    // is empty.
    const int first = std::max(0, (top - Gap) / std::max(1, step));
    for (int i = first; i < pageCount() && pageTop(i) < bottom; ++i) {
        const QRect r(x0, pageTop(i) - top, page.width(), page.height());
        // A dark rectangle offset by 3 px acts as the page's shadow.
        p.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
        p.drawImage(r.topLeft(), pageImage(i));
    }
    const int now = currentPage();
    // Painting happens often, so the signal is emitted only when the page actually changes.
    if (now != fLastReportedPage) {
        fLastReportedPage = now;
        emit currentPageChanged(now, pageCount());
    }
}

void TReportPreview::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Pages are placed from the scroll bar values in paintEvent, so a repaint is all scrolling needs.
void TReportPreview::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TReportPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // showPage clamps its argument, so paging past either end stays on the first or last page.
    case Qt::Key_PageDown: showPage(currentPage() + 1); return;
    case Qt::Key_PageUp: showPage(currentPage() - 1); return;
    case Qt::Key_Home:
        // Only Ctrl+Home and Ctrl+End jump pages; without Ctrl the key goes to the base class.
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TReportPreview::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Only the wheel's direction counts: each event zooms 10% in or out, within the limits
        // setZoom clamps to.
        setZoom(fZoom * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
