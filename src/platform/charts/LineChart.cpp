/*
 * Draws the statistics line chart with Qt Charts. Each measure is a Line holding its raw optional
 * values, and Rebuild turns those into one QLineSeries per gap-free run plus, in 3D, one
 * QAreaSeries ribbon per run. The setters store their state in fSeries, fLabels and f3D, then call
 * Rebuild, Restyle, LabelAxis or RescaleAxes as each needs. The bottom axis puts one row at each
 * integer x. RescaleAxes has to run after any change of values, because the ribbon heights depend
 * on the Y range. Series are addressed by the index in the order AddSeries appended them.
 */
#include "platform/ChartDrawing.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Upper bound on the number of x-axis labels, however wide the plot is.
constexpr int MaxLabels = 14;
// RescaleAxes also widens the X range by this much in 3D, so the last ribbon is not cut off.
constexpr double DepthX = 0.25; // in rows

QImage SquareMarker(const QColor &c)
{
    // The 9 by 9 image matches setMarkerSize(9) in Rebuild. drawRect(0, 0, 8, 8) with a one-pixel
    // pen outlines the outermost pixels in a darker shade.
    QImage img(9, 9, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    QPainter p(&img);
    p.setPen(c.darker(160));
    p.drawRect(0, 0, 8, 8);
    return img;
}


// The line chart of the statistics windows: one line per measure with square point markers and
// no value marks or legend, the labels of the rows along the bottom. "3D" draws each line as a
// ribbon with depth behind it.
class LineChart : public QChartView, public ChartDrawing
{
public:
    explicit LineChart(QWidget *parent);

    QWidget *Widget() override { return this; }
    void SetTitle(const QString &title) override;
    void AddSeries(const QString &objectName, const QString &caption, const QColor &color) override;
    void SetLabels(const QStringList &labels) override;
    void SetValues(int series, const QVector<std::optional<double>> &values) override;
    void SetSeriesColor(int series, const QColor &color) override;
    void SetSeriesVisible(int series, bool visible) override;
    void SetView3D(bool on) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The values are what each Line really holds; parts and depths are recreated from them by
    // every Rebuild.
    struct Line
    {
        QString name;
        QString caption;
        QVector<QLineSeries *> parts;  // a gap splits the line into parts
        QVector<QAreaSeries *> depths; // the ribbons of "3D", one per part
        QColor color;
        bool visible = true;
        QVector<std::optional<double>> values;
    };

    void Rebuild(int series);
    void Restyle(int series);
    void RescaleAxes();
    void LabelAxis();
    double DepthY() const;

    // The position in this vector is the series number that the setters take.
    QVector<Line> fSeries;
    QStringList fLabels;
    QCategoryAxis *fAxisX;
    QValueAxis *fAxisY;
    bool f3D = false;
};

} // namespace

LineChart::LineChart(QWidget *parent) : QChartView(parent)
{
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    QFont f = chart->titleFont();
    f.setPointSize(f.pointSize() + 2);
    f.setBold(true);
    chart->setTitleFont(f);
    fAxisX = new QCategoryAxis(chart);
    fAxisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    fAxisX->setGridLineVisible(false);
    fAxisY = new QValueAxis(chart);
    fAxisY->setLabelFormat(QStringLiteral("%.10g"));
    chart->addAxis(fAxisX, Qt::AlignBottom);
    chart->addAxis(fAxisY, Qt::AlignLeft);
    // The view made a chart of its own and only lets go of it when given another: free it.
    QChart *first = this->chart();
    setChart(chart);
    delete first;
    setRenderHint(QPainter::Antialiasing);
    // The axis labels move when the depth is switched or the scale changes; repainting only the
    // items' new places left pieces of the old labels on the screen.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Gives the empty chart a range of -0.5..0.5 across and 0..1 up before any data arrives.
    RescaleAxes();
}

void LineChart::SetTitle(const QString &title)
{
    chart()->setTitle(title);
}

void LineChart::AddSeries(const QString &objectName, const QString &caption, const QColor &color)
{
    Line l;
    l.name = objectName;
    l.caption = caption;
    l.color = color;
    fSeries.append(l);
    // A new series has no values yet, so Rebuild gives it one empty part that carries its name.
    Rebuild(int(fSeries.size()) - 1);
}

void LineChart::SetLabels(const QStringList &labels)
{
    fLabels = labels;
    for (int i = 0; i < fSeries.size(); ++i) {
        // The old values belong to the old rows, so every series is emptied and must be filled
        // again through SetValues.
        fSeries[i].values.clear();
        Rebuild(i);
    }
    LabelAxis();
    RescaleAxes();
}

