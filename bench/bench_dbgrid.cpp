// The list grid with a long list: 10,000 delivery notes in the note list's 30 columns, two of them
// frozen, a totals row. Times loading, painting at the top, middle and end, a full pass of the
// footer sums and the workbook export. Run by hand:
//   QT_QPA_PLATFORM=offscreen bench_dbgrid [screenshot.png]

#include "columns/DefaultColInfos.h"
#include "data/ClientDataSet.h"
#include "platform/ColsGrid.h"
#include "platform/DbGridEh.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Builds a packet of count rows with one field per column of cols, typed from the column's Sjlx;
// any other kind becomes a string field.
TDataPacket Notes(const TCols_yq &cols, int count)
{
    QVector<TFieldDef_yq> fields;
    for (const TColInfo_yq &c : cols.ColInfos) {
        TFieldType_yq type = TFieldType_yq::ftString;
        if (c.Sjlx == sjlxXs)
            type = TFieldType_yq::ftDecimal;
        else if (c.Sjlx == sjlxRq)
            type = TFieldType_yq::ftDate;
        else if (c.Sjlx == sjlxRqsj)
            type = TFieldType_yq::ftDateTime;
        else if (c.Sjlx == sjlxLj)
            type = TFieldType_yq::ftInteger;
        fields.append({c.DbZdm, type, 0});
    }
    QVector<QVariantList> rows;
    rows.reserve(count);
    const QDateTime start(QDate(2011, 1, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        QVariantList row;
        for (int f = 0; f < fields.size(); ++f) {
            switch (fields[f].Type) {
            case TFieldType_yq::ftDecimal:
                // Decimals from a raw value that repeats every 997 rows and differs by field: row
                // 1000, field 3 gives 3 × 12345 + 3 = 37038.
                row << QVariant::fromValue(Decimal::fromRaw(qint64(i % 997) * 12345 + f));
                break;
            case TFieldType_yq::ftDate:
                // Dates cycle over 365 days from the start date; the date-time fields below move
                // on by 97 seconds per row.
                row << start.date().addDays(i % 365);
                break;
            case TFieldType_yq::ftDateTime:
                row << start.addSecs(qint64(i) * 97);
                break;
            case TFieldType_yq::ftInteger:
                // Integer fields alternate 0 and 1.
                row << qlonglong(i % 2);
                break;
            default:
                // Strings hold the field name and the row number, with a last number that repeats
                // every 50 rows.
                row << QStringLiteral("%1-%2 客户%3").arg(cols.ColInfos[f].DbZdm).arg(i).arg(i % 50);
            }
        }
        rows.append(row);
    }
    return TDataPacket(fields, rows);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is used unless one is set, and it must be set before QApplication is
    // created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QElapsedTimer t;

    TCols_yq cols;
    SonHuoDanZbzdSetPro(cols);
    cols.SetSuoDinLieSu(2);
    const TDataPacket packet = Notes(cols, 10000);

    TClientDataSet cds;
    TDbGridEh grid;
    grid.setObjectName(QStringLiteral("DbGrdEh1"));
    grid.resize(1200, 700);
    grid.SetDataSet(&cds);
    FillDbgrdCol(cols, &grid);
    SetSumFooter(&grid, {"djje", "yhje", "yinsje", "yisje", "ysfy", "ysye"});
    // The grid is shown and its events run before the clock starts, so its first layout is not
    // counted as loading.
    grid.show();
    QApplication::processEvents();

    t.start();
    cds.LoadFromPacket(packet);
    cols.FormatCds(cds);
    // The events queued by the load run inside the timing.
    QApplication::processEvents();
    out << "load 10000 rows + formats: " << t.elapsed() << " ms\n";

    const auto paint = [&](const char *what) {
        t.restart();
        // grab() renders the whole widget into a pixmap, so each figure is one full paint at the
        // current scroll position.
        const QPixmap shot = grid.grab();
        out << "paint " << what << ": " << t.elapsed() << " ms\n";
        return shot;
    };
    const QPixmap top = paint("top");
    // Half way down and a third of the way right.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum() / 3);
    const QPixmap middle = paint("middle, scrolled right");
    grid.scrollToBottom();
    paint("end");

    t.restart();
    // One edit of the first row's DJJE, posted, then the footer of that column is read back; the
    // time covers both.
    cds.First();
    cds.Edit();
    cds.FieldByName(QStringLiteral("DJJE")).SetAsDecimal(Decimal(1));
    cds.Post();
    const QString sum = grid.FooterText(grid.ColumnOfField(QStringLiteral("DJJE")));
    out << "edit one row + sums again: " << t.elapsed() << " ms (" << sum << ")\n";

    QTemporaryDir dir;
    t.restart();
    QString reason;
    // The workbook goes into a temporary folder removed on exit; the exit code reports only
    // whether this export worked.
    const bool ok = grid.SaveToXlsx(dir.filePath(QStringLiteral("notes.xlsx")), &reason);
    out << "export: " << t.elapsed() << " ms " << (ok ? QStringLiteral("ok") : reason) << "\n";

    if (argc > 1) {
        // The saved screenshot is the middle view, taken before the scroll to the end.
        middle.save(QString::fromLocal8Bit(argv[1]));
        out << "screenshot: " << argv[1] << "\n";
    }
    return ok ? 0 : 1;
}
