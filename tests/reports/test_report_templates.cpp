/*
 * Fills every default template of each reconciliation and statistics kind from a seeded account
 * set and checks the output. Rows are loaded and formatted as the matching window does it. The
 * template is filled with the same data sets and functions, then checked for fill problems and for
 * text running into bordered cell sides. It is exported to PDF, and its text, read back with
 * pdftotext, is checked for the expected totals and conditions. A second test checks that the
 * reconciliations print notes by date, oldest first.
 */
#include "AccountSetFixture.h"
#include "SalesData.h"

#include "columns/DefaultColInfos.h"
#include "data/ClientDataSet.h"
#include "reportengine/Export.h"
#include "reportengine/Fill.h"
#include "reports/ReportPrint.h"
#include "reports/PrintData.h"
#include "reports/Statistics.h"

#include <QDir>
#include <QProcess>

namespace {

using sales::Line;

QString pdfText(const QString &pdf)
{
    QProcess p;
    // -layout keeps each line's columns together, so checks such as "2011-03-01 至 2011-03-31" find
    // the text in one piece.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every default template of the reconciliations and statistics, filled from a real account set as
// its print window fills it, written as PDF.
class ReportTemplates : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // Seeding would fail without the account set the base SetUp creates, so the test stops
        // here instead.
        if (HasFatalFailure())
            return;
        QStringList sqls = sales::EmployeeSql({QStringLiteral("张三"), QStringLiteral("李四")});
        const auto note = [&](const char *lsh, QDate d, const char *khmc, QVector<Line> lines, const char *sh = "") {
            sales::Note n = sales::MakeNote(QLatin1String(lsh), d, QString::fromUtf8(khmc), QStringLiteral("张三"),
                                            std::move(lines));
            n.sh = QString::fromUtf8(sh);
            sqls << sales::NoteSql(n);
        };
        // The last values of the lines add up as follows: n1 gives 20, n3 gives 20 and -20, n4
        // gives 5, so 25 in all. n2's 45 counts only when audited notes are included.
        note("n1", {2011, 3, 3}, "ABC五金", {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("2"), QStringLiteral("20")}});
        note("n2", {2011, 3, 3}, "乙公司", {{QStringLiteral("螺母"), QStringLiteral("M8"), QStringLiteral("3"), QStringLiteral("45")}}, "李审核");
        note("n3", {2011, 3, 4}, "ABC五金",
             {{QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("2"), QStringLiteral("20")},
              {QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("-2"), QStringLiteral("-20")}});
        note("n4", {2011, 3, 10}, "乙公司", {{QStringLiteral("垫片"), QString(), QStringLiteral("10"), QStringLiteral("5")}});
        exec(sqls);
        // Printed through the 系统设置 data set; the first test looks for it in every PDF.
        XtszInfo.GonSiMin = QStringLiteral("杭州沐禾办公用品有限公司");
    }

    // The rows a window shows for a template kind, formatted as it shows them.
    void load(const QString &kind, const TConditions &t, TClientDataSet &rows)
    {
        TCols_yq cols;
        QString sql;
        // The two reconciliation kinds differ only in their column set, their view and their
        // condition style. ShMxTjMb works on lines and shdMxSt, ShdjTjMb on notes and shdzbst.
        if (kind == QLatin1String("ShdjTjMb") || kind == QLatin1String("ShMxTjMb")) {
            const bool lines = kind == QLatin1String("ShMxTjMb");
            (lines ? SonHuoMinXiZbzdSetPro : SonHuoDanZbzdSetPro)(cols);
            sql = ReconciliationSql(cols, lines ? QStringLiteral("shdMxSt") : QStringLiteral("shdzbst"),
                             ConditionWhere(t, lines ? TConditionStyle::Lines : TConditionStyle::Notes));
        } else {
            // Every other kind is a statistic: the one whose templateKind matches gives the
            // columns and the SQL.
            for (TStatisticKind k : AllStatisticKinds()) {
                const TStatisticKindInfo &info = StatisticKindInfo(k);
                if (info.templateKind == kind) {
                    info.columns(cols);
                    sql = StatisticSql(k, ConditionWhere(t, info.detail ? TConditionStyle::Lines : TConditionStyle::Overall));
                }
            }
        }
        rows.LoadFromPacket(query(sql));
        // Formats the cells as the window shows them, so the printed text matches what the user
        // sees.
        cols.FormatCds(rows);
    }
};

