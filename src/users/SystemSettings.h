#pragma once

#include "data/YqClasses.h"

#include <QString>
#include <QStringList>

class TDm1;

// The system settings row (table xtsz): how it is written. No widgets here.

// "delete from xtsz" and the insert of the one row: the table never holds more than one.
QStringList XtszSaveSqls(const TXtszInfo &info);

// Writes the settings in one transaction and queues message 1138 with the stored row, which the
// broadcast loads into XtszInfo before every window re-applies its number formats. False with
// ReStr when nothing was written.
bool SaveXtsz(TDm1 &dm, const TXtszInfo &info, QString &ReStr);
