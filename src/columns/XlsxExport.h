#pragma once

#include <QString>

class TClientDataSet;
class TCols_yq;

// Spreadsheet export of a data set: the lists' "保存Excel" and the reports' exports.

// The filter and extension of spreadsheet exports.
inline const char *const kExcelFilter = "Excel文件(*.xlsx)|*.xlsx";
inline const char *const kExcelSuffix = "xlsx";

// Writes the data set's rows to an Office Open XML workbook: one column per shown column of the
// set (lxsXianShi, lxsBiXian) in the set's order, titled with its caption and about as wide as on
// screen; numbers and dates keep the data set's display formats, empty values leave their cell
// empty. An existing file is replaced only once the new one is complete. False with the reason.
bool SaveToXlsx(const TClientDataSet &dataSet, const TCols_yq &cols, const QString &fileName,
                QString *reason = nullptr);

// The export command: with rows, asks for a file (extension forced to .xlsx), asks before
// replacing one, and writes it. Failures are shown and logged under errorNumber. True when a
// file was written. `name` is the file name offered (without extension), saying what is exported.
bool ExportToExcel(const TClientDataSet *dataSet, const TCols_yq &cols, qint64 errorNumber,
                   const QString &name = {});
