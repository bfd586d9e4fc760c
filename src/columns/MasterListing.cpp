/*
 * Turns a column's type and the user's input into search operators and SQL condition text, and
 * applies grid title clicks to a TCols_yq's sort state. SearchOperators serves both as the list
 * offered to the user and as the check in SearchWhere, so an operator reaches the statement only
 * if it is one of these fixed strings. ListTitleClick changes the column set in place and tells
 * the window whether to reload.
 */
#include "columns/MasterListing.h"

#include <algorithm>

#include "common/Clock.h"
#include "common/Common.h"
#include "common/Decimal.h"

namespace {

const QString kAsc = QStringLiteral("asc");
const QString kDesc = QStringLiteral("desc");

// "asc" in any case becomes "desc". Anything else, including "DESC", blank or text from a file,
// becomes "asc". Results are always lower case.
QString flipped(const QString &direction)
{
    return direction.compare(kAsc, Qt::CaseInsensitive) == 0 ? kDesc : kAsc;
}

// The reader of the old number fields returned this for text that was no number, so it never
// counted as a value a user could search for.
constexpr qint64 kNotANumberRaw = -9987567899LL * Decimal::Scale;

} // namespace

QStringList SearchOperators(TSuJuLeiXin_yq sjlx, QString *selected)
{
    QStringList ops;
    QString sel;
    // A type byte outside the enum matches no case: the list comes back empty and the preselection
    // blank.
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

bool SearchWhere(const TColInfo_yq &col, const QString &op, const QString &value, const QDateTime &when,
                       QString &where, QString &message)
{
    // The text starts with " where ", so RowSql and CountSql can append it directly after the
    // source.
    const QString F = col.DbZdm;
    where = QStringLiteral(" where ");
    message.clear();
    // The operator goes into the statement as it stands, so only the type's own are accepted.
    if (!SearchOperators(col.Sjlx).contains(op)) {
        message = QStringLiteral("请选择正确的查找条件");
        return false;
    }
    switch (col.Sjlx) {
    case sjlxZs:
    case sjlxXs: {
        // The number is written into the statement unquoted; the parser lets through only signs,
        // digits and one point.
        const std::optional<Decimal> d = Decimal::parse(value);
        // Both a parse failure and the sentinel value reject the input. Accepted text goes in
        // trimmed: " 12.5 " gives " where F > 12.5".
        if (!d || d->raw() == kNotANumberRaw) {
            message = QStringLiteral("请输入正确的“数字”");
            return false;
        }
        where += u' ' + F + u' ' + op + u' ' + value.trimmed();
        return true;
    }
    // Date searches ignore `value` and use the picker's `when`.
    case sjlxRq:
        where += u' ' + F + u' ' + op + u' ' + QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd"), when));
        return true;
    case sjlxRqsj:
        where += u' ' + F + u' ' + op + u' '
                 + QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), when));
        return true;
    // Text values go through QuotedStr. The two "contains" operators wrap the text in % on both
    // sides, so "ab" searches like %ab%.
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
    // Not reached even for a type outside the enum: its operator list is empty, so the check above
    // has already returned.
    return false;
}

// Under single sorting the call always returns tcReload. Under multi sorting it returns tcIgnore
// for a field not in SortFields. Any other type returns tcSortTypeError and changes nothing.
TTitleClick ListTitleClick(TCols_yq &cols, const QString &field)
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
                // A SortValues list shorter than SortFields, as a file can make it, is padded with
                // "asc" up to the clicked index before the flip. For SortFields {A, B} and
                // SortValues {asc}, a click on B gives {asc, desc}.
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