void LineChart::SetValues(int series, const QVector<std::optional<double>> &values)
{
    fSeries[series].values = values;
    // Values are padded with gaps or cut to the label count: 3 values with 5 labels plot rows 0-2
    // and leave rows 3-4 empty.
    fSeries[series].values.resize(fLabels.size());
    Rebuild(series);
    RescaleAxes();
}

void LineChart::SetSeriesColor(int series, const QColor &color)
{
    fSeries[series].color = color;
    Restyle(series);
}

void LineChart::SetSeriesVisible(int series, bool visible)
{
    fSeries[series].visible = visible;
    Restyle(series);
    // Hidden series do not count toward the Y range, so hiding one can change the scale.
    RescaleAxes();
}

void LineChart::SetView3D(bool on)
{
    // Returning early skips rebuilding every series when nothing changes.
    if (f3D == on)
        return;
    f3D = on;
    // A shaded back wall goes with the depth.
    if (on) {
        QLinearGradient wall(0, 0, 0, 1);
        wall.setCoordinateMode(QGradient::ObjectMode);
        wall.setColorAt(0, QColor(0xf4, 0xf6, 0xfa));
        wall.setColorAt(1, QColor(0xdc, 0xe1, 0xea));
        chart()->setPlotAreaBackgroundBrush(wall);
    }
    // The wall brush is set when 3D is switched on and then kept; switching off only hides the
    // plot-area background.
    chart()->setPlotAreaBackgroundVisible(on);
    // Ribbons exist only in 3D, so every series is rebuilt to add or drop them.
    for (int i = 0; i < fSeries.size(); ++i)
        Rebuild(i);
    RescaleAxes();
}

void LineChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    // How many labels fit depends on the width, so the labels are worked out again.
    LabelAxis();
}

double LineChart::DepthY() const
{
    // Ribbons rise 4% of the current Y span: an axis of 0..50 gives 2. The value is read from the
    // axis, so it changes after RescaleAxes.
    return (fAxisY->max() - fAxisY->min()) * 0.04;
}

void LineChart::Rebuild(int series)
{
    Line &l = fSeries[series];
    // Old series are taken off the chart and freed. Each area's upper and lower series were
    // parented to it, so deleting the area frees them too.
    for (QLineSeries *p : std::as_const(l.parts)) {
        chart()->removeSeries(p);
        delete p;
    }
    for (QAreaSeries *d : std::as_const(l.depths)) {
        chart()->removeSeries(d);
        delete d;
    }
    l.parts.clear();
    l.depths.clear();

    // One part per run of values without a gap.
    QVector<QVector<QPointF>> runs(1);
    // Example: values [1, -, -, 3, 4, -]. The first gap opens a new run and the second adds
    // nothing, giving runs [(0,1)] and [(3,3),(4,4)] plus a trailing empty one.
    for (int x = 0; x < l.values.size(); ++x) {
        if (l.values[x])
            runs.last().append(QPointF(x, *l.values[x]));
        else if (!runs.last().isEmpty())
            runs.append(QVector<QPointF>());
    }
    // The empty run left by a final gap is dropped. With no values at all, the single empty run
    // stays, so the line keeps one part carrying l.name.
    if (runs.size() > 1 && runs.last().isEmpty())
        runs.removeLast();
    for (const QVector<QPointF> &run : std::as_const(runs)) {
        if (f3D && !run.isEmpty()) {
            auto *upper = new QLineSeries;
            auto *lower = new QLineSeries;
            for (const QPointF &pt : run) {
                // The lower edge follows the line, and the upper edge is the same points shifted
                // right by DepthX and up by DepthY. This DepthY uses the axis as it stands;
                // RescaleAxes recomputes the upper edge afterwards.
                upper->append(pt.x() + DepthX, pt.y() + DepthY());
                lower->append(pt);
            }
            // A single point still gets a little block of depth.
            if (run.size() == 1) {
                // A second point 0.05 to the right gives the area some width.
                upper->append(run[0].x() + DepthX + 0.05, run[0].y() + DepthY());
                lower->append(run[0].x() + 0.05, run[0].y());
            }
            auto *area = new QAreaSeries(upper, lower);
            upper->setParent(area);
            lower->setParent(area);
            chart()->addSeries(area);
            area->attachAxis(fAxisX);
            area->attachAxis(fAxisY);
            l.depths.append(area);
        }
        auto *part = new QLineSeries;
        // Only the first part carries the series' object name; later parts get the "_part" suffix.
        part->setObjectName(l.parts.isEmpty() ? l.name : l.name + QStringLiteral("_part"));
        part->setName(l.caption);
        part->setPointsVisible(true);
        part->setPointLabelsVisible(false);
        part->setMarkerSize(9);
        part->append(run);
        chart()->addSeries(part);
        part->attachAxis(fAxisX);
        part->attachAxis(fAxisY);
        l.parts.append(part);
    }
    // New series pick up the line's colour and visibility here.
    Restyle(series);
}

