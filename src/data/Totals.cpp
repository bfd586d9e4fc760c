/*
 * Builds the SQL that keeps running totals of the notes (shdzb) and their lines (shdcb) in tj_hz,
 * one set of rows per dimension wd, and the routines that fold, rebuild and count them. Triggers
 * on both tables write signed deltas into the journal tj_rz inside the writing transaction. The
 * procedure tj_zl later adds each journal row to every dimension through tj_jia and deletes it, so
 * until a fold the true totals are tj_hz plus tj_rz. RebuildTotals instead clears both tables and
 * computes each dimension again, from the view tj_yuan or from a finer dimension built before it.
 * dmRebuildTotals is the user's way in: permission, confirmation, one transaction and a progress
 * notice.
 */
#include "data/Totals.h"

#include "common/Common.h"
#include "data/SqlTransaction.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "data/Permissions.h"
#include "data/User.h"

#include <QSqlQuery>

namespace {

// The key columns in the order every insert and select here lists them; KeyColumns, noteKeys,
// readNote, the view and tj_jia's parameters all follow this order, so a column added here must be
// added at the same place in each.
const QString Keys = QStringLiteral("ywrq, yx, sh, yjq, khmc, jsr, spmc, xhgg");
// Measures: bs counts notes, djje to ysfy are the note's amounts, and hs, sl, je, csl and cje
// describe lines (line count, sums of sl and je, how many lines have sl and je set). A note row
// carries only the first six, a line row only the last five.
const QString Measures = QStringLiteral("bs, djje, yhje, yinsje, yisje, ysfy, hs, sl, je, csl, cje");

// The measures are not null, so tj_jia can add to them directly without first treating a missing
// value as zero.
const QString MeasureColumns = QStringLiteral(
    "bs integer not null, djje numeric(18,4) not null, yhje numeric(18,4) not null, "
    "yinsje numeric(18,4) not null, yisje numeric(18,4) not null, ysfy numeric(18,4) not null, "
    "hs integer not null, sl numeric(18,4) not null, je numeric(18,4) not null, csl integer not null, "
    "cje integer not null");
const QString KeyColumns = QStringLiteral(
    "ywrq date not null, yx integer not null, sh smallint, yjq smallint not null, khmc varchar(100), "
    "jsr varchar(20), spmc varchar(100), xhgg varchar(100)");

// The keys of a note row (p is old or new) as the totals hold them.
QString noteKeys(const QString &p)
{
    // The states are reduced before they are stored: sh becomes null or 1, and yjq becomes 1 when
    // yisje is at least yinsje and 0 otherwise. Two notes in the same reduced state therefore
    // share one totals row.
    return QStringLiteral("%1.ywrq, %1.yx, iif(%1.sh is null, null, 1), iif(%1.yisje >= %1.yinsje, 1, 0), %1.khmc, %1.jsr")
        .arg(p);
}

// A journal row for a whole note: sign is "" or "-".
QString noteRow(const QString &p, const QString &sign)
{
    // With sign "-" each measure becomes "- 1", "-old.djje" and so on, so the row cancels a row
    // written earlier with the empty sign. spmc and xhgg are null because this row describes the
    // note itself, not its lines.
    return QStringLiteral("insert into tj_rz (%1, %2) values (%3, null, null, %4 1, %4%5.djje, %4%5.yhje, "
                          "%4%5.yinsje, %4%5.yisje, %4%5.ysfy, 0, 0, 0, 0, 0);")
        .arg(Keys, Measures, noteKeys(p), sign, p);
}

// Journal rows for the lines of a note, one per product and model.
QString linesOfNote(const QString &p, const QString &sign)
{
    // Used when a note's keys change or the note is deleted: its lines are taken out under the old
    // keys, or put in under the new ones, one row per product and model. coalesce turns the sum
    // over lines whose sl or je are all null into 0, because the measure columns do not allow
    // null.
    return QStringLiteral("insert into tj_rz (%1, %2) select %3, c.spmc, c.xhgg, 0, 0, 0, 0, 0, 0, "
                          "%4count(*), %4coalesce(sum(c.sl), 0), %4coalesce(sum(c.je), 0), %4count(c.sl), %4count(c.je) "
                          "from shdcb c where c.lsh = %5.lsh group by c.spmc, c.xhgg;")
        .arg(Keys, Measures, noteKeys(p), sign, p);
}

// A journal row for one line (l is old or new) of the note read into the d_ variables.
QString lineRow(const QString &l, const QString &sign)
{
    // hs is ±1 per line; csl and cje count the line only when its sl or je is set. This keeps
    // their totals a count of lines with values, as count(c.sl) gives in linesOfNote.
    return QStringLiteral("insert into tj_rz (%1, %2) values (:d_rq, :d_yx, :d_sh, :d_yjq, :d_kh, :d_jsr, %3.spmc, %3.xhgg, "
                          "0, 0, 0, 0, 0, 0, %4 1, %4coalesce(%3.sl, 0), %4coalesce(%3.je, 0), "
                          "%4iif(%3.sl is null, 0, 1), %4iif(%3.je is null, 0, 1));")
        .arg(Keys, Measures, l, sign);
}

// Reads the note of line l into the d_ variables; row_count tells whether it is there (it is not
// while its note is being deleted, which has already taken the lines out).
QString readNote(const QString &l)
{
    // The note's states are reduced here just as noteKeys reduces them, so a line is filed under
    // the same keys as the note row it belongs to.
    return QStringLiteral("select z.ywrq, z.yx, iif(z.sh is null, null, 1), iif(z.yisje >= z.yinsje, 1, 0), z.khmc, z.jsr "
                          "from shdzb z where z.lsh = %1.lsh into :d_rq, :d_yx, :d_sh, :d_yjq, :d_kh, :d_jsr;")
        .arg(l);
}

// The PSQL variables readNote fills and lineRow reads; every line trigger declares them before its
// body.
const QString NoteVariables = QStringLiteral(
    "declare variable d_rq date; declare variable d_yx integer; declare variable d_sh smallint; "
    "declare variable d_yjq smallint; declare variable d_kh varchar(100); declare variable d_jsr varchar(20); ");

// The month of ywrq, as its first day.
QString monthOf(const QString &date)
{
    // Subtracts one day less than the day of the month, e.g. day 15: 1 - 15 = -14 days, which
    // lands on day 1.
    return QStringLiteral("dateadd(1 - extract(day from %1) day to %1)").arg(date);
}

// The first day of the ten days (1-10, 11-20, 21 to the month's end) of ywrq.
QString tenDaysOf(const QString &date)
{
    // Day 7: 1 - 7 = -6, giving day 1; day 15: 11 - 15 = -4, giving day 11; day 25: 21 - 25 = -4,
    // giving day 21. Applied to a date that already starts a ten-day span it returns that same
    // date, which lets a ten-day dimension be regrouped again safely.
    return QStringLiteral("dateadd(iif(extract(day from %1) > 20, 21, iif(extract(day from %1) > 10, 11, 1)) "
                          "- extract(day from %1) day to %1)")
        .arg(date);
}

// The first day of ywrq's year: Firebird counts yearday from 0 on the first of January, so
// subtracting it lands on that day.
QString yearOf(const QString &date)
{
    return QStringLiteral("dateadd(-extract(yearday from %1) day to %1)").arg(date);
}

// What each dimension keeps of the keys: the period and the states, then its own names. A
// dimension is made from the notes and lines (from < 0) or by adding up the finer rows of another.
// A valid dimension keeps valid notes only, with the audited and settled states added together.
struct Dimension
{
    // The wd under which the dimension's rows are stored; the literal numbers passed to tj_jia in
    // FoldProcedureSql must match these values, or a fold and a rebuild would file the same totals
    // under different dimensions.
    int number;
    QString period, khmc, jsr, spmc, xhgg;
    // For a dimension made from another, from names one that comes earlier in Dimensions, because
    // RebuildTotals reads the rows that dimension has already inserted into tj_hz.
    int from = -1;
    bool valid = false;
};
// Serves two purposes: the SQL literal selected into a name the dimension does not keep, and the
// marker RebuildTotals compares against to leave that name out of the grouping.
const QString Null = QStringLiteral("null");
const QString Ywrq = QStringLiteral("ywrq");
// 17 dimensions, in the order RebuildTotals builds them; every from refers to an earlier entry.
const Dimension Dimensions[] = {
    {tdDay, Ywrq, Null, Null, Null, Null},
    // Each name's ten days are made from the lines, its longer periods from them.
    {tdCustomerTenDays, tenDaysOf(Ywrq), QStringLiteral("khmc"), Null, Null, Null},
    {tdCustomer, monthOf(Ywrq), QStringLiteral("khmc"), Null, Null, Null, tdCustomerTenDays},
    {tdHandlerTenDays, tenDaysOf(Ywrq), Null, QStringLiteral("jsr"), Null, Null},
    {tdHandler, monthOf(Ywrq), Null, QStringLiteral("jsr"), Null, Null, tdHandlerTenDays},
    {tdProductTenDays, tenDaysOf(Ywrq), Null, Null, QStringLiteral("spmc"), QStringLiteral("xhgg")},
    {tdProduct, monthOf(Ywrq), Null, Null, QStringLiteral("spmc"), QStringLiteral("xhgg"), tdProductTenDays},
    {tdProductYear, yearOf(Ywrq), Null, Null, QStringLiteral("spmc"), QStringLiteral("xhgg"), tdProduct},
    {tdValidCustomerTenDays, tenDaysOf(Ywrq), QStringLiteral("khmc"), Null, Null, Null, tdCustomerTenDays, true},
    {tdValidCustomerMonth, monthOf(Ywrq), QStringLiteral("khmc"), Null, Null, Null, tdValidCustomerTenDays, true},
    {tdValidCustomerYear, yearOf(Ywrq), QStringLiteral("khmc"), Null, Null, Null, tdValidCustomerMonth, true},
    {tdValidHandlerTenDays, tenDaysOf(Ywrq), Null, QStringLiteral("jsr"), Null, Null, tdHandlerTenDays, true},
    {tdValidHandlerMonth, monthOf(Ywrq), Null, QStringLiteral("jsr"), Null, Null, tdValidHandlerTenDays, true},
    {tdValidHandlerYear, yearOf(Ywrq), Null, QStringLiteral("jsr"), Null, Null, tdValidHandlerMonth, true},
    {tdValidProductTenDays, tenDaysOf(Ywrq), Null, Null, QStringLiteral("spmc"), QStringLiteral("xhgg"), tdProductTenDays, true},
    {tdValidProductMonth, monthOf(Ywrq), Null, Null, QStringLiteral("spmc"), QStringLiteral("xhgg"), tdValidProductTenDays, true},
    {tdValidProductYear, yearOf(Ywrq), Null, Null, QStringLiteral("spmc"), QStringLiteral("xhgg"), tdValidProductMonth, true},
};

// A number not in Dimensions, including from = -1, counts as not valid.
bool IsValidDimension(int number)
{
    for (const Dimension &d : Dimensions)
        if (d.number == number)
            return d.valid;
    return false;
}

// verb is "create" or "alter", so the same body serves the schema and TotalsFoldSql. Every journal
// row goes into the day dimension and the customer and handler dimensions with all its measures.
// Rows with yx = 1 also go into the valid dimensions, with the states fixed to 1, null, 0. Only
// line rows (spmc set) go into the product dimensions, with the note measures passed as 0.
QString FoldProcedureSql(const QString &verb)
{
    // Folds every journal row it reads, and deletes exactly those.
    return QStringLiteral(
               "%3 procedure tj_zl as "
               "declare variable ywrq date; declare variable yf date; declare variable yx integer; declare variable sh smallint; "
               "declare variable yjq smallint; declare variable khmc varchar(100); declare variable jsr varchar(20); "
               "declare variable spmc varchar(100); declare variable xhgg varchar(100); declare variable bs integer; "
               "declare variable djje numeric(18,4); declare variable yhje numeric(18,4); declare variable yinsje numeric(18,4); "
               "declare variable yisje numeric(18,4); declare variable ysfy numeric(18,4); declare variable hs integer; "
               "declare variable nf date; declare variable xd date; "
               "declare variable sl numeric(18,4); declare variable je numeric(18,4); declare variable csl integer; "
               "declare variable cje integer; "
               "begin "
               "  for select %1, %2 from tj_rz into :ywrq, :yx, :sh, :yjq, :khmc, :jsr, :spmc, :xhgg, :bs, :djje, :yhje, "
               "    :yinsje, :yisje, :ysfy, :hs, :sl, :je, :csl, :cje as cursor c do "
               "  begin "
               "    yf = dateadd(1 - extract(day from ywrq) day to ywrq); "
               "    nf = dateadd(-extract(yearday from ywrq) day to ywrq); "
               "    xd = %4; "
               "    execute procedure tj_jia(0, :ywrq, :yx, :sh, :yjq, null, null, null, null, :bs, :djje, :yhje, :yinsje, "
               "      :yisje, :ysfy, :hs, :sl, :je, :csl, :cje); "
               "    execute procedure tj_jia(1, :yf, :yx, :sh, :yjq, :khmc, null, null, null, :bs, :djje, :yhje, :yinsje, "
               "      :yisje, :ysfy, :hs, :sl, :je, :csl, :cje); "
               "    execute procedure tj_jia(2, :yf, :yx, :sh, :yjq, null, :jsr, null, null, :bs, :djje, :yhje, :yinsje, "
               "      :yisje, :ysfy, :hs, :sl, :je, :csl, :cje); "
               "    execute procedure tj_jia(14, :xd, :yx, :sh, :yjq, :khmc, null, null, null, :bs, :djje, :yhje, :yinsje, "
               "      :yisje, :ysfy, :hs, :sl, :je, :csl, :cje); "
               "    execute procedure tj_jia(15, :xd, :yx, :sh, :yjq, null, :jsr, null, null, :bs, :djje, :yhje, :yinsje, "
               "      :yisje, :ysfy, :hs, :sl, :je, :csl, :cje); "
               "    if (yx = 1) then "
               "    begin "
               "      execute procedure tj_jia(5, :xd, 1, null, 0, :khmc, null, null, null, :bs, :djje, :yhje, :yinsje, "
               "        :yisje, :ysfy, :hs, :sl, :je, :csl, :cje); "
               "      execute procedure tj_jia(6, :yf, 1, null, 0, :khmc, null, null, null, :bs, :djje, :yhje, :yinsje, "
               "        :yisje, :ysfy, :hs, :sl, :je, :csl, :cje); "
               "      execute procedure tj_jia(7, :nf, 1, null, 0, :khmc, null, null, null, :bs, :djje, :yhje, :yinsje, "
               "        :yisje, :ysfy, :hs, :sl, :je, :csl, :cje); "
               "      execute procedure tj_jia(8, :xd, 1, null, 0, null, :jsr, null, null, :bs, :djje, :yhje, :yinsje, "
               "        :yisje, :ysfy, :hs, :sl, :je, :csl, :cje); "
               "      execute procedure tj_jia(9, :yf, 1, null, 0, null, :jsr, null, null, :bs, :djje, :yhje, :yinsje, "
               "        :yisje, :ysfy, :hs, :sl, :je, :csl, :cje); "
               "      execute procedure tj_jia(10, :nf, 1, null, 0, null, :jsr, null, null, :bs, :djje, :yhje, :yinsje, "
               "        :yisje, :ysfy, :hs, :sl, :je, :csl, :cje); "
               "    end "
               "    if (spmc is not null) then "
               "    begin "
               "      execute procedure tj_jia(3, :yf, :yx, :sh, :yjq, null, null, :spmc, :xhgg, 0, 0, 0, 0, 0, 0, :hs, :sl, "
               "        :je, :csl, :cje); "
               "      execute procedure tj_jia(4, :nf, :yx, :sh, :yjq, null, null, :spmc, :xhgg, 0, 0, 0, 0, 0, 0, :hs, :sl, "
               "        :je, :csl, :cje); "
               "      execute procedure tj_jia(16, :xd, :yx, :sh, :yjq, null, null, :spmc, :xhgg, 0, 0, 0, 0, 0, 0, :hs, :sl, "
               "        :je, :csl, :cje); "
               "      if (yx = 1) then "
               "      begin "
               "        execute procedure tj_jia(11, :xd, 1, null, 0, null, null, :spmc, :xhgg, 0, 0, 0, 0, 0, 0, :hs, :sl, "
               "          :je, :csl, :cje); "
               "        execute procedure tj_jia(12, :yf, 1, null, 0, null, null, :spmc, :xhgg, 0, 0, 0, 0, 0, 0, :hs, :sl, "
               "          :je, :csl, :cje); "
               "        execute procedure tj_jia(13, :nf, 1, null, 0, null, null, :spmc, :xhgg, 0, 0, 0, 0, 0, 0, :hs, :sl, "
               "          :je, :csl, :cje); "
               "      end "
               "    end "
               "    delete from tj_rz where current of c; "
               "  end "
               "end")
        .arg(Keys, Measures, verb, tenDaysOf(QStringLiteral("ywrq")));
}

} // namespace

