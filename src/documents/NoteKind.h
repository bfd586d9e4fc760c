#pragma once

#include "columns/ColInfo.h"

#include <QString>

// The delivery note as the note list, the note editor and printing know it, described once: its
// tables and views, settings sections, default column sets, template kind and permission
// positions. No widgets here.
struct TNoteKindInfo
{
    QString Title;                   // "送货单": the object word of refusals
    QString ListTitle, EditTitle;    // the list's and the editor's window titles
    QString ListSName, EditSName;    // settings sections of the list and of the editor
    QString HeaderTable, HeaderView; // shdzb is written; shdzbst is read and named by broadcasts
    QString LineTable, LineView;     // shdcb, both
    QString TemplateKind;            // the print templates' folder
    TLbzdSetProcedure HeaderColumns, LineColumns;
    quint8 AddPermission, ChangePermission, VoidPermission, RestorePermission, DeletePermission;
    quint8 AuditPermission, UnauditPermission, PrintPermission;
    quint8 ReceivedPermission, DiscountPermission, BatchSettlePermission;
};

const TNoteKindInfo &DeliveryNoteKind();
