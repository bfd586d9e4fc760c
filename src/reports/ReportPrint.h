#pragma once

#include "reports/Statistics.h"
#include "reportengine/DataSet.h"

class TClientDataSet;

// The data sets a report print window gives its template: the rows of the list or statistic under
// the window's list name, with the aliases of its default column set and the data set's display
// formats, and "统计条件" with the window's condition groups.
QVector<rpt::DataSet> ReportDataSets(const TReportPrintInfo &info, const TClientDataSet &rows,
                                      const TDataPacket &conditions);

// The rows by business date, oldest first (then by entry, then by line), for statements.
TDataPacket OldestFirst(const TDataPacket &rows);
