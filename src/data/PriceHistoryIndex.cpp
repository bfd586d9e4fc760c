/*
 * Prepares the data behind price-history lookups. Each shdcb line gets copies of its note's date,
 * customer and valid flag plus a model key, and shd_customer_products records every customer,
 * product and model met. AddPriceHistoryColumns must run first: it adds the four columns and the
 * table only when they are missing. FillPriceHistoryColumns then copies the notes' values into
 * their lines month by month, reporting progress, and records the distinct triples. Only after
 * that does it create the two descending indices, the two triggers that keep the copies in step,
 * and the procedure returning a customer's newest valid line per product. Each step stops at the
 * first failing statement, leaving its reason.
 */
#include "data/PriceHistoryIndex.h"

#include "common/Common.h"
#include "data/SqlTransaction.h"

#include <QDate>
#include <QSqlQuery>

namespace {

// Runs one statement. On failure, reason, when given, gets the error text followed by at most the
// first 300 characters of the statement.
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

} // namespace

bool AddPriceHistoryColumns(QSqlDatabase db, const TStepProgress &, QString *reason)
{
    // found is true when the query returns any row. The lambda returns false only when the query
    // itself fails. The system tables hold names in upper case, hence 'SHDCB' and 'NOTE_DATE'.
    const auto exists = [&db, reason](const QString &sql, bool &found) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            if (reason)
                *reason = SqlErrorText(q.lastError());
            return false;
        }
        found = q.next();
        return true;
    };
    // Only NOTE_DATE is checked for the columns. Since one alter adds all four together, its
    // presence stands for the other three.
    bool columns = false, table = false;
    if (!exists(QStringLiteral("select 1 from rdb$relation_fields where rdb$relation_name = 'SHDCB' "
                               "and rdb$field_name = 'NOTE_DATE'"),
                columns)
        || !exists(QStringLiteral("select 1 from rdb$relations where rdb$relation_name = 'SHD_CUSTOMER_PRODUCTS'"), table))
        return false;
    // Short-circuits. The alter runs only when the column is missing, and the create table runs
    // only when the table is missing and the first part succeeded. Calling this again after both
    // exist runs no statement.
    return (columns
            || run(db,
                   QStringLiteral("alter table shdcb add note_date date, add note_customer varchar(100), "
                                  "add note_valid smallint, add model_key varchar(100)"),
                   reason))
           && (table
               || run(db,
                      QStringLiteral("create table shd_customer_products (customer varchar(100) not null, "
                                     "product varchar(100) not null, model varchar(100) not null, "
                                     "constraint pk_shd_customer_products primary key (customer, product, model))"),
                      reason));
}

bool FillPriceHistoryColumns(QSqlDatabase db, const TStepProgress &progress, QString *reason)
{
    // Month by month, so the login window can say how far it got.
    QDate first, last;
    {
        QSqlQuery q(db);
        // On an empty shdzb, min and max are null, so both dates come out invalid. months then
        // stays 0, the loop is skipped, and progress reports only the customer-products step.
        if (!q.exec(QStringLiteral("select min(ywrq), max(ywrq) from shdzb")) || !q.next()) {
            if (reason)
                *reason = SqlErrorText(q.lastError());
            return false;
        }
        first = q.value(0).toDate();
        last = q.value(1).toDate();
    }
    // The customers' products count as one month more.
    qint64 months = 0;
    if (first.isValid() && last.isValid()) {
        // Example: first 2021-11-15 and last 2022-02-03 become first 2021-11-01, so months = 12 +
        // 2 − 11 + 1 = 4 (November to February). Progress then counts to a total of 5, the fifth
        // step being the customer products.
        first = QDate(first.year(), first.month(), 1);
        months = (last.year() - first.year()) * 12 + last.month() - first.month() + 1;
        for (qint64 done = 0; done < months; ++done) {
            if (progress)
                progress(done, months + 1);
            // A half-open range [from, to), so every note date falls in exactly one month. The
            // last month's end lies past last.
            const QDate from = first.addMonths(int(done)), to = from.addMonths(1);
            // Every line of each note in the month takes the note's date, customer and valid flag.
            // A null model becomes an empty key, which fits the table's not-null model column.
            if (!run(db,
                     QStringLiteral("execute block as "
                                    "declare variable l varchar(17); declare variable d date; "
                                    "declare variable k varchar(100); declare variable v integer; "
                                    "begin "
                                    "  for select lsh, ywrq, khmc, yx from shdzb where ywrq >= date '%1' and ywrq < date '%2' "
                                    "    into :l, :d, :k, :v do "
                                    "    update shdcb set note_date = :d, note_customer = :k, note_valid = :v, "
                                    "      model_key = coalesce(xhgg, '') where lsh = :l; "
                                    "end")
                         .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)),
                     reason))
                return false;
        }
        if (progress)
            progress(months, months + 1);
    }
    // Distinct over the filled columns, so each customer, product and model triple is inserted
    // once, as the primary key requires.
    if (!run(db,
             QStringLiteral("insert into shd_customer_products (customer, product, model) "
                            "select distinct note_customer, spmc, model_key from shdcb"),
             reason))
        return false;
    // Marks the last step done before the indices, triggers and procedure are created.
    if (progress)
        progress(months + 1, months + 1);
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
           // model key follows the model. Whatever the writer put in them is replaced. A customer
           // and product met for the first time are recorded; two computers recording the same
           // at once both go on.
           && run(db,
                  QStringLiteral("create trigger shdcb_note_columns for shdcb active before insert or update position 5 as "
                                 "begin "
                                 "  new.model_key = coalesce(new.xhgg, ''); "
                                 "  if (inserting or new.lsh is distinct from old.lsh) then "
                                 "    select ywrq, khmc, yx from shdzb where lsh = new.lsh "
                                 "      into new.note_date, new.note_customer, new.note_valid; "
                                 "  if ((inserting or new.note_customer is distinct from old.note_customer "
                                 "       or new.spmc is distinct from old.spmc or new.model_key is distinct from old.model_key) "
                                 "      and new.note_customer is not null and not exists (select 1 from shd_customer_products "
                                 "        where customer = new.note_customer and product = new.spmc and model = new.model_key)) then "
                                 "  begin "
                                 "    insert into shd_customer_products (customer, product, model) "
                                 "      values (new.note_customer, new.spmc, new.model_key); "
                                 "    when gdscode unique_key_violation do begin end "
                                 "  end "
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
           // The customer's products, each with its newest valid line: one short walk of the
           // customer index each. A product whose lines have all gone returns nothing.
           && run(db,
                  QStringLiteral("create procedure shd_customer_last_lines (customer varchar(100)) "
                                 "returns (note_key varchar(17), line_number integer) as "
                                 "declare variable product varchar(100); declare variable model varchar(100); "
                                 "begin "
                                 "  for select product, model from shd_customer_products where customer = :customer "
                                 "    into :product, :model do "
                                 "  begin "
                                 "    select first 1 lsh, xh from shdcb where note_customer = :customer and spmc = :product "
                                 "      and model_key = :model and note_valid = 1 "
                                 "      order by note_customer desc, spmc desc, model_key desc, %1 "
                                 "      into :note_key, :line_number; "
                                 "    if (row_count > 0) then suspend; "
                                 "  end "
                                 "end")
                      .arg(LineOrder),
                  reason);
}