// The statements that make the journal, the totals table, the view, both procedures and the six
// triggers. tj_jia has to be created before tj_zl, which calls it.
QStringList TotalsSchemaSql()
{
    QStringList sql;
    sql << QStringLiteral("create table tj_rz (%1, %2)").arg(KeyColumns, MeasureColumns);
    sql << QStringLiteral("create table tj_hz (wd smallint not null, %1, %2)").arg(KeyColumns, MeasureColumns);
    // Matches the leading columns of tj_jia's lookup and of the "wd = ..." filters RebuildTotals
    // uses when reading a finer dimension.
    sql << QStringLiteral("create index ix_tj_hz on tj_hz (wd, ywrq, khmc, jsr, spmc)");

    // Every note and line with its keys, for a rebuild.
    sql << QStringLiteral(
        "create view tj_yuan (%1, %2) as "
        "select z.ywrq, z.yx, iif(z.sh is null, null, 1), iif(z.yisje >= z.yinsje, 1, 0), z.khmc, z.jsr, "
        "cast(null as varchar(100)), cast(null as varchar(100)), 1, z.djje, z.yhje, z.yinsje, z.yisje, z.ysfy, "
        "0, cast(0 as numeric(18,4)), cast(0 as numeric(18,4)), 0, 0 from shdzb z "
        "union all "
        "select z.ywrq, z.yx, iif(z.sh is null, null, 1), iif(z.yisje >= z.yinsje, 1, 0), z.khmc, z.jsr, c.spmc, c.xhgg, "
        "0, 0, 0, 0, 0, 0, 1, coalesce(c.sl, 0), coalesce(c.je, 0), iif(c.sl is null, 0, 1), iif(c.je is null, 0, 1) "
        "from shdcb c join shdzb z on z.lsh = c.lsh")
               .arg(Keys, Measures);

    // Adds a delta to the folded row of its key, making the row when there is none.
    sql << QStringLiteral(
        "create procedure tj_jia (wd smallint, ywrq date, yx integer, sh smallint, yjq smallint, khmc varchar(100), "
        "jsr varchar(20), spmc varchar(100), xhgg varchar(100), bs integer, djje numeric(18,4), yhje numeric(18,4), "
        "yinsje numeric(18,4), yisje numeric(18,4), ysfy numeric(18,4), hs integer, sl numeric(18,4), "
        "je numeric(18,4), csl integer, cje integer) as "
        "begin "
        "  update tj_hz t set t.bs = t.bs + :bs, t.djje = t.djje + :djje, t.yhje = t.yhje + :yhje, "
        "    t.yinsje = t.yinsje + :yinsje, t.yisje = t.yisje + :yisje, t.ysfy = t.ysfy + :ysfy, t.hs = t.hs + :hs, "
        "    t.sl = t.sl + :sl, t.je = t.je + :je, t.csl = t.csl + :csl, t.cje = t.cje + :cje "
        "  where t.wd = :wd and t.ywrq = :ywrq and t.khmc is not distinct from :khmc "
        "    and t.jsr is not distinct from :jsr and t.spmc is not distinct from :spmc "
        "    and t.xhgg is not distinct from :xhgg and t.yx = :yx and t.sh is not distinct from :sh and t.yjq = :yjq; "
        "  if (row_count = 0) then "
        "    insert into tj_hz (wd, %1, %2) values (:wd, :ywrq, :yx, :sh, :yjq, :khmc, :jsr, :spmc, :xhgg, :bs, :djje, "
        "      :yhje, :yinsje, :yisje, :ysfy, :hs, :sl, :je, :csl, :cje); "
        "end")
               .arg(Keys, Measures);

    // Created after tj_jia, which its body executes.
    sql << FoldProcedureSql(QStringLiteral("create"));

    // The note triggers. A note's keys changing moves the note and all its lines; its amounts
    // changing alone adds their difference.
    sql << QStringLiteral("create trigger shdzb_tj_ai for shdzb active after insert position 10 as begin %1 end")
               .arg(noteRow(QStringLiteral("new"), QString()));
    // The state comparison here uses 0/1 for sh, where noteKeys stores null/1; both split notes
    // into the same two groups. When only amounts change, a single row carrying the differences is
    // written, with bs 0 so the note count stays the same.
    sql << QStringLiteral(
               "create trigger shdzb_tj_au for shdzb active after update position 10 as "
               "begin "
               "  if (new.ywrq is distinct from old.ywrq or new.yx is distinct from old.yx "
               "      or iif(new.sh is null, 0, 1) <> iif(old.sh is null, 0, 1) "
               "      or iif(new.yisje >= new.yinsje, 1, 0) <> iif(old.yisje >= old.yinsje, 1, 0) "
               "      or new.khmc is distinct from old.khmc or new.jsr is distinct from old.jsr) then "
               "  begin %1 %2 %3 %4 end "
               "  else if (new.djje <> old.djje or new.yhje <> old.yhje or new.yinsje <> old.yinsje "
               "      or new.yisje <> old.yisje or new.ysfy <> old.ysfy) then "
               "    insert into tj_rz (%5, %6) values (%7, null, null, 0, new.djje - old.djje, new.yhje - old.yhje, "
               "      new.yinsje - old.yinsje, new.yisje - old.yisje, new.ysfy - old.ysfy, 0, 0, 0, 0, 0); "
               "end")
               .arg(noteRow(QStringLiteral("old"), QStringLiteral("-")), noteRow(QStringLiteral("new"), QString()),
                    linesOfNote(QStringLiteral("old"), QStringLiteral("-")), linesOfNote(QStringLiteral("new"), QString()),
                    Keys, Measures, noteKeys(QStringLiteral("new")));
    // Runs before the delete, while the note's lines can still be read and subtracted. The line
    // triggers then find no note and write nothing, so each line is taken out exactly once.
    sql << QStringLiteral("create trigger shdzb_tj_bd for shdzb active before delete position 10 as begin %1 %2 end")
               .arg(noteRow(QStringLiteral("old"), QStringLiteral("-")), linesOfNote(QStringLiteral("old"), QStringLiteral("-")));

    // When the note is not found (row_count 0), nothing is journaled for the line.
    sql << QStringLiteral("create trigger shdcb_tj_ai for shdcb active after insert position 10 as %1 "
                          "begin %2 if (row_count > 0) then %3 end")
               .arg(NoteVariables, readNote(QStringLiteral("new")), lineRow(QStringLiteral("new"), QString()));
    // Changes to other columns write nothing. A line moved to another note (lsh changed) is taken
    // out under the old note's keys and put in under the new note's keys.
    sql << QStringLiteral("create trigger shdcb_tj_au for shdcb active after update position 10 as %1 "
                          "begin "
                          "  if (new.lsh is distinct from old.lsh or new.spmc is distinct from old.spmc "
                          "      or new.xhgg is distinct from old.xhgg or new.sl is distinct from old.sl "
                          "      or new.je is distinct from old.je) then "
                          "  begin "
                          "    %2 if (row_count > 0) then %3 "
                          "    %4 if (row_count > 0) then %5 "
                          "  end "
                          "end")
               .arg(NoteVariables, readNote(QStringLiteral("old")), lineRow(QStringLiteral("old"), QStringLiteral("-")),
                    readNote(QStringLiteral("new")), lineRow(QStringLiteral("new"), QString()));
    // Writes nothing when the note is already gone, as happens when the line goes out with its
    // deleted note.
    sql << QStringLiteral("create trigger shdcb_tj_ad for shdcb active after delete position 10 as %1 "
                          "begin %2 if (row_count > 0) then %3 end")
               .arg(NoteVariables, readNote(QStringLiteral("old")), lineRow(QStringLiteral("old"), QStringLiteral("-")));
    return sql;
}

