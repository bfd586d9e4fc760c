// Times the note editor's price-history panel against a filled account set: F6 on a line, to the
// panel shown and painted with both parts, next to the panel's two statements run raw on the
// connection, the two taking turns; and the history tabs of the product's and the partner's edit
// windows next to their statements. Run offscreen on a database filled by bench_datacore:
//
//   bench_datacore --notes 1000000 --keep DIR     (once; fills DIR/data.mdb)
//   bench_pricehistory DIR [runs] [--upgrade]
//
// Nothing is written to the books, except by --upgrade: books of an older version (the filled set
// may predate the price history's columns) are brought to the newest version first, timed.

#include "common/Common.h"
#include "common/UiHost.h"
#include "data/IndexStatistics.h"
#include "data/SchemaVersion.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "documents/NoteEditing.h"
#include "documents/PriceHistory.h"
#include "documents/ui/SonHuoDanXinXi.h"
#include "documents/ui/PriceHistoryPage.h"
#include "platform/MyStringGrid.h"
#include "data/User.h"

#include "BenchData.h"

#include "BenchTiming.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <cstdio>

namespace {

struct Scenario
{
    QString label, customer, product, model;
};

QStringList firstRow(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    QStringList out;
    if (q.exec(sql) && q.next())
        for (int c = 0; c < 3; ++c)
            out << q.value(c).toString();
    return out;
}

// The scenarios: the customer with the most notes and a product it bought, the customer with the
// fewest and one of its products, and a product nobody bought.
QVector<Scenario> scenarios(QSqlDatabase db)
{
    QVector<Scenario> out;
    // Counted from the month totals of each customer: counting the notes themselves takes a minute.
    const QString busy = firstRow(db, QStringLiteral("select first 1 khmc, sum(bs) from tj_hz where wd = 1 group by khmc "
                                                     "order by 2 desc")).value(0);
    const QString quiet = firstRow(db, QStringLiteral("select first 1 khmc, sum(bs) from tj_hz where wd = 1 group by khmc "
                                                      "having sum(bs) > 0 order by 2 asc")).value(0);
    // A customer's product: the first line of its newest note (through the customer's index; a
    // count over every line of a million notes would take minutes).
    const auto newestBought = [&db](const QString &customer) {
        return firstRow(db, QStringLiteral("select first 1 c.spmc, c.xhgg, 0 from shdzb z join shdcb c on c.lsh = z.lsh "
                                           "where z.khmc = %1 order by z.lsh desc, c.xh").arg(QuotedStr(customer)));
    };
    const QStringList busyProduct = newestBought(busy), quietProduct = newestBought(quiet);
    const QStringList unsold = firstRow(db, QStringLiteral("select first 1 p.spmc, p.xhgg, 0 from spzl p where not exists "
                                                           "(select 1 from shdcb c where c.spmc = p.spmc and c.xhgg = p.xhgg)"));
    out << Scenario{QStringLiteral("busiest customer, its newest product"), busy, busyProduct.value(0), busyProduct.value(1)};
    out << Scenario{QStringLiteral("quietest customer, its newest product"), quiet, quietProduct.value(0), quietProduct.value(1)};
    if (!unsold.isEmpty())
        out << Scenario{QStringLiteral("a product nobody bought"), busy, unsold.value(0), unsold.value(1)};
    for (const Scenario &s : out)
        std::printf("  %s: %s / %s %s\n", qPrintable(s.label), qPrintable(s.customer), qPrintable(s.product), qPrintable(s.model));
    return out;
}

// The machine's load average over the last minute, printed beside each figure: the benchmarks
// run while others build.
double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool upgrade = args.removeAll(QStringLiteral("--upgrade")) > 0;
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_pricehistory DIR [runs]   (DIR/data.mdb filled by bench_datacore --keep DIR)\n");
        return 2;
    }
    const QString dir = QDir(args[1]).absolutePath();
    const int runs = args.size() > 2 ? qMax(1, args[2].toInt()) : 21;
    UseBenchBooks(dir);

    TDm1 dm;
    dm.Timer1().stop();
    QString reason;
    if (!dm.OpenSqlConZt(ZtInfo.Path + QStringLiteral("data.mdb"), &reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    QSqlDatabase db = dm.SqlConZt();
    if (upgrade) {
        int version = 0;
        if (!ReadSchemaVersion(db, version, &reason)) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        QString last;
        const bool ok = RunUpgradeSteps(db, version, [&](const QString &text) {
            if (text != last && !text.isEmpty())
                std::printf("%8.1f s  %s  (load %.1f)\n", clock.elapsed() / 1000.0, qPrintable(text), loadAverage());
            last = text;
        }, &reason);
        std::printf("%8.1f s  upgrade from version %d to %d %s\n", clock.elapsed() / 1000.0, version, NewestSchemaVersion(),
                    ok ? "done" : qPrintable(QStringLiteral("failed: ") + reason));
        if (!ok)
            return 1;
    }
    {
        QElapsedTimer clock;
        clock.start();
        bool refreshed = false;
        RefreshStatisticsIfGrown(db, refreshed, &reason);
        QSqlQuery q(db);
        q.exec(QStringLiteral("select count(*) from shdzb"));
        q.next();
        const qint64 notes = q.value(0).toLongLong();
        q.exec(QStringLiteral("select count(*) from shdcb"));
        q.next();
        std::printf("%lld notes, %lld lines; index statistics %s (%.2f s)\n", notes, q.value(0).toLongLong(),
                    refreshed ? "refreshed" : "up to date", clock.elapsed() / 1000.0);
    }
    std::printf("scenarios:\n");
    const QVector<Scenario> list = scenarios(db);

    // The editor with one line, as the user has typed it; F6 is its action.
    auto *e = new TFrmSonHuoDanXinXi;
    e->DanJuXianShiFangShi = djmAdd;
    e->fIsShowModal = true;
    e->ChuShiZhi();
    e->resize(1000, 600);
    e->show();
    QApplication::processEvents();
    auto *grid = e->findChild<TMyStringGrid *>(QStringLiteral("StrGrd1"));
    auto *customerEdit = e->findChild<QLineEdit *>(QStringLiteral("EdtKeHuMin"));
    auto *f6 = e->findChild<QAction *>(QStringLiteral("actPriceHistory"));
    if (!grid || !customerEdit || !f6) {
        std::fprintf(stderr, "the editor lacks its grid, customer field or history action\n");
        return 1;
    }

    std::printf("\nthe editor's panel (F6 to the panel painted; raw: its two statements, every value read), "
                "medians of %d\n",
                runs);
    std::printf("%-40s %5s %10s %22s %22s %6s %5s\n", "scenario", "rows", "first", "panel (min-max)", "raw SQL (min-max)",
                "ratio", "load");
    for (const Scenario &s : list) {
        customerEdit->setText(s.customer);
        grid->SetCells(1, 0, s.product);
        grid->SetCells(2, 0, s.model);
        grid->setFocus();
        grid->setCurrentCell(0, 4);
        int rows = 0;
        const auto panel = [&] {
            f6->trigger();
            QWidget *popup = QApplication::activePopupWidget();
            if (!popup) {
                std::fprintf(stderr, "no panel\n");
                return;
            }
            popup->repaint();
            rows = popup->findChild<QTableWidget *>(QStringLiteral("PriceHistoryList"))->rowCount();
            popup->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        const QStringList sqls{PriceHistorySql(s.product, s.model, s.customer, kPriceHistoryRows),
                               PriceHistorySql(s.product, s.model, QString(), kPriceHistoryRows)};
        // The first opening of this product, its pages perhaps not in the cache yet.
        const double first = timeIt(1, panel);
        const Pair p = compare(runs, panel, [&] { raw(db, sqls, {8, 8}); });
        std::printf("%-40s %5d %7.2f ms %7.2f (%5.2f-%6.2f) %7.2f (%5.2f-%6.2f) %6.2f %5.1f\n", qPrintable(s.label), rows,
                    first, p.a, p.aLow, p.aHigh, p.b, p.bLow, p.bHigh, p.ratio(), loadAverage());
    }
    delete e;

    std::printf("\nthe edit windows' history tabs (read and fill the table; raw: the statement), medians of %d\n", runs);
    std::printf("%-48s %5s %22s %22s %6s %5s\n", "tab", "rows", "tab (min-max)", "raw SQL (min-max)", "ratio", "load");
    for (int kind = 0; kind < 2; ++kind) {
        for (int who = 0; who < qMin(2, int(list.size())); ++who) {
            const Scenario &s = list[who];
            const bool product = kind == 0;
            TPriceHistoryPage page(product ? TPriceHistoryPage::OfProduct : TPriceHistoryPage::OfCustomer, nullptr);
            const QString sql = product ? PriceHistorySql(s.product, s.model, QString(), TPriceHistoryPage::kProductRows + 1)
                                        : CustomerLastPricesSql(s.customer);
            const Pair p = compare(
                runs,
                [&] {
                    if (product)
                        page.SetProduct(s.product, s.model);
                    else
                        page.SetCustomer(s.customer);
                    page.Load();
                },
                [&] { raw(db, {sql}, {8}); });
            const QString label = (product ? QStringLiteral("product tab (%1's product)") : QStringLiteral("partner tab (%1)"))
                                      .arg(who == 0 ? QStringLiteral("busiest customer") : QStringLiteral("quietest customer"));
            std::printf("%-48s %5d %7.2f (%5.2f-%6.2f) %7.2f (%5.2f-%6.2f) %6.2f %5.1f\n", qPrintable(label),
                        page.List()->rowCount(), p.a, p.aLow, p.aHigh, p.b, p.bLow, p.bHigh, p.ratio(), loadAverage());
        }
    }
    return 0;
}