void LineChart::Restyle(int series)
{
    const Line &l = fSeries[series];
    // One marker image is built per call and set on every part.
    const QImage marker = SquareMarker(l.color);
    for (QLineSeries *p : l.parts) {
        QPen pen(l.color);
        pen.setWidthF(2);
        p->setPen(pen);
        p->setLightMarker(marker);
        p->setVisible(l.visible);
    }
    for (QAreaSeries *d : l.depths) {
        QColor fill = l.color;
        // Alpha 110 of 255 lets the line and grid show through the ribbon.
        fill.setAlpha(110);
        d->setBrush(fill);
        d->setPen(QPen(l.color.darker(130), 1));
        d->setVisible(l.visible);
    }
}

void LineChart::LabelAxis()
{
    // All categories are removed and added again on each call.
    for (const QString &label : fAxisX->categoriesLabels())
        fAxisX->remove(label);
    const int n = int(fLabels.size());
    // As many labels as fit side by side; the others are left out evenly.
    const QFontMetrics fm(fAxisX->labelsFont());
    int widest = 1;
    for (const QString &label : std::as_const(fLabels))
        widest = std::max(widest, fm.horizontalAdvance(label) + 16);
    // Before layout the plot area width is 0, so 85% of the widget width stands in for it.
    const double room = chart()->plotArea().width() > 0 ? chart()->plotArea().width() : width() * 0.85;
    const int fit = std::clamp(int(room / widest), 1, MaxLabels);
    // Example: 30 labels, 600 px of room and the widest label at 80 give fit 7 and step ceil(30/7)
    // = 5, so labels go at rows 0, 5, … 25.
    const int step = std::max(1, int(std::ceil(double(n) / fit)));
    QStringList used;
    for (int i = 0; i < n; i += step) {
        QString label = fLabels[i];
        // Labels of a category axis must differ.
        while (used.contains(label))
            label += u' ';
        used.append(label);
        fAxisX->append(label, i);
    }
    // The first category begins at -0.5, the same as the range start, so row 0's label sits on
    // value 0.
    fAxisX->setStartValue(-0.5);
}

void LineChart::RescaleAxes()
{
    const int n = int(fLabels.size());
    // Example: 5 labels give -0.5..4.5, or 4.75 in 3D; with no labels the axis is still one row
    // wide.
    fAxisX->setRange(-0.5, std::max(n, 1) - 0.5 + (f3D ? DepthX : 0));
    double lo = 0, hi = 0;
    bool any = false;
    for (const Line &l : std::as_const(fSeries)) {
        if (!l.visible)
            continue;
        for (const auto &v : l.values) {
            if (!v)
                continue;
            // The first value is paired with 0, so the axis always includes zero: values 3 and 7
            // give 0..7, while -2 and 5 give -2..5.
            lo = any ? std::min(lo, *v) : std::min(0.0, *v);
            hi = any ? std::max(hi, *v) : std::max(0.0, *v);
            any = true;
        }
    }
    // Because zero is always included, hi equals lo only when every visible value is 0 or there
    // are none; the axis then becomes 0..1.
    if (!any || hi == lo)
        hi = lo + 1;
    // In 3D there is 5% headroom for the ribbons: 0..7 becomes 0..7.35 before applyNiceNumbers
    // widens it to round numbers.
    fAxisY->setRange(lo, hi + (f3D ? (hi - lo) * 0.05 : 0));
    fAxisY->applyNiceNumbers();
    // The ribbons' height follows the scale.
    for (const Line &l : std::as_const(fSeries)) {
        for (QAreaSeries *d : l.depths) {
            QVector<QPointF> pts;
            // The upper edges are rebuilt from the lower ones with the new DepthY, including the
            // extra point of a single-point ribbon.
            for (const QPointF &p : d->lowerSeries()->points())
                pts.append(QPointF(p.x() + DepthX, p.y() + DepthY()));
            d->upperSeries()->replace(pts);
        }
    }
}

// Factory exported with C linkage. It returns the chart through its ChartDrawing interface, with
// the widget reachable through Widget() and parented to parent.
extern "C" Q_DECL_EXPORT ChartDrawing *shd_make_line_chart(QWidget *parent)
{
    return new LineChart(parent);
}