// Works inside the caller's transaction and does not commit; it stops at the first failing
// statement with the database's text in reason. The journal is emptied too, since the rebuilt
// totals already include everything it held.
bool RebuildTotals(QSqlDatabase db, const TStepProgress &progress, QString *reason)
{
    QSqlQuery q(db);
    auto run = [&](const QString &sql) {
        if (q.exec(sql))
            return true;
        if (reason)
            *reason = SqlErrorText(q.lastError());
        return false;
    };
    if (!run(QStringLiteral("delete from tj_rz")) || !run(QStringLiteral("delete from tj_hz")))
        return false;
    // 17, the number of steps reported to progress.
    const qint64 total = std::size(Dimensions);
    qint64 done = 0;
    for (const Dimension &d : Dimensions) {
        if (progress)
            progress(done, total);
        QString sums;
        // Builds ", sum(bs), sum(djje), …", which follows xhgg in the select list without a
        // separator of its own.
        for (const QString &m : Measures.split(QStringLiteral(", ")))
            sums += QStringLiteral(", sum(%1)").arg(m);
        QStringList where;
        // A dimension made from another reads only that dimension's rows. Product dimensions built
        // straight from the view take only line rows, since note rows there have null spmc.
        if (d.from >= 0)
            where << QStringLiteral("wd = %1").arg(d.from);
        else if (d.spmc != Null)
            where << QStringLiteral("spmc is not null");
        // A valid dimension built from one that is not valid keeps only valid notes here; built
        // from a valid one, the rows are already filtered.
        if (d.valid && !IsValidDimension(d.from))
            where << QStringLiteral("yx = 1");
        QStringList group{d.period};
        // Valid dimensions fold all states together, so yx, sh and yjq are not grouped and "1,
        // null, 0" is selected in their place.
        if (!d.valid)
            group << QStringLiteral("yx") << QStringLiteral("sh") << QStringLiteral("yjq");
        for (const QString &k : {d.khmc, d.jsr, d.spmc, d.xhgg})
            if (k != Null)
                group << k;
        const QString states = d.valid ? QStringLiteral("1, null, 0") : QStringLiteral("yx, sh, yjq");
        const QString source = d.from >= 0 ? QStringLiteral("tj_hz") : QStringLiteral("tj_yuan");
        // After %1 to %3 are filled, the remaining arguments take %4 to %13 in order: period,
        // states, the four names, sums, source, where and group.
        if (!run(QStringLiteral("insert into tj_hz (wd, %1, %2) select %3, %4, %5, %6, %7, %8, %9%10 from %11%12 group by %13")
                     .arg(Keys, Measures)
                     .arg(d.number)
                     .arg(d.period, states, d.khmc, d.jsr, d.spmc, d.xhgg, sums, source,
                          where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and ")),
                          group.join(QStringLiteral(", ")))))
            return false;
        ++done;
    }
    // Reports completion, e.g. 17 of 17, after the last dimension has been inserted.
    if (progress)
        progress(total, total);
    return true;
}

