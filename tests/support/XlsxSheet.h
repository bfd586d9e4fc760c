#pragma once

#include <QMap>
#include <QString>

// A written workbook read back for checking: an .xlsx is a zip of XML parts.

struct Cell
{
    QString type;   // "s" shared string, "b" boolean, "" number
    QString value;  // the text, or the number as written
    QString format; // the number format of its style, "" for General
};

// The cells of the first sheet by reference ("A1"), shared strings resolved.
QMap<QString, Cell> ReadSheet(const QString &xlsx);
