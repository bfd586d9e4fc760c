#include "documents/Numbering.h"
#include "documents/NoteKind.h"

#include "data/SqlTransaction.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "common/Clock.h"
#include "common/Common.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

int asciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

bool oneOf(int v, std::initializer_list<int> allowed)
{
    return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
}

int digitCount(qint64 n)
{
    return int(QString::number(n).size());
}

// The sequence of an existing number: what is left once the base is taken out, or 0 when that is
// not a plain number (a number typed by hand).
qint64 sequenceOf(const QString &number, const QString &base)
{
    QString rest = number;
    rest.remove(base);
    if (rest.isEmpty() || !std::all_of(rest.cbegin(), rest.cend(), [](QChar c) { return asciiDigit(c) >= 0; }))
        return 0;
    bool ok = false;
    const qint64 v = rest.toLongLong(&ok);
    return ok ? v : 0;
}

} // namespace

TBianHaoGuiZeInfo NumberingRuleFromRow(const QString &qz, const QString &bhw, const QString &gzm)
{
    const QString code = bhw.size() < 4 ? QStringLiteral("4223") : bhw;
    TBianHaoGuiZeInfo rule;
    rule.MinCen = gzm;
    rule.QianZui = qz;
    const int nian = asciiDigit(code[0]), yue = asciiDigit(code[1]), ri = asciiDigit(code[2]),
              sun = asciiDigit(code[3]);
    rule.Nian = oneOf(nian, {2, 4}) ? nian : 4;
    rule.Yue = oneOf(yue, {0, 2}) ? yue : 2;
    rule.Ri = oneOf(ri, {0, 2}) ? ri : 2;
    rule.Sun = sun >= 0 && sun <= 6 ? sun : 4;
    return rule;
}

TBianHaoGuiZeInfo DefaultNumberingRule(const QString &ruleKey)
{
    TBianHaoGuiZeInfo rule;
    rule.MinCen = ruleKey;
    rule.QianZui = QStringLiteral("No.");
    return rule;
}

bool GetBianHaoGuiZe(QSqlDatabase con, const QString &ruleKey, TBianHaoGuiZeInfo &rule)
{
    QSqlQuery q(con);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from bhgz where stm = ") + QuotedStr(ruleKey))) {
        WriteErrLog(SqlErrorText(q.lastError()), AppInfo.LogFile, ErrGetBianHaoGuiZe);
        return false;
    }
    int rows = 0;
    QString qz, bhw, gzm;
    while (q.next()) {
        if (++rows == 1) {
            const QSqlRecord r = q.record();
            qz = r.value(QStringLiteral("qz")).toString();
            bhw = r.value(QStringLiteral("bhw")).toString();
            gzm = r.value(QStringLiteral("gzm")).toString();
        }
    }
    rule = rows == 1 ? NumberingRuleFromRow(qz, bhw, gzm) : DefaultNumberingRule(ruleKey);
    return true;
}

QString NumberBase(const TBianHaoGuiZeInfo &rule, const QDate &date)
{
    QString base = rule.QianZui;
    base += FormatDate(rule.Nian == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"), date);
    if (rule.Yue == 2)
        base += FormatDate(QStringLiteral("mm"), date);
    if (rule.Ri == 2)
        base += FormatDate(QStringLiteral("dd"), date);
    return base;
}

QString NumberSearchSql(const QString &table, const QString &base, int length)
{
    // A prefix may hold "%" or "_", which would match other prefixes' numbers.
    return QStringLiteral("select djbh from ") + table + QStringLiteral(" where djbh like ") +
           LikeLiteral(QString(), base, QStringLiteral("%")) + QStringLiteral(" and CHAR_LENGTH(djbh) = ") +
           QString::number(length) + QStringLiteral(" order by djbh desc rows 1 to 1");
}

QString MakeNewBianHao(QSqlDatabase con, const TBianHaoGuiZeInfo &rule, const QString &table)
{
    // The date is read once, so a number made at midnight never mixes two days.
    const QString base = NumberBase(rule, Clock::Today());
    // The notes' numbers are searched in their table: the view's lookups of categories would
    // make the statement dearer to prepare, and it has the same numbers.
    const TNoteKindInfo &notes = DeliveryNoteKind();
    const QString searched = table.compare(notes.HeaderView, Qt::CaseInsensitive) == 0 ? notes.HeaderTable : table;

    // The greatest existing number `width` digits after the base; false when the search failed.
    auto greatest = [&](int width, bool &found, QString &number) {
        const QString sql = NumberSearchSql(searched, base, int(base.size()) + width);
        QSqlQuery q(con);
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            WriteErrLog(SqlErrorText(q.lastError()) + QStringLiteral(" sql:") + sql, AppInfo.LogFile,
                        ErrMakeNewBianHao);
            return false;
        }
        found = q.next();
        number = found ? q.value(0).toString() : QString();
        return true;
    };

    int width = rule.Sun;
    bool found = false;
    QString number;
    if (!greatest(width, found, number))
        return {};
    qint64 n = found ? sequenceOf(number, base) + 1 : 1;
    // The sequence has outgrown its width: the numbers go on one digit longer. Those are only
    // found by a search for that length, so look there too, or the same longer number would be
    // handed out again and again.
    while (digitCount(n) > width) {
        width = digitCount(n);
        if (!greatest(width, found, number))
            return {};
        if (found)
            n = std::max(n, sequenceOf(number, base) + 1);
    }
    return base + RepeatStr(QStringLiteral("0"), rule.Sun - digitCount(n)) + QString::number(n);
}

