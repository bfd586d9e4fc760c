/*
 * Offers the fixed table of named colours in a combo box, each item showing a 14-pixel swatch and
 * a caption, with the colour's name as its item data. Callers store and set the name, and the
 * colour is looked up again from the same table, so ColorOfName and the box always agree.
 */
#include "platform/ColorBox.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct NamedColor
{
    const char *name;
    const char16_t *caption;
    QRgb rgb;
};

const NamedColor Colors[] = {
    {"clBlack", u"黑色", 0x000000},   {"clMaroon", u"栗色", 0x800000}, {"clGreen", u"绿色", 0x008000},
    {"clOlive", u"橄榄色", 0x808000}, {"clNavy", u"藏青", 0x000080},   {"clPurple", u"紫色", 0x800080},
    {"clTeal", u"青色", 0x008080},    {"clGray", u"灰色", 0x808080},   {"clSilver", u"银色", 0xC0C0C0},
    {"clRed", u"红色", 0xFF0000},     {"clLime", u"亮绿", 0x00FF00},   {"clYellow", u"黄色", 0xFFFF00},
    {"clBlue", u"蓝色", 0x0000FF},    {"clFuchsia", u"紫红", 0xFF00FF}, {"clAqua", u"浅绿蓝", 0x00FFFF},
    {"clWhite", u"白色", 0xFFFFFF},
};

QPixmap Swatch(QColor c)
{
    QPixmap p(14, 14);
    p.fill(c);
    QPainter painter(&p);
    painter.setPen(Qt::darkGray);
    // The outline ends at 13 because a one-pixel pen on the 14-pixel pixmap then covers its last
    // row and column.
    painter.drawRect(0, 0, 13, 13);
    return p;
}

} // namespace

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    for (const NamedColor &c : Colors)
        addItem(QIcon(Swatch(QColor(c.rgb))), QString::fromUtf16(c.caption), QString::fromLatin1(c.name));
    // Every index change, whether from the user or from SetColorName, reads the colour again by
    // name and emits it.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit ColorChanged(Color()); });
}

QString TColorBox::ColorName() const
{
    return currentData().toString();
}

QColor TColorBox::Color() const
{
    return ColorOfName(ColorName());
}

bool TColorBox::SetColorName(const QString &name)
{
    const int i = findData(name, Qt::UserRole, Qt::MatchFixedString); // names compare without case
    if (i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}

QColor TColorBox::ColorOfName(const QString &name)
{
    for (const NamedColor &c : Colors)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QColor(c.rgb);
    return {};
}
