#pragma once

#include <QSet>
#include <QString>
#include <QVector>

// The permission string of an operator (ygzl.qx): its positions, the check box of each in the
// permission window, and the rules of reading and writing it. Below every subsystem, since the
// data module's own writes (backup, restore, rebuilding the totals) check them too.

// The permission window writes exactly this many positions.
constexpr int PermissionLength = 42;

// The positions of the permission string that the program names, counted from 1. Every check names
// its position here, never by number. Positions 1, 40, 41 and 42 mean nothing. Two kinds have no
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

// One check box of the permission window.
struct TPermissionItem
{
    int Position;      // counted from 1
    QString Group;     // the group box it sits in
    QString Caption;
    int Row = 0;       // the line inside its group
};

// Every check box, group by group in the order the window shows them, each group's boxes in order.
const QVector<TPermissionItem> &PermissionItems();

// Whether the stored string grants the position as the window shows it: a string shorter than the
// position shows it unticked.
bool PermissionTicked(const QString &qx, int position);
// The string the window saves: PermissionLength characters, "1" at every ticked position that has a
// check box and "0" everywhere else (positions without a box are always cleared).
QString PermissionString(const QSet<int> &ticked);
