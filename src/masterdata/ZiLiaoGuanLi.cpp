/*
 * Text helpers for the paged master-data lists. They turn a column set's sort state, a search
 * field and the paging figures into SQL fragments and status-line text, and they update the sort
 * state when a title is clicked. ZiLiaoPageSql builds on the ZiLiaoRowSql text and on
 * ZiLiaoPageOrder, which extends ZiLiaoOrderText with the key column. Its record count comes from
 * a ZiLiaoCountSql query over the same source and condition. ZiLiaoTitleClick is the only function
 * that changes the column set.
 */
#include "masterdata/ZiLiaoGuanLi.h"

#include <algorithm>

#include "common/Clock.h"
#include "common/Common.h"
#include "common/Decimal.h"

namespace {

const QString kAsc = QStringLiteral("asc");
const QString kDesc = QStringLiteral("desc");

QString flipped(const QString &direction)
{
    // Only "asc", in any case, turns into desc; desc, an empty text or any other text becomes asc.
    return direction.compare(kAsc, Qt::CaseInsensitive) == 0 ? kDesc : kAsc;
}

// The reader of the old number fields returned this for text that was no number, so it never
// counted as a value a user could search for.
constexpr qint64 kNotANumberRaw = -9987567899LL * Decimal::Scale;

} // namespace

int ZiLiaoPagesCount(int recordCount, int perPage)
{
    // Rounds up: 120 records at 50 per page give (120+49)/50 = 3 pages. Zero or negative inputs
    // give 0 pages instead of a division by zero.
    if (recordCount <= 0 || perPage <= 0)
        return 0;
    return (recordCount + perPage - 1) / perPage;
}

QString ZiLiaoRowsClause(int currentPage, int perPage)
{
    // The bounds are computed in 64 bits so that page times size cannot overflow int; page 2 at 50
    // per page gives rows 51 to 100.
    const qint64 first = qint64(currentPage - 1) * perPage + 1;
    const qint64 last = qint64(currentPage) * perPage;
    return QStringLiteral(" rows ") + QString::number(first) + QStringLiteral(" to ") + QString::number(last);
}

QString ZiLiaoOrderText(const TCols_yq &cols)
{
    if (cols.SortType == SingleFieldSort) {
        if (cols.SortField.isEmpty())
            return {};
        return cols.SortField + u' ' + cols.SortValue;
    }
    // Multi sorting, and whatever a hand-edited file made of the type.
    QStringList parts;
    for (int i = 0; i < cols.SortFields.size(); ++i)
        parts << cols.SortFields[i] + u' ' + cols.SortValues.value(i);
    return parts.join(u',');
}

QString ZiLiaoRowSql(const TCols_yq &cols, const QString &ZlSt, const QString &where)
{
    return cols.GetSql() + QStringLiteral(" from ") + ZlSt + where;
}

QString ZiLiaoCountSql(const QString &ZlSt, const QString &where)
{
    return QStringLiteral("select count(*) as jls from ") + ZlSt + where;
}

QString ZiLiaoPageOrder(const TCols_yq &cols, const QString &key)
{
    QString order = ZiLiaoOrderText(cols);
    if (key.isEmpty())
        return order;
    // The key takes the direction of the last term, so it breaks ties without running against the
    // final sort. For example, "spmc desc" with key id gives "spmc desc,id desc". A term with no
    // direction counts as asc, and an empty order gives "id asc".
    QString lastDirection = QStringLiteral("asc");
    for (const QString &term : order.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = term.simplified().split(u' ');
        if (words.value(0).compare(key, Qt::CaseInsensitive) == 0)
            return order; // the key already decides
        lastDirection = words.value(1, QStringLiteral("asc"));
    }
    return order.isEmpty() ? key + QStringLiteral(" asc") : order + u',' + key + u' ' + lastDirection;
}

