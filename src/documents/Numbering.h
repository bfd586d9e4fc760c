#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TDm1;

// A numbering rule: prefix, date parts and the width of the running sequence. Numbers look like
// prefix + year + month + day + zero-padded sequence, the sequence restarting whenever the part
// before it changes. Stored in bhgz, one row per rule key (delivery notes: "shdzbst").
struct TBianHaoGuiZeInfo
{
    QString MinCen;  // rule name (gzm)
    QString QianZui; // prefix (qz)
    int Nian = 4;    // year digits: 2 or 4
    int Yue = 2;     // month digits: 0 or 2
    int Ri = 2;      // day digits: 0 or 2
    int Sun = 3;     // sequence digits: 0 to 6
};

constexpr qint64 ErrGetBianHaoGuiZe = 201003162138;
constexpr qint64 ErrMakeNewBianHao = 20100316;

// The rule of a stored row. Each digit of the code falls back on its own when it is not one the
// rule allows; a code shorter than four characters counts as "4223", a longer one is read by its
// first four.
TBianHaoGuiZeInfo NumberingRuleFromRow(const QString &qz, const QString &bhw, const QString &gzm);
// The rule of a key that has no row: "No." + yyyymmdd + three digits.
TBianHaoGuiZeInfo DefaultNumberingRule(const QString &ruleKey);

// Reads the rule of ruleKey. False (and logged) only when the query fails.
bool GetBianHaoGuiZe(QSqlDatabase con, const QString &ruleKey, TBianHaoGuiZeInfo &rule);

// The part before the sequence on the given day: prefix + year + month + day.
QString NumberBase(const TBianHaoGuiZeInfo &rule, const QDate &date);
// The greatest existing number that starts with base and is `length` characters long.
QString NumberSearchSql(const QString &table, const QString &base, int length);

// The next number of the rule today, after the greatest existing one in table. Empty (and
// logged) when the search fails. Once every number of the rule's width has been used the numbers
// carry on one digit longer, and those are searched for too.
QString MakeNewBianHao(QSqlDatabase con, const TBianHaoGuiZeInfo &rule, const QString &table);

// The data module's numbering operation: the next number of rule StName, searched in the view of
// the same name. Empty (and logged) when the rule or the existing numbers could not be read.
constexpr qint64 ErrGetNewBianHao = 201102241446;
QString dmGetNewBianHao(TDm1 &dm, const QString &StName);

// The rule dialog's side of bhgz.
// What the dialog shows for the stored row (hasRow false: none). The code must be exactly four
// characters or "4203" is used; a digit the dialog's lists do not offer selects the list's
// fallback, so the result always holds values the lists have.
TBianHaoGuiZeInfo NumberingRuleForDialog(bool hasRow, const QString &qz, const QString &bhw);
// The code the dialog stores: year×1000 + month×100 + day×10 + sequence, e.g. "4223".
QString NumberLayoutCode(int nian, int yue, int ri, int sun);
// The first number of the rule's period that contains `today`.
QString NumberSample(const QString &prefix, int nian, int yue, int ri, int sun, const QDate &today);
QString NumberingRuleLoadSql(const QString &ruleName);
// Replaces the rule's row: a delete and an insert, to run in one transaction.
QStringList NumberingRuleSaveSqls(const QString &ruleName, const QString &prefix, const QString &code);
