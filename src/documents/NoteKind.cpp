/*
 * Describes the delivery note once as a single shared TNoteKindInfo: its titles, settings
 * sections, tables and views, template kind, default column procedures and permission positions,
 * in the order of the struct's fields.
 */
#include "documents/NoteKind.h"

#include "columns/DefaultColInfos.h"
#include "users/Operators.h"

const TNoteKindInfo &DeliveryNoteKind()
{
    // A function-local static is built on the first call only, so every caller gets a reference to
    // the same object for the program's life.
    static const TNoteKindInfo kind{
        QStringLiteral("送货单"),
        QStringLiteral("送货单管理"),
        QStringLiteral("送货单信息"),
        QStringLiteral("ShdGlSname"),
        QStringLiteral("ShdXxSname"),
        QStringLiteral("shdzb"),
        QStringLiteral("shdzbst"),
        QStringLiteral("shdcb"),
        QStringLiteral("shdcb"),
        QStringLiteral("ShdMb"),
        SonHuoDanZbzdSetPro,
        SonHuoDanCbzdSetPro,
        Permission::NoteAdd,
        Permission::NoteChange,
        Permission::NoteVoid,
        Permission::NoteRestore,
        Permission::NoteDelete,
        Permission::NoteAudit,
        Permission::NoteUnaudit,
        Permission::NotePrint,
        Permission::NoteReceived,
        Permission::NoteDiscount,
        Permission::NoteBatchSettle,
    };
    return kind;
}
