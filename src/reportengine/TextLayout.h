#pragma once

#include "reportengine/PageModel.h"
#include "reportengine/Template.h"

#include <QFont>

namespace rpt {

// Fonts are laid out and drawn at a size in hundredths of a millimetre: large enough that hinting
// plays no part, so a text breaks into the same lines on screen, paper and PDF.
constexpr double UnitsPerMm = 100.0;

// The family itself when it is installed, else the CJK font that ships with the program.
QString installedFamily(const QString &family);
// The font at its size in layout units (pixel size = points in hundredths of a millimetre).
QFont layoutFont(const Font &font);

struct TextBlock
{
    QVector<TextLine> lines; // x from the left of the given width, baseline from the block's top
    double height = 0;
    double lineHeight = 0;
};

// Breaks the text at its line feeds and, with wrap, wherever a line is wider than `width` (between
// words, and between CJK characters as Chinese text breaks). Lines are placed by the alignment.
TextBlock layoutText(const QString &text, const Font &font, double width, bool wrap, HAlign align);

} // namespace rpt
