#pragma once

#include <QPointF>
#include <QString>

// Where a printer puts its print against where it should: a shift in millimetres (right and down
// positive) that every page printed on it with templates of one kind takes, so the data of a
// pre-printed form lands in the form's boxes. Kept per printer and template kind in the account
// set's settings file.

inline constexpr double MaxPrintOffset = 30; // mm either way

// An offset brought into range and to the 0.1 mm it is kept with.
QPointF BoundedPrintOffset(QPointF offset);

// The stored offset; (0, 0) when none is stored or the stored text cannot be read.
QPointF ReadPrintOffset(const QString &iniFile, const QString &printer, const QString &kind);
// Stores an offset (bounded first); false when the file cannot be written.
bool WritePrintOffset(const QString &iniFile, const QString &printer, const QString &kind, QPointF offset);
