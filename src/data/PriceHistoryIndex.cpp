#include "data/PriceHistoryIndex.h"

#include "common/Common.h"
#include "data/SqlTransaction.h"

#include <QDate>
#include <QSqlQuery>

namespace {

bool run(QSqlDatabase db, const QString &sql, QString *reason)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (reason)
        *reason = SqlErrorText(q.lastError()) + QStringLiteral(" sql: ") + sql.left(300);
    return false;
}

// The order of both indices, which the statements repeat so the engine walks them.
const QString LineOrder = QStringLiteral("note_valid desc, note_date desc, lsh desc, xh desc");

// The newest line of the customer's first product after the condition, into the procedure's
// variables.
QString nextProduct(const QString &condition)
{
    return QStringLiteral("select first 1 spmc, model_key, note_valid, lsh, xh from shdcb "
                          "where note_customer = :customer%1 "
                          "order by note_customer desc, spmc desc, model_key desc, %2 "
                          "into :product, :model, :valid, :note_key, :line_number; "
                          "found = row_count; ")
        .arg(condition, LineOrder);
}

} // namespace

bool AddPriceHistoryColumns(QSqlDatabase db, const TStepProgress &, QString *reason)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select 1 from rdb$relation_fields where rdb$relation_name = 'SHDCB' "
                               "and rdb$field_name = 'NOTE_DATE'"))) {
        if (reason)
            *reason = SqlErrorText(q.lastError());
        return false;
    }
    if (q.next())
        return true;
    q.finish();
    return run(db,
               QStringLiteral("alter table shdcb add note_date date, add note_customer varchar(100), "
                              "add note_valid smallint, add model_key varchar(100)"),
               reason);
}

bool FillPriceHistoryColumns(QSqlDatabase db, const TStepProgress &progress, QString *reason)
{
    // Month by month, so the login window can say how far it got.
    QDate first, last;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select min(ywrq), max(ywrq) from shdzb")) || !q.next()) {
            if (reason)
                *reason = SqlErrorText(q.lastError());
            return false;
        }
        first = q.value(0).toDate();
        last = q.value(1).toDate();
    }
    if (first.isValid() && last.isValid()) {
        first = QDate(first.year(), first.month(), 1);
        const qint64 months = (last.year() - first.year()) * 12 + last.month() - first.month() + 1;
        for (qint64 done = 0; done < months; ++done) {
            if (progress)
                progress(done, months);
            const QDate from = first.addMonths(int(done)), to = from.addMonths(1);
            if (!run(db,
                     QStringLiteral("execute block as "
                                    "declare variable l varchar(17); declare variable d date; "
                                    "declare variable k varchar(100); declare variable v integer; "
                                    "begin "
                                    "  for select lsh, ywrq, khmc, yx from shdzb where ywrq >= '%1' and ywrq < '%2' "
                                    "    into :l, :d, :k, :v do "
                                    "    update shdcb set note_date = :d, note_customer = :k, note_valid = :v, "
                                    "      model_key = coalesce(xhgg, '') where lsh = :l; "
                                    "end")
                         .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)),
                     reason))
                return false;
        }
        if (progress)
            progress(months, months);
    }
    // Made after the fill: an index is built faster from the whole table than grown row by row,
    // and the triggers take effect only once this is committed.
    return run(db,
               QStringLiteral("create descending index ix_shdcb_product_history on shdcb "
                              "(spmc, model_key, note_valid, note_date, lsh, xh)"),
               reason)
           && run(db,
                  QStringLiteral("create descending index ix_shdcb_customer_history on shdcb "
                                 "(note_customer, spmc, model_key, note_valid, note_date, lsh, xh)"),
                  reason)
           // A line takes its note's columns when it is written or moved to another note; the
           // model key follows the model. Whatever the writer put in them is replaced.
           && run(db,
                  QStringLiteral("create trigger shdcb_note_columns for shdcb active before insert or update position 5 as "
                                 "begin "
                                 "  new.model_key = coalesce(new.xhgg, ''); "
                                 "  if (inserting or new.lsh is distinct from old.lsh) then "
                                 "    select ywrq, khmc, yx from shdzb where lsh = new.lsh "
                                 "      into new.note_date, new.note_customer, new.note_valid; "
                                 "end"),
                  reason)
           && run(db,
                  QStringLiteral("create trigger shdzb_note_columns for shdzb active after update position 5 as "
                                 "begin "
                                 "  if (new.ywrq is distinct from old.ywrq or new.khmc is distinct from old.khmc "
                                 "      or new.yx is distinct from old.yx) then "
                                 "    update shdcb set note_date = new.ywrq, note_customer = new.khmc, note_valid = new.yx "
                                 "      where lsh = new.lsh; "
                                 "end"),
                  reason)
           // A loose index scan: the newest line of the greatest product, then of the next
           // smaller model of the same product, else of the next smaller product, and so on. The
           // newest line of a product comes first, a valid one before any void one.
           && run(db,
                  QStringLiteral("create procedure shd_customer_last_lines (customer varchar(100)) "
                                 "returns (note_key varchar(17), line_number integer) as "
                                 "declare variable product varchar(100); declare variable model varchar(100); "
                                 "declare variable valid smallint; declare variable found integer; "
                                 "begin "
                                 "  %1 "
                                 "  while (found > 0) do "
                                 "  begin "
                                 "    if (valid = 1) then suspend; "
                                 "    %2 "
                                 "    if (found = 0) then "
                                 "    begin %3 end "
                                 "  end "
                                 "end")
                      .arg(nextProduct(QString()),
                           nextProduct(QStringLiteral(" and spmc = :product and model_key < :model")),
                           nextProduct(QStringLiteral(" and spmc < :product"))),
                  reason);
}
