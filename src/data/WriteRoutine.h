#pragma once

#include "data/CommandList.h"
#include "data/DeliveryNote.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// One write through the data module (TDm1::RunWrite): its steps in one transaction, the commands
// that tell the lists, and the lists' rows for them read in the same transaction. Every write of
// notes says what it does to which notes, so the change log (data/NoteLog.h) gets its rows in one
// place, inside the same transaction.

enum class NoteOperation {
    None, // not a write of notes
    SaveNew,
    SaveChanged,
    Audit,
    UndoAudit,
    Void,
    Restore,
    Delete,
    Received,        // the amount received
    Discount,
    BatchSettlement, // the notes found by NoteKeysSql
    Import,          // opening balances an import writes in its own transaction
};

// A command sent beside the write's own, with the refresh queries that fill it.
struct TExtraCommand
{
    TCommandInfo Cmd;
    std::optional<QStringList> OpenSql;
};

struct TWrite
{
    NoteOperation Operation = NoteOperation::None;
    // The serial numbers (lsh) of the notes it changes. A save of a new note gets its own from
    // its steps.
    QStringList NoteKeys;
    // When the notes are known only by a condition: a query of their lsh, run in the transaction
    // before the steps; its rows are added to NoteKeys.
    QString NoteKeysSql;

    // Run inside the transaction. False with ReStr set (the steps log their own failures) leaves
    // nothing behind.
    std::function<bool(QSqlDatabase db, QString &ReStr)> Steps;
    // A save's note as the steps wrote it (keyed and numbered): the change log takes the note's
    // content from it instead of reading it back.
    std::optional<DeliveryNote> SavedNote;
    // Commands the steps found to send beside the write's own (records the save remembered).
    QVector<TExtraCommand> Extra;

    // What a transaction that cannot be opened, started or committed is logged under, and what
    // the user is told then: FailText, followed by the database's words when WithReason.
    qint64 ErrNo = 0;
    QString FailText;
    bool WithReason = true;
    // A failed read of the lists' rows is logged again under this number (0: not again).
    qint64 RefreshErrNo = 0;
};

// What the user is told when a write was committed but the lists could not be refreshed.
extern const QString RefreshFailedText;