TEST_F(ReportTemplates, EachKindPrintsItsRowsTotalsAndConditions)
{
    TConditions t;
    t.fromDay = QDate(2011, 3, 1);
    t.toDay = QDate(2011, 3, 31);
    // Filters on audit state, keeping the unaudited notes n1, n3 and n4.
    t.byAudit = true;
    t.auditText = QStringLiteral("未审核");
    const TDataPacket conditions = ConditionPacket(t, true);

    QTemporaryDir out;
    for (const QString &kind : ReportTemplateKinds()) {
        SCOPED_TRACE(kind.toStdString());
        const TReportPrintInfo *info = ReportPrintInfo(kind);
        TClientDataSet rows;
        load(kind, t, rows);
        ASSERT_FALSE(rows.IsEmpty());
        // Note numbers as the default rule makes them, not the fixture's short ones.
        const int number = rows.FieldIndex(QStringLiteral("djbh"));
        // Each row gets a full-length number, e.g. row 0 gets No.20110303001, so the width check
        // below runs against realistic text.
        for (int r = 0; number >= 0 && r < rows.RecordCount(); ++r)
            rows.SetCellValue(r, number, QStringLiteral("No.2011030300%1").arg(r + 1));

        rpt::ReportData data;
        for (const rpt::DataSet &set : ReportDataSets(*info, rows, conditions))
            data.setDataSet(set);
        data.setDataSet(rpt::DataSet(QStringLiteral("系统设置"), XiTonSeZhiPacket(XtszInfo), XiTonSeZhiAliases()));
        AddBaseFunctions(data.functions);
        // A function outside the base set gives integer 0, so one unknown call shows up as a wrong
        // value and does not stop the fill.
        data.functions.setCallback([](const QString &upper, const QVector<rpt::Value> &args) {
            return BaseFunctionResult(upper, args).value_or(rpt::Value::integer(0));
        });

        const QDir folder(QStringLiteral(SHD_PROGRAM_DIR "/defzt/grd/") + kind);
        const QStringList files = folder.entryList({QStringLiteral("*.fr3")}, QDir::Files);
        ASSERT_FALSE(files.isEmpty());
        for (const QString &file : files) {
            rpt::Template tpl;
            QString reason;
            ASSERT_TRUE(rpt::loadTemplate(folder.filePath(file), tpl, &reason)) << reason.toStdString();
            rpt::Document doc;
            ASSERT_TRUE(rpt::fillReport(tpl, data, doc));
            for (const rpt::Problem &p : doc.problems)
                ADD_FAILURE() << file.toStdString() << " " << p.element.toStdString() << ": " << p.message.toStdString();
            // Every cell keeps its padding free: nothing runs into its side borders.
            for (const rpt::Page &page : doc.pages)
                for (const rpt::PageItem &item : page.items)
                    if (item.kind == rpt::PageItem::Kind::Text && item.rotation == 0
                        && (item.frame.left || item.frame.right)) {
                        for (const rpt::TextLine &line : item.lines)
                            EXPECT_LE(line.width, item.rect.width() - 2 * item.padding + 0.01)
                                << file.toStdString() << " " << item.element.toStdString() << ": "
                                << line.text.toStdString();
                    }
            // One file per kind, which each template of that kind overwrites after its checks.
            const QString pdf = out.filePath(kind + QStringLiteral(".pdf"));
            ASSERT_TRUE(rpt::exportPdf(doc, pdf, &reason)) << reason.toStdString();
            const QString text = pdfText(pdf);
            // The audited note n2 is left out: 25.00 is the sum of every kind's amounts.
            EXPECT_TRUE(text.contains(QStringLiteral("25.00"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("2011-03-01 至 2011-03-31"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("未审核"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("杭州沐禾办公用品有限公司")));
            // Kinds grouped by customer print the customer condition, which the test leaves unset.
            if (info->groups.testFlag(tjgCustomer)) {
                EXPECT_TRUE(text.contains(QStringLiteral("往来单位：不限"))) << text.toStdString();
            }
            if (kind == QLatin1String("ShdjTjMb")) {
                // The total of 25 in capitals, printed only by the note reconciliation.
                EXPECT_TRUE(text.contains(QStringLiteral("贰拾伍元整"))) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("累计欠款")));
            }
        }
    }
}

TEST_F(ReportTemplates, StatementsPrintOldestFirstWhateverTheWindowsSort)
{
    TConditions t;
    t.fromDay = QDate(2011, 3, 1);
    t.toDay = QDate(2011, 3, 31);
    // No audit filter here, so all four notes take part, including the audited n2.
    for (const char *kind : {"ShdjTjMb", "ShMxTjMb"}) {
        SCOPED_TRACE(kind);
        const TReportPrintInfo *info = ReportPrintInfo(QLatin1String(kind));
        TClientDataSet rows;
        load(QLatin1String(kind), t, rows); // as the window sorts by default: newest first
        const rpt::DataSet list = ReportDataSets(*info, rows, ConditionPacket(t, true)).at(0);
        QStringList order;
        const int lsh = list.fieldIndex(QStringLiteral("lsh"));
        for (int r = 0; r < list.rowCount(); ++r)
            order << list.packet().Rows()[r].at(lsh).toString();
        // The line kind repeats a note's lsh once per line; keeping first occurrences gives the
        // notes' order. n1 comes before n2 although both are dated 3 March.
        order.removeDuplicates();
        EXPECT_EQ(order, QStringList({"n1", "n2", "n3", "n4"}));
    }
    // The statistics keep the window's order.
    EXPECT_FALSE(ReportPrintInfo(QStringLiteral("XstjAnRMb"))->oldestFirst);
}

} // namespace
