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

// The positions of the permission string that the program names, counted from 1. Every check names
// its position here, never by number. Positions 1 and 40 to 42 mean nothing. Two kinds have no
// check box: AlwaysGranted, which every operator has whatever the string says, and the three
// record-print positions, which the master-data lists set but never check.
#define SHD_PERMISSION_POSITIONS(X)                                                                          \
    X(AlwaysGranted, 2)                                                                                     \
    X(SystemSettings, 3)                                                                                    \
    X(OperatorManagement, 4)                                                                                \
    X(NumberingRules, 5)                                                                                    \
    X(Backup, 6)                                                                                            \
    X(Restore, 7)                                                                                           \
    X(NoteAdd, 8)                                                                                           \
    X(NoteChange, 9)                                                                                        \
    X(NoteDelete, 10)                                                                                       \
    X(NoteAudit, 11)                                                                                        \
    X(NoteUnaudit, 12)                                                                                      \
    X(NotePrint, 13)                                                                                        \
    X(NoteVoid, 14)                                                                                         \
    X(NoteRestore, 15)                                                                                      \
    X(NoteReceived, 16)                                                                                     \
    X(NoteDiscount, 17)                                                                                     \
    X(NoteBatchSettle, 18)                                                                                  \
    X(ProductCategoryAdd, 19)                                                                               \
    X(ProductCategoryChange, 20)                                                                            \
    X(ProductAdd, 21)                                                                                       \
    X(ProductChange, 22)                                                                                    \
    X(ProductDelete, 23)                                                                                    \
    X(ProductPrint, 24)                                                                                     \
    X(PartnerCategoryAdd, 25)                                                                               \
    X(PartnerCategoryChange, 26)                                                                            \
    X(PartnerAdd, 27)                                                                                       \
    X(PartnerChange, 28)                                                                                    \
    X(PartnerDelete, 29)                                                                                    \
    X(PartnerPrint, 30)                                                                                     \
    X(EmployeeCategoryAdd, 31)                                                                              \
    X(EmployeeCategoryChange, 32)                                                                           \
    X(EmployeeAdd, 33)                                                                                      \
    X(EmployeeChange, 34)                                                                                   \
    X(EmployeeDelete, 35)                                                                                   \
    X(EmployeePrint, 36)                                                                                    \
    X(Reconciliation, 37)                                                                                   \
    X(SalesStatistics, 38)                                                                                  \
    X(NoteChangeLog, 39)

namespace Permission {
// Unscoped, so a position converts to the int that TUser::GetQuanXian and the windows' fields take.
enum Position : quint8 {
#define SHD_PERMISSION_ENUM(name, position) name = position,
    SHD_PERMISSION_POSITIONS(SHD_PERMISSION_ENUM)
#undef SHD_PERMISSION_ENUM
};

// Every named position, in order (one list with the enumeration, so neither can miss one).
inline constexpr Position All[] = {
#define SHD_PERMISSION_ITEM(name, position) name,
    SHD_PERMISSION_POSITIONS(SHD_PERMISSION_ITEM)
#undef SHD_PERMISSION_ITEM
};
} // namespace Permission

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
