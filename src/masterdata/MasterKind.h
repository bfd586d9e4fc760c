#pragma once

#include "columns/ColInfo.h"

#include <QString>

// The three kinds of master data and everything that tells them apart, described once: the list
// window, the picking window, the edit window and the import read their names, tables and
// permission positions from here. No widgets here.

enum class TMasterKind { Products, Partners, Employees };

struct TMasterKindInfo
{
    TMasterKind Kind;
    QString Title;     // "商品资料": what the records are called; the object word of refusals
    QString ListTitle; // the list window's title
    QString EditTitle; // the edit window's title
    QString ListSName, PickSName, EditSName; // settings sections: managing, picking, editing
    QString Table;         // spzl, wldwzl, ygzl: read, written and named by broadcasts
    QString CategoryTable; // spfl, wldwfl, ygfl
    TLbzdSetProcedure Columns;
    quint8 CategoryAddPermission, CategoryChangePermission;
    quint8 AddPermission, UpdatePermission, DeletePermission, PrintPermission;
};

const TMasterKindInfo &MasterKindInfo(TMasterKind kind);
