/*
 * Builds a one-page calibration report by making a template in code and filling it with empty
 * data. The template is a zero-margin custom paper with one overlay band. The band holds
 * millimetre ticks along the top and left edges, numbers every 10 mm, a ringed cross at
 * CalibrationCross and help text. correctedOffset turns the user's measurement of the printed
 * cross into a new printer offset.
 */
#include "reportengine/Calibration.h"

#include "reportengine/Fill.h"

namespace rpt {

namespace {

// A zero w gives a vertical line and a zero h a horizontal one, as the ticks use them; width is
// the stroke in mm.
Element line(const QString &name, double x, double y, double w, double h, double width = 0.15)
{
    Element e;
    e.kind = ElementKind::Line;
    e.name = name;
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    e.frame.width = width;
    return e;
}

// Zero padding puts the text right at its box, so the rulers' numbers sit where they are placed.
Element text(const QString &name, const QString &content, double x, double y, double w, double h, double size,
             HAlign align = HAlign::Left)
{
    Element e;
    e.name = name;
    e.text = content;
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    e.font.size = size;
    e.hAlign = align;
    e.padding = 0;
    return e;
}

} // namespace

Document calibrationDocument(QSizeF paper)
{
    Template t;
    t.title = QStringLiteral("打印校准页");
    t.page.paper = Paper::Custom;
    t.page.width = paper.width();
    t.page.height = paper.height();
    // Zero margins make band coordinates the paper's own millimetres.
    t.page.left = t.page.top = t.page.right = t.page.bottom = 0;
    Band b;
    b.kind = BandKind::Overlay;
    b.name = QStringLiteral("Calibration");
    b.height = paper.height();
    b.canGrow = false;
    int n = 0;
    // Numbers every name, e.g. TopTick1, TopTick2, so each element's name is distinct.
    auto add = [&](Element e) {
        e.name += QString::number(++n);
        b.elements.append(e);
    };
    // Ticks hang from the top edge and stand out from the left edge: 2 mm, 3.5 mm at 5, 5 mm at 10.
    auto tick = [](int mm) { return mm % 10 == 0 ? 5.0 : mm % 5 == 0 ? 3.5 : 2.0; };
    // Ticks run from 1 mm to below the paper's edge: a 210 mm width gets ticks 1 to 209. Each
    // tenth has a 10 mm label box centred on it, starting 5.2 mm down, just below the 5 mm tick.
    for (int x = 1; x < paper.width(); ++x) {
        add(line(QStringLiteral("TopTick"), x, 0, 0, tick(x)));
        if (x % 10 == 0)
            add(text(QStringLiteral("TopMark"), QString::number(x), x - 5, 5.2, 10, 3, 6, HAlign::Center));
    }
    for (int y = 1; y < paper.height(); ++y) {
        add(line(QStringLiteral("LeftTick"), 0, y, tick(y), 0));
        // The label starts 5.5 mm in, past the longest tick, and 1.5 mm up, so its 3 mm box is
        // centred on the tick.
        if (y % 10 == 0)
            add(text(QStringLiteral("LeftMark"), QString::number(y), 5.5, y - 1.5, 8, 3, 6));
    }
    // The cross, with a ring round it so its centre is easy to find.
    const QPointF c = CalibrationCross;
    add(line(QStringLiteral("CrossH"), c.x() - 6, c.y(), 12, 0, 0.2));
    add(line(QStringLiteral("CrossV"), c.x(), c.y() - 6, 0, 12, 0.2));
    Element ring;
    ring.kind = ElementKind::Rect;
    ring.name = QStringLiteral("Ring");
    ring.x = c.x() - 3;
    ring.y = c.y() - 3;
    ring.w = ring.h = 6;
    ring.frame = Frame{true, true, true, true, 0.15};
    add(ring);
    // The text column starts 10 mm right of the cross and ends 10 mm short of the right edge, but
    // is never under 40 mm: paper 210 mm wide gives left 30 and width 170.
    const double left = c.x() + 10, width = std::max(40.0, paper.width() - left - 10);
    add(text(QStringLiteral("Title"), QStringLiteral("打印校准页"), left, c.y() - 4, width, 7, 14));
    add(text(QStringLiteral("Help"),
             QStringLiteral("十字的中心应在距纸张左边 %1 mm、距纸张上边 %2 mm 处。请用直尺量出十字中心到纸张左边和上边的实际距离，"
                            "填入“打印偏移”窗口，按“按实测计算”，程序会算出这台打印机的偏移。")
                 .arg(c.x())
                 .arg(c.y()),
             left, c.y() + 4, width, 16, 9));
    // last() is the help element just added; wrapping and top alignment let its long text run down
    // its 16 mm box.
    Element &help = b.elements.last();
    help.wordWrap = true;
    help.vAlign = VAlign::Top;
    add(text(QStringLiteral("Paper"),
             QStringLiteral("纸张：%1 × %2 mm").arg(paper.width()).arg(paper.height()), left, c.y() + 21, width, 5, 9));
    t.bands.append(b);
    Document doc;
    // The template reads no fields, so empty data is enough to lay out its fixed elements.
    fillReport(t, ReportData(), doc);
    return doc;
}

QPointF correctedOffset(QPointF printedWith, QPointF measured)
{
    // Printed with offset (0, 0) and the cross measured at (21.5, 19), the new offset is (-1.5,
    // 1): 1.5 mm further left and 1 mm further down.
    return printedWith + (CalibrationCross - measured);
}

} // namespace rpt
