#pragma once

#include <QSet>
#include <QString>
#include <QVector>

class TDataPacket;
class TDm1;

// Operators (employees whose kdl is 1) and their permission strings: the statements the operator
// windows run and the rules of the permission string. No widgets here.

// The permission window writes exactly this many positions.
constexpr int QuanXianLength = 42;

constexpr qint64 ErrTianJiaCaoZuoYuan = 201102181442;

// One check box of the permission window.
struct TQuanXianXiang
{
    int Position;      // counted from 1
    QString Group;     // the group box it sits in
    QString Caption;
    int Row = 0;       // the line inside its group
};

// Every check box, group by group in the order the window shows them, each group's boxes in order.
const QVector<TQuanXianXiang> &QuanXianXiangList();

// Whether the stored string grants the position as the window shows it: a string shorter than the
// position shows it unticked.
bool QuanXianTicked(const QString &qx, int position);
// The string the window saves: QuanXianLength characters, "1" at every ticked position that has a
// check box and "0" everywhere else (positions without a box are always cleared).
QString QuanXianString(const QSet<int> &ticked);

QString CaoZuoYuanListSql();
// The operator's row for the permission window.
QString CaoZuoYuanSql(const QString &name);

// The writes. Each runs through the data module and queues its command; false with ReStr (the data
// module's reason) when nothing was committed. sender is the window's handle, so it can tell its own
// changes in the broadcast.

// Makes the employee with this id an operator (message 1139, Par1 the name). By id rather than by
// name: two employees may share a name, and only the one picked becomes an operator.
bool AddOperator(TDm1 &dm, const QString &id, const QString &name, quintptr sender, QString &ReStr);
// Withdraws the operator's login (message 1141, Par1 the name); the employee record stays.
bool RemoveOperator(TDm1 &dm, const QString &name, quintptr sender, QString &ReStr);
// Stores the salted hash of the password (message 0: no window shows passwords).
bool SetOperatorPassword(TDm1 &dm, const QString &name, const QString &password, QString &ReStr);
// Stores the permission string (message 1140, Par1 the name, Par2 the string); the broadcast
// hands it to the logged-in operator when it is his.
bool SaveOperatorPermissions(TDm1 &dm, const QString &name, const QString &qx, QString &ReStr);
