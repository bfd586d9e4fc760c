#pragma once
#include "platform/PlatformLayer.h"

#include "reportengine/Template.h"

#include <QGraphicsView>
#include <QImage>
#include <QLineF>
#include <QSet>

class QGraphicsScene;
class TBandItem;
class TElementItem;

// What is selected in the designer: elements (by name, in the order they were picked) or one band,
// or nothing (the page).
struct TDesignSelection
{
    QStringList elements;
    int band = -1;
    bool isEmpty() const { return elements.isEmpty() && band < 0; }
    friend bool operator==(const TDesignSelection &, const TDesignSelection &) = default;
};

// The designer's drawing of a template: the bands as strips one under the other (a title bar,
// then the band's area with a millimetre grid), the elements on them. Elements are selected,
// moved and resized with the mouse (a 1 mm grid and guides to the edges of other elements) or
// the arrow keys; a band's height is dragged at its lower edge; fields are dropped from the data
// tree. Every finished change goes to the designer as a new template (changed()).
class TDesignCanvas : public QGraphicsView
{
    Q_OBJECT
public:
    static constexpr double TitleHeight = 5.0; // mm of a band's title bar
    static constexpr double BandGap = 1.5;
    static inline const QString FieldMime = QStringLiteral("application/x-songhuodan-report-field");

    explicit TDesignCanvas(QWidget *parent = nullptr);
    ~TDesignCanvas() override;

    void setTemplate(const rpt::Template &t, const QString &baseDir);
    const rpt::Template &templ() const { return fT; }
    // The form background as loaded (null when the template has none or it cannot be read).
    const QImage &backgroundImage() const { return fBackground; }
    // Where each band lies on the first page (mm from the paper's top), so the background shows
    // under it as it will lie under the print.
    double bandPageTop(int band) const { return band >= 0 && band < fPageTops.size() ? fPageTops[band] : 0; }

    TDesignSelection selection() const;
    void setSelection(const TDesignSelection &s);

    double zoom() const { return fZoom; }
    void setZoom(double zoom);
    bool snapToGrid() const { return fSnap; }
    void setSnapToGrid(bool on) { fSnap = on; }

    // The band whose area holds the scene point (nearest band area when between bands); -1 when
    // the template has no bands.
    int bandAt(double sceneY) const;
    double bandAreaTop(int band) const { return band >= 0 && band < fAreaTops.size() ? fAreaTops[band] : 0; }
    // Scene position of a point given in band coordinates.
    QPointF toScene(int band, const QPointF &bandPoint) const;

    // Called by the items.
    void elementPressed(TElementItem *item);
    void itemsReleased();
    void bandClicked(int band);
    void bandResized(int band, double height);
    // Where an element moving to `pos` should go: on the grid, or onto a nearby element edge
    // (showing a guide).
    QPointF snapPosition(TElementItem *item, const QPointF &pos);
    QRectF snapRect(TElementItem *item, const QRectF &sceneRect, int handle);
    void clearGuides();

signals:
    void changed(const rpt::Template &t, const QString &what);
    void selectionChangedByUser();
    void fieldDropped(int band, const QPointF &bandPoint, const QString &set, const QString &field);
    void elementDoubleClicked(const QString &name);
    void cursorMoved(int band, const QPointF &bandPoint);

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuild();
    void applyZoom();
    void commitGeometry(const QString &what);
    void nudge(double dx, double dy, double dw, double dh);
    QVector<TElementItem *> elementItems() const;

    QGraphicsScene *fScene;
    rpt::Template fT;
    QString fBaseDir;
    QVector<double> fAreaTops;
    QVector<double> fPageTops;
    QImage fBackground;
    rpt::Background fLoadedBackground;
    QVector<TBandItem *> fBands;
    int fSelectedBand = -1;
    double fZoom = 1.0;
    bool fSnap = true;
    bool fRebuilding = false;
    QVector<QLineF> fGuides;
    QStringList fSelectionOrder; // in the order the user picked them: the first is the anchor
};
