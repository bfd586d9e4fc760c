#pragma once
#include "platform/PlatformLayer.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

#include <optional>

class ChartDrawing;

// The line chart of the statistics windows: one line per measure with square point markers and
// no value marks or legend, the labels of the rows along the bottom. "3D" draws each line as a
// ribbon with depth behind it. The drawing comes from the chart module, loaded with the first
// chart; without it the chart says why and keeps its figures.
class TDbChart : public QWidget
{
    Q_OBJECT
public:
    explicit TDbChart(QWidget *parent = nullptr);

    void SetTitle(const QString &title);
    // Adds a line; returns its index.
    int AddSeries(const QString &objectName, const QString &caption, const QColor &color);
    int SeriesCount() const { return int(fSeries.size()); }
    QString SeriesName(int series) const { return fSeries[series].name; }
    QVector<std::optional<double>> Values(int series) const { return fSeries[series].values; }

    // The labels of the points, one per row; every series is cleared.
    void SetLabels(const QStringList &labels);
    QStringList Labels() const { return fLabels; }
    // The values of a series, one per label; an empty value leaves a gap in the line.
    void SetValues(int series, const QVector<std::optional<double>> &values);
    void SetSeriesColor(int series, const QColor &color);
    QColor SeriesColor(int series) const { return fSeries[series].color; }
    void SetSeriesVisible(int series, bool visible);
    bool SeriesVisible(int series) const { return fSeries[series].visible; }

    void SetView3D(bool on);
    bool View3D() const { return f3D; }

    // A small control kept in the chart's top right corner (the "3D" switch).
    void SetCornerWidget(QWidget *widget);

    // Whether the drawing was loaded; otherwise the reason it was not.
    bool Drawn(QString *reason = nullptr) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Line
    {
        QString name;
        QColor color;
        bool visible = true;
        QVector<std::optional<double>> values;
    };

    void PlaceCorner();

    QVector<Line> fSeries;
    QStringList fLabels;
    bool f3D = false;
    QWidget *fCorner = nullptr;
    ChartDrawing *fDrawing = nullptr; // a child widget: deleted with this one
    QString fMissing;
};
