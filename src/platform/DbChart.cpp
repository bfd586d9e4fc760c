/*
 * Keeps a line chart's labels and series, with their values, colours and visibility, in TDbChart
 * itself and passes each change on to a ChartDrawing made by a separately loaded chart module.
 * ChartModule looks for the module once per process and caches either the factory or the reason it
 * failed. Without the module the widget shows a label giving that reason, and every setter still
 * records its figures. A corner widget is kept at the top right across resizes.
 */
#include "platform/DbChart.h"

#include "platform/ChartDrawing.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QVBoxLayout>

namespace {

// The chart module in modules/ beside the program, or in the build's program folder for the
// tests and benchmarks that run from folders of their own. Null, with the reason, when it cannot
// be loaded.
MakeChartDrawing ChartModule(QString *reason)
{
    static QString why;
    // The lambda runs only once, on first use, so a module that is missing at that moment stays
    // missing for the rest of the run, and why is filled in only then.
    static const MakeChartDrawing make = [] {
        const QString name = QStringLiteral("modules/libshd_charts.so");
        QStringList places{QCoreApplication::applicationDirPath() + u'/' + name};
#ifdef SHD_BUILD_PROGRAM_DIR
        places.append(QStringLiteral(SHD_BUILD_PROGRAM_DIR "/") + name);
#endif
        // The first place where the file exists decides the outcome: if its entry cannot be
        // resolved, the search stops with the loader's error instead of trying the next place.
        for (const QString &place : std::as_const(places)) {
            if (!QFileInfo::exists(place))
                continue;
            QLibrary module(place);
            if (auto entry = reinterpret_cast<MakeChartDrawing>(module.resolve(SHD_CHART_MODULE_ENTRY)))
                return entry; // the module stays loaded: QLibrary does not unload on destruction
            why = module.errorString();
            return MakeChartDrawing();
        }
        why = QStringLiteral("找不到 %1").arg(name);
        return MakeChartDrawing();
    }();
    if (!make && reason)
        *reason = why;
    return make;
}

} // namespace

TDbChart::TDbChart(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (MakeChartDrawing make = ChartModule(&fMissing)) {
        fDrawing = make(this);
        layout->addWidget(fDrawing->Widget());
    } else {
        auto *label = new QLabel(QStringLiteral("无法显示图表：") + fMissing, this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
}

bool TDbChart::Drawn(QString *reason) const
{
    if (!fDrawing && reason)
        *reason = fMissing;
    return fDrawing;
}

void TDbChart::SetTitle(const QString &title)
{
    if (fDrawing)
        fDrawing->SetTitle(title);
}

int TDbChart::AddSeries(const QString &objectName, const QString &caption, const QColor &color)
{
    fSeries.append({objectName, color, true, {}});
    if (fDrawing)
        fDrawing->AddSeries(objectName, caption, color);
    return int(fSeries.size()) - 1;
}

void TDbChart::SetLabels(const QStringList &labels)
{
    fLabels = labels;
    for (Line &l : fSeries)
        l.values.clear();
    if (fDrawing)
        fDrawing->SetLabels(labels);
}

void TDbChart::SetValues(int series, const QVector<std::optional<double>> &values)
{
    fSeries[series].values = values;
    // The values are padded with empty entries or cut to the number of labels, so three labels
    // with two values leave a gap at the third point.
    fSeries[series].values.resize(fLabels.size());
    if (fDrawing)
        fDrawing->SetValues(series, fSeries[series].values);
}

void TDbChart::SetSeriesColor(int series, const QColor &color)
{
    fSeries[series].color = color;
    if (fDrawing)
        fDrawing->SetSeriesColor(series, color);
}

void TDbChart::SetSeriesVisible(int series, bool visible)
{
    fSeries[series].visible = visible;
    if (fDrawing)
        fDrawing->SetSeriesVisible(series, visible);
}

void TDbChart::SetView3D(bool on)
{
    if (f3D == on)
        return;
    f3D = on;
    if (fDrawing)
        fDrawing->SetView3D(on);
}

void TDbChart::SetCornerWidget(QWidget *widget)
{
    fCorner = widget;
    widget->setParent(this);
    widget->adjustSize();
    PlaceCorner();
}

void TDbChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceCorner();
}

void TDbChart::PlaceCorner()
{
    if (!fCorner)
        return;
    fCorner->raise();
    // The widget sits 8 pixels from the right edge and 6 from the top, raised above the drawing
    // that was added to the layout earlier.
    fCorner->move(width() - fCorner->width() - 8, 6);
}
