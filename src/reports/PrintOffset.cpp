/*
 * Keeps a print offset per printer and template kind in the PrintOffset section of an ini file, as
 * the text "x,y" with one decimal each. Both reading and writing pass through bounded, so a
 * returned or stored offset lies within ±MaxPrintOffset on a 0.1 mm step. Unreadable text gives
 * (0, 0).
 */
#include "reports/PrintOffset.h"

#include "common/Common.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

#include <cmath>

namespace {

const QString Section = QStringLiteral("PrintOffset");

// A printer's name may hold anything, '=' and ']' included, which a settings key cannot.
QString keyOf(const QString &printer, const QString &kind)
{
    // A printer "HP=2" with the kind "A" gives the key "A.HP%3D2".
    return kind + u'.' + QString::fromLatin1(QUrl::toPercentEncoding(printer));
}

double bounded(double v)
{
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, -MaxPrintOffset, MaxPrintOffset);
    // Rounds to 0.1 mm: 12.34 gives 123.4, which rounds to 123, giving 12.3. For -0.04 the
    // rounding gives -0, which is returned as 0.
    const double r = std::round(v * 10) / 10;
    return r == 0 ? 0.0 : r; // no "-0"
}

} // namespace

QPointF BoundedPrintOffset(QPointF offset)
{
    return {bounded(offset.x()), bounded(offset.y())};
}

QPointF ReadPrintOffset(const QString &iniFile, const QString &printer, const QString &kind)
{
    const QStringList parts = ReadIniStr(keyOf(printer, kind), Section, iniFile, QString()).split(u',');
    if (parts.size() != 2)
        return {};
    bool okX = false, okY = false;
    const double x = parts[0].trimmed().toDouble(&okX);
    const double y = parts[1].trimmed().toDouble(&okY);
    if (!okX || !okY)
        return {};
    return BoundedPrintOffset({x, y});
}

bool WritePrintOffset(const QString &iniFile, const QString &printer, const QString &kind, QPointF offset)
{
    const QPointF b = BoundedPrintOffset(offset);
    return WriteIniStr(keyOf(printer, kind), Section,
                       QString::number(b.x(), 'f', 1) + u',' + QString::number(b.y(), 'f', 1), iniFile);
}
