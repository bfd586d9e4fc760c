/*
 * Builds the data sets one report print uses. One holds the listed rows, with field aliases taken
 * from the report's columns. The other is the conditions set, whose start and end date fields
 * display as yyyy-mm-dd.
 */
#include "reports/BaoBiaoDaYin.h"

#include "reports/PrintData.h"

QVector<rpt::DataSet> BaoBiaoDataSets(const TBaoBiaoDaYinInfo &info, const TClientDataSet &rows,
                                      const TDataPacket &conditions)
{
    TCols_yq cols;
    info.columns(cols);
    rpt::DataSet tiaoJian(QStringLiteral("统计条件"), TiaoJianForPrint(conditions, info.groups),
                          TiaoJianAliases(info.groups, info.otherCustomerTexts));
    for (const char *date : {"QiRi", "ZhiRi"})
        tiaoJian.setDisplayFormat(QLatin1String(date), QStringLiteral("yyyy-mm-dd"));
    return {ReportDataSet(info.listName, rows, FieldAliases(cols)), tiaoJian};
}
