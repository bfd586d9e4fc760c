#pragma once
#include "platform/PlatformLayer.h"

#include <QColor>
#include <QStringList>
#include <QVector>

#include <optional>

class QWidget;

// The drawing of TDbChart, made by the chart module (platform/charts), which alone links Qt Charts:
// the statistics windows are the only ones with a chart, and Qt Charts with Qt OpenGL, linked,
// cost every start their loading and 1.1 MiB. Series are numbered in the order they were added.
class ChartDrawing
{
public:
    virtual ~ChartDrawing() = default;
    // The widget that draws; TDbChart places it and owns it.
    virtual QWidget *Widget() = 0;
    virtual void SetTitle(const QString &title) = 0;
    virtual void AddSeries(const QString &objectName, const QString &caption, const QColor &color) = 0;
    // Every series is cleared.
    virtual void SetLabels(const QStringList &labels) = 0;
    // One value per label.
    virtual void SetValues(int series, const QVector<std::optional<double>> &values) = 0;
    virtual void SetSeriesColor(int series, const QColor &color) = 0;
    virtual void SetSeriesVisible(int series, bool visible) = 0;
    virtual void SetView3D(bool on) = 0;
};

// The module's one entry, found by this name.
#define SHD_CHART_MODULE_ENTRY "shd_make_line_chart"
using MakeChartDrawing = ChartDrawing *(*)(QWidget *parent);