QString ZiLiaoReverseOrder(const QString &order)
{
    QStringList terms;
    for (const QString &term : order.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = term.simplified().split(u' ');
        const bool desc = words.value(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        // A term without a direction is taken as ascending and so becomes desc: "spmc,id desc"
        // gives "spmc desc,id asc".
        terms << words.value(0) + (desc ? QStringLiteral(" asc") : QStringLiteral(" desc"));
    }
    return terms.join(u',');
}

TZiLiaoPageQuery ZiLiaoPageSql(const QString &rowSql, const TCols_yq &cols, const QString &key, int currentPage,
                               int perPage, int recordCount)
{
    TZiLiaoPageQuery q;
    const QString order = ZiLiaoPageOrder(cols, key);
    const qint64 first = qint64(currentPage - 1) * perPage + 1;
    const qint64 last = qint64(currentPage) * perPage;
    // The query is reversed only when there is an order to reverse and the page starts inside the
    // data, in its back half. With 120 records at 50 per page, page 3 has first = 101. Since 202 >
    // 121, rows max(1, -29) = 1 to 20 of the reversed order are read, which are the last 20
    // records. Page 2 has first = 51, and 102 ≤ 121, so it is read forward.
    if (!order.isEmpty() && recordCount > 0 && first <= recordCount && 2 * first > recordCount + 1) {
        q.Reversed = true;
        q.Sql = rowSql + QStringLiteral(" order by ") + ZiLiaoReverseOrder(order) + QStringLiteral(" rows ")
                + QString::number(std::max<qint64>(1, recordCount - last + 1)) + QStringLiteral(" to ")
                + QString::number(recordCount - first + 1);
        return q;
    }
    // Without an order the page would still be a page, just not a stable one.
    q.Sql = rowSql + (order.isEmpty() ? QString() : QStringLiteral(" order by ") + order)
            + ZiLiaoRowsClause(currentPage, perPage);
    return q;
}

QString ZiLiaoFenYeText(const TZiLiaoFenYe &f)
{
    return QStringLiteral("共") + QString::number(f.RecordCount) + QStringLiteral("条. ")
           + QString::number(f.RecordInAPage) + QStringLiteral("条/页.共") + QString::number(f.PagesCount)
           + QStringLiteral("页第") + QString::number(f.CurrentPage) + QStringLiteral("页.当前页：")
           + QString::number(f.RowsOnPage) + QStringLiteral("条");
}

QVector<QPair<int, int>> ZiLiaoFenYeNumbers(const TZiLiaoFenYe &f)
{
    // Each figure is searched from just past the previous match. With 50 records and 50 per page,
    // the second "50" is therefore found after the first one.
    const QString text = ZiLiaoFenYeText(f);
    QVector<QPair<int, int>> spans;
    int from = 0;
    for (int n : {f.RecordCount, f.RecordInAPage, f.PagesCount, f.CurrentPage, f.RowsOnPage}) {
        const QString s = QString::number(n);
        const int at = int(text.indexOf(s, from));
        if (at < 0)
            break;
        spans.append({at, int(s.size())});
        from = at + int(s.size());
    }
    return spans;
}

QStringList ZiLiaoSearchOperators(TSuJuLeiXin_yq sjlx, QString *selected)
{
    QStringList ops;
    QString sel;
    // A type outside these cases yields an empty list and an empty preselection, which also makes
    // ZiLiaoSearchWhere refuse every operator for it.
    switch (sjlx) {
    case sjlxZs:
    case sjlxXs:
    case sjlxRq:
    case sjlxRqsj:
        ops = {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("=")};
        sel = QStringLiteral("=");
        break;
    case sjlxWb:
        ops = {QStringLiteral("包含"), QStringLiteral("不包含"), QStringLiteral("等于"), QStringLiteral("不等于")};
        sel = ops.first();
        break;
    case sjlxLj:
        ops = {QStringLiteral("=真"), QStringLiteral("=假")};
        sel = ops.first();
        break;
    }
    if (selected)
        *selected = sel;
    return ops;
}

bool ZiLiaoSearchWhere(const TColInfo_yq &col, const QString &op, const QString &value, const QDateTime &when,
                       QString &where, QString &message)
{
    const QString F = col.DbZdm;
    where = QStringLiteral(" where ");
    message.clear();
    // The operator goes into the statement as it stands, so only the type's own are accepted.
    if (!ZiLiaoSearchOperators(col.Sjlx).contains(op)) {
        message = QStringLiteral("请选择正确的查找条件");
        return false;
    }
    switch (col.Sjlx) {
    case sjlxZs:
    case sjlxXs: {
        // The number is written into the statement unquoted; the parser lets through only signs,
        // digits and one point.
        const std::optional<Decimal> d = Decimal::parse(value);
        if (!d || d->raw() == kNotANumberRaw) {
            message = QStringLiteral("请输入正确的“数字”");
            return false;
        }
        where += u' ' + F + u' ' + op + u' ' + value.trimmed();
        return true;
    }
    // Date columns ignore the typed value and use when, formatted as a date only; date-time
    // columns below keep the time.
    case sjlxRq:
        where += u' ' + F + u' ' + op + u' ' + QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd"), when));
        return true;
    case sjlxRqsj:
        where += u' ' + F + u' ' + op + u' '
                 + QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), when));
        return true;
    // The two containment operators wrap the value in % for like, so 包含 with "ab" gives like
    // '%ab%'; the two equality operators compare the quoted value exactly.
    case sjlxWb:
        where += u' ' + F + u' ';
        if (op == QStringLiteral("包含"))
            where += QStringLiteral("like ") + QuotedStr(u'%' + value + u'%');
        else if (op == QStringLiteral("不包含"))
            where += QStringLiteral("not like ") + QuotedStr(u'%' + value + u'%');
        else if (op == QStringLiteral("等于"))
            where += QStringLiteral("= ") + QuotedStr(value);
        else
            where += QStringLiteral("<> ") + QuotedStr(value);
        return true;
    case sjlxLj:
        // Logical columns hold 1 and 0.
        where += u' ' + F + (op == QStringLiteral("=真") ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
        return true;
    }
    return false;
}

TZiLiaoTitleClick ZiLiaoTitleClick(TCols_yq &cols, const QString &field)
{
    if (cols.SortType == SingleFieldSort) {
        if (cols.SortField.compare(field, Qt::CaseInsensitive) != 0) {
            cols.SortField = field;
            cols.SortValue = kAsc;
        } else {
            cols.SortValue = flipped(cols.SortValue);
        }
        return tcReload;
    }
    if (cols.SortType == MuiltFieldSort) {
        for (int i = 0; i < cols.SortFields.size(); ++i) {
            if (cols.SortFields[i].compare(field, Qt::CaseInsensitive) == 0) {
                // SortValues may be shorter than SortFields, so it is padded with asc up to index
                // i to give the flip an entry to change. As a result, a direction that was never
                // set turns desc on the first click.
                while (cols.SortValues.size() <= i)
                    cols.SortValues << kAsc;
                cols.SortValues[i] = flipped(cols.SortValues[i]);
                return tcReload;
            }
        }
        return tcIgnore;
    }
    return tcSortTypeError;
}

bool ZiLiaoPageNumber(const QString &text, int pagesCount, int &page)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // On rejection page keeps its old value; with pagesCount 0 every number is refused.
    if (!ok || n < 1 || n > pagesCount)
        return false;
    page = n;
    return true;
}

bool ZiLiaoPageSize(const QString &text, int &size)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1)
        return false;
    size = n;
    return true;
}
