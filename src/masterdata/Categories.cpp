/*
 * Builds the SQL text that the category trees and record lists run against a category table, and
 * turns a level-ordered read of that table into parent indices. Each value goes in through
 * QuotedStr, while table names are spliced in as given, so callers supply them. Two helpers sit
 * beside the statements: one checks a typed name's length, and one picks the message for a failed
 * write.
 */
#include "masterdata/Categories.h"

#include "common/Common.h"

#include <QHash>

QString CategoryListSql(const QString &FlSt)
{
    return QStringLiteral("select lbbh, lbmc, flbh from ") + FlSt + QStringLiteral(" order by cc asc");
}

QString CategoryPickerSql(const QString &FlTb)
{
    return QStringLiteral("select * from ") + FlTb + QStringLiteral(" order by cc asc");
}

QString CategoryInsertSql(const QString &FlTb, const QString &lbbh, const QString &lbmc, const QString &flbh, int cc)
{
    return QStringLiteral("insert into ") + FlTb + QStringLiteral(" (lbbh, lbmc, flbh, cc) values (") + QuotedStr(lbbh)
           + u',' + QuotedStr(lbmc) + u',' + (flbh.isEmpty() ? QStringLiteral("null") : QuotedStr(flbh)) + u','
           + QString::number(cc) + u')';
}

QString CategoryRenameSql(const QString &FlTb, const QString &lbbh, const QString &lbmc)
{
    return QStringLiteral("update ") + FlTb + QStringLiteral(" set lbmc = ") + QuotedStr(lbmc)
           + QStringLiteral(" where lbbh = ") + QuotedStr(lbbh);
}

QString CategoryDeleteSql(const QString &FlTb, const QString &lbbh)
{
    return QStringLiteral("delete from ") + FlTb + QStringLiteral(" where lbbh = ") + QuotedStr(lbbh);
}

QString CategoryRowSql(const QString &FlTb, const QString &lbbh)
{
    return QStringLiteral("select lbbh, lbmc, flbh, cc from ") + FlTb + QStringLiteral(" where lbbh = ")
           + QuotedStr(lbbh);
}

QString CategoryWhere(const QStringList &ids, bool ziFenLei)
{
    if (ids.isEmpty())
        return {};
    // Without sub-categories only the first id counts, and the rest of the list is ignored.
    if (!ziFenLei)
        return QStringLiteral(" where lbbh = ") + QuotedStr(ids.first());
    QStringList quoted;
    quoted.reserve(ids.size());
    for (const QString &id : ids)
        quoted << QuotedStr(id);
    return QStringLiteral(" where lbbh in (") + quoted.join(u',') + u')';
}

QString ChildCategoriesText(const QStringList &ids)
{
    if (ids.isEmpty())
        return {};
    QString s;
    // For ids a and b this gives 'a','b','a', so the text never ends in a comma.
    for (const QString &id : ids)
        s += QuotedStr(id) + u',';
    return s + QuotedStr(ids.first());
}

QVector<int> CategoryParents(const QStringList &lbbh, const QStringList &flbh)
{
    QVector<int> parents(lbbh.size(), -1);
    QHash<QString, int> made;
    for (int i = 0; i < lbbh.size(); ++i) {
        // Only rows already placed can be parents: the read is in level order.
        const QString parent = flbh.value(i);
        if (!parent.isEmpty())
            parents[i] = made.value(parent, -1);
        // The row is inserted after the lookup, so a row naming itself as parent stays under the
        // root. A repeated lbbh points later children at its last row.
        made.insert(lbbh[i], i);
    }
    return parents;
}

bool CheckCategoryName(const QString &typed, QString &name, QString &message)
{
    name = typed.trimmed();
    // The column counts characters, not UTF-16 units.
    if (name.toUcs4().size() > kCategoryNameMaxLen) {
        message = QStringLiteral("分类名称不能超过%1个字符！").arg(kCategoryNameMaxLen);
        return false;
    }
    return true;
}

QString CategoryFailMessage(const QString &reason, const QString &failText)
{
    // The constraint kind is searched for in the reason text, ignoring case. Any other failure
    // keeps the caller's text with the raw reason appended.
    if (reason.contains(QLatin1String("UNIQUE KEY"), Qt::CaseInsensitive))
        return QStringLiteral("同级分类下已存在相同的类别名称！");
    return failText + reason;
}