QStringList TotalsFoldSql()
{
    return {FoldProcedureSql(QStringLiteral("alter"))};
}

// Runs tj_zl in a transaction of its own and commits it; false with the database's text when the
// procedure or the commit fails.
bool FoldTotals(QSqlDatabase db, QString *reason)
{
    TransactionGuard tx(db);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("execute procedure tj_zl"))) {
        if (reason)
            *reason = SqlErrorText(q.lastError());
        return false;
    }
    // Releases the procedure's statement before the commit.
    q.finish();
    return tx.commit(reason);
}

// The number of notes without a fold: bs is +1 for each inserted note and -1 for each deleted one,
// and 0 on amount and line rows. Adding the day dimension and the unfolded journal therefore gives
// the current count, and 0 when both are empty.
QString NoteCountSql()
{
    return QStringLiteral("select coalesce(sum(bs), 0) from (select bs from tj_hz where wd = 0 "
                          "union all select bs from tj_rz)");
}

// The steps in order: permission, confirmation, an open connection, then the rebuild and commit in
// one transaction. Any failure is shown to the user and returns false.
bool dmRebuildTotals(TDm1 &dm, const TBusyNotice &busy)
{
    // The system settings permission covers the books' own upkeep.
    if (!User.GetQuanXian(Permission::SystemSettings)) {
        ShowTiShi(QStringLiteral("当前用户没有重建统计数据权限！"));
        return false;
    }
    if (!ShowQueRen(QStringLiteral("重建统计数据将从全部送货单重新计算销售统计所用的合计，单据多时需要一些时间。确认重建吗？")))
        return false;
    QString reason;
    if (!dm.EnsureZtOpen(&reason)) {
        ShowError(QStringLiteral("重建统计数据失败！"), reason, AppInfo.LogFile, ErrRebuildTotals);
        return false;
    }
    auto say = [&busy](const QString &text) {
        if (busy)
            busy(text);
    };
    say(QStringLiteral("正在重建统计数据。。。"));
    bool ok = false;
    {
        TransactionGuard tx(dm.SqlConZt());
        ok = tx.isOpen()
             && RebuildTotals(dm.SqlConZt(), [&say](qint64 done, qint64 total) {
                    // The percentage done, e.g. 8 of 17 gives 8 * 100 / 17 = 47; a total of 0
                    // shows 0.
                    say(QStringLiteral("正在重建统计数据。。。%1%").arg(total > 0 ? done * 100 / total : 0));
                }, &reason)
             && tx.commit(&reason);
        // When the transaction never started, there is no reason text, so the connection's last
        // error is used instead.
        if (!tx.isOpen() && !ok && reason.isEmpty())
            reason = SqlErrorText(dm.SqlConZt().lastError());
    }
    // Passes an empty text once the work has ended, whether it succeeded or failed.
    say(QString());
    if (!ok) {
        ShowError(QStringLiteral("重建统计数据失败！"), reason, AppInfo.LogFile, ErrRebuildTotals);
        return false;
    }
    ShowTiShi(QStringLiteral("重建统计数据成功！"));
    return true;
}
