#include "ColumnDefs.h"
#include "ScriptedUi.h"
#include "XlsxSheet.h"

#include "columns/ColInfo.h"
#include "columns/XlsxExport.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using T = TFieldType_yq;

// A statistic in miniature, without any grid: its column set decides what the workbook holds.
class XlsxExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cols.ColInfos = {Col("KHMC", "客户名称", sjlxWb),      Col("ID", "编号", sjlxWb, lxsBiYin),
                         Col("JE", "金额", sjlxXs, lxsBiXian, 2), Col("SL", "数量", sjlxZs, lxsYinCang),
                         Col("RQ", "日期", sjlxRq),             Col("NOSUCH", "不在数据里", sjlxWb)};
        cds.LoadFromPacket(TDataPacket(
            {{"ID", T::ftString}, {"KHMC", T::ftString}, {"JE", T::ftDecimal}, {"SL", T::ftInteger}, {"RQ", T::ftDate}},
            {{"1", "甲", QVariant::fromValue(*Decimal::parse(QStringLiteral("1234.5"))), 3LL, QDate(2011, 2, 27)},
             {"2", "乙", QVariant(), 4LL, QVariant()}}));
        cols.FormatCds(cds);
    }
    QTemporaryDir dir;
    TCols_yq cols;
    TClientDataSet cds;
};

TEST_F(XlsxExport, TheShownColumnsOfTheSetInItsOrder)
{
    const QString file = dir.filePath(QStringLiteral("统计.xlsx"));
    QString reason;
    ASSERT_TRUE(SaveToXlsx(cds, cols, file, &reason)) << reason.toStdString();
    const QMap<QString, Cell> cells = ReadSheet(file);
    QStringList got;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        got << it.key() + u'=' + it->value + u'|' + it->format;
    // Hidden and always-hidden columns stay out, as does a column the data lack; an empty value
    // leaves its cell out.
    EXPECT_EQ(got, QStringList({"A1=客户名称|", "A2=甲|", "A3=乙|", "B1=金额|", "B2=1234.5|0.00", "C1=日期|",
                                "C2=40601|yyyy-mm-dd"}));
}

TEST_F(XlsxExport, TheCommandAsksAndNeverLeavesHalfAFile)
{
    ResetGlobals();
    AppInfo.LogFile = dir.filePath(QStringLiteral("Log.txt"));
    ScriptedUi ui;
    const QString file = dir.filePath(QStringLiteral("统计.xlsx"));
    ui.answerSaveFile(dir.filePath(QStringLiteral("统计.xls")));
    EXPECT_TRUE(ExportToExcel(&cds, cols, 201101010101));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("统计.xls"))));
    const qint64 size = QFileInfo(file).size();

    // Replacing asks first; a folder that cannot take the file is an error, and the file that
    // was there stays whole, with no half-written file left beside it.
    ui.answerSaveFile(file);
    ui.answerQueRen(true);
    ui.answerSaveFile(dir.filePath(QStringLiteral("no/such/folder/x.xlsx")));
    EXPECT_TRUE(ExportToExcel(&cds, cols, 201101010101));
    EXPECT_FALSE(ExportToExcel(&cds, cols, 201101010101));
    EXPECT_EQ(QFileInfo(file).size(), size);
    EXPECT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".export")), QStringList());

    cds.EmptyDataSet();
    EXPECT_FALSE(ExportToExcel(&cds, cols, 201101010101));
    EXPECT_FALSE(ExportToExcel(nullptr, cols, 201101010101));
    EXPECT_EQ(ui.tiShi, QStringList({"当前没有可供操作的记录！", "当前没有可供操作的记录！"}));
    ResetGlobals();
}

} // namespace
