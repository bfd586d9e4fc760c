#pragma once

#include "columns/ColInfo.h"
#include "data/YqClasses.h"
#include "reportengine/DataSet.h"

#include <optional>

class TClientDataSet;

// What the print windows give their templates: the script functions ("沐禾函数"), field aliases
// taken from the default column sets, and data sets made from the windows' in-memory data sets.

inline const QString FunctionCategory = QStringLiteral("沐禾函数");

// f数字转大写金额 and f单个整数转中文数, registered by every print window.
void AddBaseFunctions(rpt::Functions &functions);
// f细项记录数 and f最少打印行, registered by a document print window that has lines.
void AddDocumentFunctions(rpt::Functions &functions);
// The answer of f数字转大写金额 or f单个整数转中文数 by upper-cased name; nothing for any other name.
std::optional<rpt::Value> BaseFunctionResult(const QString &upperName, const QVector<rpt::Value> &args);

// "FIELD=标题" for every column of the set that is not always hidden.
QStringList FieldAliases(const TCols_yq &cols);

// The data set a template reads, with the data set's display formats.
rpt::DataSet ReportDataSet(const QString &name, const TClientDataSet &cds, const QStringList &aliases);

// The "系统设置" fields with their widths, aliases and the values of the settings record.
QStringList XiTonSeZhiAliases();
TDataPacket XiTonSeZhiPacket(const TXtszInfo &settings);
