/*
 * Builds the note list's SQL texts and the values behind its date tree without any widgets.
 * NoteFilterWhere turns a TNoteFilter into a where clause. NoteYearRangeSql reads the newest and
 * oldest business dates, NoteYearRange turns them into the tree's span, and NoteYearNodes says
 * which year nodes a note of another year adds. NoteAmountInput checks and formats a typed amount,
 * whose text NoteReceivedSql and NoteDiscountSql then write for one note.
 */
#include "documents/NoteList.h"

#include "common/Common.h"
#include "documents/NoteEditing.h"

namespace {

// A name match takes priority over the category flags; with subCategories, categoryIds is inserted
// as it stands, so it must already be a comma-separated list of quoted ids.
QString xuanZePart(const TNameOrCategory &x, const QString &nameField, const QString &lbbhField)
{
    if (x.byName)
        return u'(' + nameField + QStringLiteral(" = ") + QuotedStr(x.name.text) + u')';
    if (x.subCategories)
        return u'(' + lbbhField + QStringLiteral(" in(") + x.categoryIds + QStringLiteral("))");
    return u'(' + lbbhField + QStringLiteral(" = ") + QuotedStr(x.categoryId) + u')';
}

} // namespace

QString NoteFilterWhere(const TNoteFilter &f)
{
    QStringList parts;
    // Audit state is tested with coalesce, so a null sh counts as not audited.
    if (f.ShenHe)
        parts << QStringLiteral(" (coalesce(sh, '') ")
                     + (f.YiShenHe ? QStringLiteral(" <> '')") : QStringLiteral(" = '')"));
    if (f.ZangKuan)
        parts << QStringLiteral(" (yjq ") + (f.YiJieQin ? QStringLiteral(" = 1)") : QStringLiteral(" = 0)"));
    // Void uses yx with inverted sense: a void note has yx 0 and a valid one has yx 1.
    if (f.ZuoFei)
        parts << QStringLiteral(" (yx ") + (f.YiZuoFei ? QStringLiteral(" = 0)") : QStringLiteral(" = 1)"));
    if (f.KeHu.checked)
        parts << xuanZePart(f.KeHu, QStringLiteral("khmc"), QStringLiteral("wldwlbbh"));
    if (f.JinSouRen.checked)
        parts << xuanZePart(f.JinSouRen, QStringLiteral("jsr"), QStringLiteral("yglbbh"));
    // Month is ignored when Year is 0, so no date part is added; Year set with Month 0 filters on
    // the whole year.
    if (f.Year != 0 && f.Month == 0)
        parts << QStringLiteral("(extract (year from ywrq) = ") + QString::number(f.Year) + u')';
    else if (f.Year != 0)
        parts << QStringLiteral("(extract(year from ywrq) = ") + QString::number(f.Year) + QStringLiteral(" and ")
                     + QStringLiteral("extract(month from ywrq) = ") + QString::number(f.Month) + u')';
    if (parts.isEmpty())
        return {};
    return QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

QString NoteYearRangeSql(const QString &view)
{
    // One aggregate per select: the engine then reads each end of the date index instead of
    // every note (both in one select scan the whole table, two seconds at 1,000,000 notes).
    return QStringLiteral("select (select max(ywrq) from ") + view + QStringLiteral(") as maxVar, (select min(ywrq) from ")
           + view + QStringLiteral(") as MinVar from rdb$database");
}

void NoteYearRange(const QVariant &maxVar, const QVariant &minVar, int currentYear, int &firstYear,
                     int &lastYear)
{
    // No notes: the aggregate row holds nulls.
    const QDate max = maxVar.toDate();
    const QDate min = minVar.toDate();
    // With no notes both ends fall back to currentYear, so the tree holds that single year.
    firstYear = min.isValid() ? min.year() : currentYear;
    lastYear = max.isValid() ? max.year() : currentYear;
    if (lastYear < currentYear)
        lastYear = currentYear;
    // A first year below 1900 collapses the span to lastYear.
    if (firstYear < 1900)
        firstYear = lastYear;
}

TYearNodes NoteYearNodes(int latest, int earliest, int y)
{
    TYearNodes add;
    if (y == 0)
        return add;
    // Worked case: a tree from 10 down to 8 and y = 6 gives After 7, 6; y = 12 gives Before 12,
    // 11. A y inside the span adds nothing.
    for (int n = earliest - 1; n >= y; --n)
        add.After << n;
    for (int n = y; n > latest; --n)
        add.Before << n;
    return add;
}

bool NoteAmountInput(const QString &typed, int jePlaces, QString &value, QString &message)
{
    const std::optional<Decimal> d = Decimal::parse(typed.trimmed());
    if (!d || !FitsNumeric(*d)) {
        message = QStringLiteral("请输入正确的数字类型！");
        return false;
    }
    // The amount is rewritten with jePlaces decimals, and that text is what the two update
    // statements insert.
    value = FormatXiaoSu(jePlaces, *d);
    return true;
}

QString NoteReceivedSql(const QString &table, const QString &lsh, const QString &value)
{
    return QStringLiteral("update ") + table + QStringLiteral(" set yisje = ") + value + QStringLiteral(" where lsh = ")
           + QuotedStr(lsh);
}

QString NoteDiscountSql(const QString &table, const QString &lsh, const QString &value)
{
    // value goes into the statement unquoted as a number, and the amount due is recomputed as djje
    // minus the discount in the same update.
    return QStringLiteral("update ") + table + QStringLiteral(" set yhje = ") + value + QStringLiteral(", YINSJE = djje - ")
           + value + QStringLiteral(" where lsh = ") + QuotedStr(lsh);
}
