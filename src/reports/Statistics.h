#pragma once

#include "columns/ColInfo.h"
#include "common/Periods.h"
#include "reports/Conditions.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The reconciliations and sales statistics without widgets: what each window shows and prints,
// and the statements it runs.

// The reconciliation list: the select list of the column set, the view, the condition text and the
// sort of the column set (single or multi; nothing when the set has no sort).
QString ReconciliationSql(const TCols_yq &cols, const QString &view, const QString &where);
// The fields summed in the totals row of the note and the line reconciliation.
QStringList ReconciliationSumFields(bool lines);

// The eleven sales statistics.
enum class TStatisticKind {
    MxAnRi, MxAnYue, MxAnNian, MxAnKeHu, MxAnJinSouRen, MxAnSangPin, // detail: note lines
    ZtAnRi, ZtAnYue, ZtAnNian, ZtAnKeHu, ZtAnJinSouRen,              // overall: whole notes
};

struct TStatisticKindInfo
{
    TStatisticKind kind;
    bool detail;                 // sums note lines (shdmxst) rather than notes (shdzbst)
    QString caption;
    QString sName;
    QString templateKind;        // DanJuMuBanName
    TLbzdSetProcedure columns;   // ZbzdSetPro
    TPeriodList periods;
    QString startPeriod;
    bool hideCustomer, hideHandler, hideProduct;
};

const TStatisticKindInfo &StatisticKindInfo(TStatisticKind kind);
QVector<TStatisticKind> AllStatisticKinds();

// The statistic's statement: its select text, the condition text, its group and order text. The
// average price is empty for a group whose quantities add up to zero.
QString StatisticSql(TStatisticKind kind, const QString &where);
// The measures summed in the totals row.
QStringList StatisticSumFields(bool detail);

// One line of the chart and the controls that switch and colour it.
struct TStatisticSeries
{
    QString objectName; // the series
    QString caption;
    QString field;      // the measure column
    QString checkBox;
    QString colorBox;   // also the settings key of its colour
    QString defaultColor;
};
const QVector<TStatisticSeries> &StatisticSeries(bool detail);

// A report print window: what it calls its list, the default column set that names the list's
// fields, and the condition fields it keeps.
struct TReportPrintInfo
{
    QString caption;
    QString listName;           // "主表", or "明细表" for the line reconciliation
    TLbzdSetProcedure columns;
    TConditionGroups groups;
    bool otherCustomerTexts;    // "往来单单位分类" / "往来单位含子类"
    // A statement: its rows print oldest first whatever the window's sort, so the running balance
    // ends at today's receivable.
    bool oldestFirst = false;
};
// The print window of a template kind ("ShdjTjMb", "XsMxtjAnRMb" ...); nothing for other kinds.
const TReportPrintInfo *ReportPrintInfo(const QString &templateKind);
// The thirteen template kinds of reconciliations and statistics.
QStringList ReportTemplateKinds();

// The statement a statistic runs for its conditions. Whole periods come from the running totals
// (data/Totals.h), a period of another length as the sum of whole ones and of a few days of note
// lines, or of a longer one less such days, whichever reads fewer rows; the rows are those of
// StatisticSql to the last decimal. Conditions the totals
// cannot answer (a category, or a name the statistic's totals do not keep) run StatisticSql itself,
// which reads every line of the period: `slow` says so, and the window shows its notice then.
struct TStatisticStatement
{
    QString sql;
    bool slow = false;
};
TStatisticStatement StatisticStatement(TStatisticKind kind, const TConditions &t);
