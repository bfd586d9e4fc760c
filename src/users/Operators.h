#pragma once

#include "data/Permissions.h"

#include <QString>

class TDataPacket;
class TDm1;

// Operators (employees whose kdl is 1): the statements the operator windows run and their writes.
// The permission positions and their check boxes are data/Permissions.h. No widgets here.

constexpr qint64 ErrAddOperator = 201102181442;

QString OperatorListSql();
// The operator's row for the permission window.
QString OperatorSql(const QString &name);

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