QString dmGetNewBianHao(TDm1 &dm, const QString &StName)
{
    // A closed connection opens again here; if it cannot, the rule read below fails and says so.
    dm.EnsureZtOpen(nullptr);
    TBianHaoGuiZeInfo rule;
    if (!GetBianHaoGuiZe(dm.SqlConZt(), StName, rule)) {
        WriteErrLog(QStringLiteral("取编号规则失败！"), AppInfo.LogFile, ErrGetNewBianHao);
        return {};
    }
    return MakeNewBianHao(dm.SqlConZt(), rule, StName);
}

TBianHaoGuiZeInfo NumberingRuleForDialog(bool hasRow, const QString &qz, const QString &bhw)
{
    TBianHaoGuiZeInfo rule;
    if (!hasRow) {
        rule.QianZui = QStringLiteral("No.");
        rule.Nian = 4;
        rule.Yue = 2;
        rule.Ri = 0;
        rule.Sun = 3;
        return rule;
    }
    rule.QianZui = qz;
    const QString code = bhw.size() == 4 ? bhw : QStringLiteral("4203");
    auto digit = [&](int i, int def) {
        const int d = asciiDigit(code[i]);
        return d >= 0 ? d : def;
    };
    // A digit the list does not offer leaves the list on its first item (the sequence list on its
    // third).
    const int nian = digit(0, 4), yue = digit(1, 2), ri = digit(2, 0), sun = digit(3, 3);
    rule.Nian = oneOf(nian, {2, 4}) ? nian : 2;
    rule.Yue = oneOf(yue, {0, 2}) ? yue : 0;
    rule.Ri = oneOf(ri, {0, 2}) ? ri : 0;
    rule.Sun = sun >= 1 && sun <= 6 ? sun : 3;
    return rule;
}

QString NumberLayoutCode(int nian, int yue, int ri, int sun)
{
    return QString::number(nian * 1000 + yue * 100 + ri * 10 + sun);
}

QString NumberSample(const QString &prefix, int nian, int yue, int ri, int sun, const QDate &today)
{
    TBianHaoGuiZeInfo rule;
    rule.QianZui = prefix;
    rule.Nian = nian;
    rule.Yue = yue;
    rule.Ri = ri;
    return NumberBase(rule, today) + RepeatStr(QStringLiteral("0"), sun - 1) + QStringLiteral("1");
}

QString NumberingRuleLoadSql(const QString &ruleName)
{
    return QStringLiteral("select * from bhgz where STM = ") + QuotedStr(ruleName);
}

QStringList NumberingRuleSaveSqls(const QString &ruleName, const QString &prefix, const QString &code)
{
    return {QStringLiteral("delete from bhgz where STM = ") + QuotedStr(ruleName),
            QStringLiteral("insert into bhgz (qz,bhw,STM) values (") + QuotedStr(prefix) + u',' + QuotedStr(code) +
                u',' + QuotedStr(ruleName) + u')'};
}
