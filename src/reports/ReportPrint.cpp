/*
 * Builds the two data sets a report print window hands its template, the list first and the
 * conditions record second. The list rows are put oldest first when the window's info asks for it.
 */
#include "reports/ReportPrint.h"

#include "reports/PrintData.h"

#include <algorithm>

QVector<rpt::DataSet> ReportDataSets(const TReportPrintInfo &info, const TClientDataSet &rows,
                                      const TDataPacket &conditions)
{
    TCols_yq cols;
    info.columns(cols);
    rpt::DataSet tiaoJian(QStringLiteral("统计条件"), ConditionsForPrint(conditions, info.groups),
                          ConditionAliases(info.groups, info.otherCustomerTexts));
    for (const char *date : {"QiRi", "ZhiRi"})
        tiaoJian.setDisplayFormat(QLatin1String(date), QStringLiteral("yyyy-mm-dd"));
    rpt::DataSet list = ReportDataSet(info.listName, rows, FieldAliases(cols));
    if (info.oldestFirst) {
        // A set made from the sorted packet carries no display formats, so each non-empty one is
        // copied by field name from the unsorted set.
        rpt::DataSet sorted(info.listName, OldestFirst(list.packet()), list.aliases());
        for (int f = 0; f < list.fieldCount(); ++f)
            if (!list.displayFormat(f).isEmpty())
                sorted.setDisplayFormat(list.fieldName(f), list.displayFormat(f));
        list = sorted;
    }
    return {list, tiaoJian};
}

TDataPacket OldestFirst(const TDataPacket &rows)
{
    // Business date, then the serial number (the order of entry), then the line's number.
    QVector<int> keys;
    for (const char *name : {"ywrq", "lsh", "xh"})
        if (const int f = rows.FieldIndex(QLatin1String(name)); f >= 0)
            keys << f;
    QVector<QVariantList> sorted = rows.Rows();
    // The sort is stable, so rows equal on every key keep their order, and keys the packet lacks
    // are skipped. A pair that compares neither less nor greater moves on to the next key.
    std::stable_sort(sorted.begin(), sorted.end(), [&keys](const QVariantList &a, const QVariantList &b) {
        for (int f : keys) {
            const QPartialOrdering order = QVariant::compare(a.value(f), b.value(f));
            if (order == QPartialOrdering::Less)
                return true;
            if (order == QPartialOrdering::Greater)
                return false;
        }
        return false;
    });
    return TDataPacket(rows.Fields(), sorted);
}
