#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Category tables (spfl, wldwfl, ygfl): the statements the trees and their commands run, the
// record lists' category condition, and the shape of a tree read from a table. No widgets here.

inline const QString kCategoryRootText = QStringLiteral("(所有)");
inline const QString kSearchResultText = QStringLiteral("(查找结果)");
// lbmc is varchar(10).
constexpr int kCategoryNameMaxLen = 10;

// Reads, parents before children: the list windows' tree, and the picker's.
QString CategoryListSql(const QString &FlSt);   // select lbbh, lbmc, flbh from FlSt order by cc asc
QString CategoryPickerSql(const QString &FlTb); // select * from FlTb order by cc asc

// Writes. An empty flbh is written as null (a top-level category).
QString CategoryInsertSql(const QString &FlTb, const QString &lbbh, const QString &lbmc, const QString &flbh,
                        int cc);
QString CategoryRenameSql(const QString &FlTb, const QString &lbbh, const QString &lbmc);
QString CategoryDeleteSql(const QString &FlTb, const QString &lbbh);
// The row the broadcast carries after an insert or a rename.
QString CategoryRowSql(const QString &FlTb, const QString &lbbh);

// The record list's category condition. ids are the selected category first, then everything
// below it: " where lbbh = 'first'" without sub-categories, " where lbbh in ('a','b',...)" with
// them. No ids: no condition.
QString CategoryWhere(const QStringList &ids, bool ziFenLei);
// The picker's value list for an SQL "in": every id quoted and followed by ",", then the first
// (the chosen category) quoted once more.
QString ChildCategoriesText(const QStringList &ids);

// The tree a table read in level order makes: for each row, the index of the earlier row that is
// its parent, or -1 when it hangs under the root (top level, or a parent that is not there).
QVector<int> CategoryParents(const QStringList &lbbh, const QStringList &flbh);

// A name as typed: trimmed into `name`. False with the message for one too long to store; an
// empty name is valid here (the callers treat it as "do nothing").
bool CheckCategoryName(const QString &typed, QString &name, QString &message);

// The message for a failed insert or rename: a sibling with that name already exists, or
// `failText` followed by the data module's reason.
QString CategoryFailMessage(const QString &reason, const QString &failText);
