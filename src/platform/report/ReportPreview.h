#pragma once
#include "platform/PlatformLayer.h"

#include "reportengine/PageModel.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPointF>

#include <memory>

// Shows a filled report's pages one under the other at a zoom factor (0.1 to 5; 1 is the paper's
// real size on screen). Only the pages in view are drawn, each kept for a while once drawn.
// Page Up / Page Down / Home / End move by pages, Ctrl with the wheel zooms.
class TReportPreview : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TReportPreview(QWidget *parent = nullptr);

    void setDocument(std::shared_ptr<const rpt::Document> doc);
    void clear() { setDocument(nullptr); }
    const rpt::Document *document() const { return fDoc.get(); }
    int pageCount() const { return fDoc ? int(fDoc->pages.size()) : 0; }

    // Shows the pages moved as a printer's offset moves them (mm); the form background stays
    // where the form is.
    QPointF offset() const { return fOffset; }
    void setOffset(QPointF offset);

    double zoom() const { return fZoom; }
    void setZoom(double zoom);
    // The page at the top of the view (0-based), and scrolling one to the top.
    int currentPage() const;
    void showPage(int page);

signals:
    void currentPageChanged(int page, int count);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize pageSize() const; // one page at the zoom, in pixels
    int pageTop(int page) const;
    void updateScrollBars();
    const QImage &pageImage(int page);

    std::shared_ptr<const rpt::Document> fDoc;
    double fZoom = 1.0;
    QPointF fOffset;
    QHash<int, QImage> fCache;
    QList<int> fCacheOrder; // oldest first
    int fLastReportedPage = -1;
};
