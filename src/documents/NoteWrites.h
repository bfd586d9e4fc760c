#pragma once

#include "data/CommandList.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class TDm1;
struct DeliveryNote;
struct TBianHaoGuiZeInfo;

// The data module's state operations of a delivery note: save new, save changes, audit, void or
// restore, delete.

constexpr qint64 ErrDjZtCx = 201102131527;   // reading a note's state
constexpr qint64 ErrDjBc = 201102131138;     // a statement of a save
constexpr qint64 ErrDjCz = 201102151218;     // an audit, void, restore or delete statement
constexpr qint64 ErrDjTongBu = 201102131429; // reading the lists' rows for the commands

// Each runs through TDm1::RunWrite in one transaction (naming its operation and note for what goes
// with every write of notes), refuses a change the note's state does not allow, fills Cmd.NeiRon
// from OpenSql before the commit and queues Cmd after it. False with the reason when nothing was
// changed; true, with a reason (which the user has been told), when the change was committed but
// the refresh failed.
//
// Saves a new note: numbers it by rule StName, gives it the serial number Lsh, and replaces
// "||D|J|B|H||" (statements) and "||L|S|H||" (statements and refresh queries) by them.
bool dmDjbcA(TDm1 &dm, const QStringList &Sqls, const std::optional<QStringList> &OpenSql, const QString &StName,
             TCommandInfo Cmd, QString &Lsh, QString &ReStr);
// Saves a note through its statements (data/DeliveryNote.h), operator User.Name: a new one (no serial
// number) as dmDjbcA does, giving it its serial number and number; else its changes as dmDjBcU does.
bool SaveNote(TDm1 &dm, DeliveryNote &note, const std::optional<QStringList> &OpenSql, const QString &StName, TCommandInfo Cmd,
              QString &ReStr);
// Saves changes to an open note, its state read from StName.
bool dmDjBcU(TDm1 &dm, const QStringList &Sqls, const std::optional<QStringList> &OpenSql, const QString &Lsh,
             const QString &StName, TCommandInfo Cmd, QString &ReStr);
// Audits (ShenHe true) or unaudits a valid note.
bool dmDjsh(TDm1 &dm, const std::optional<QStringList> &OpenSql, bool ShenHe, TCommandInfo Cmd,
            const QString &TbName, const QString &Lsh, QString &ReStr);
// Voids an unaudited note (HuiFu false) or restores it (HuiFu true).
bool dmDjZfHf(TDm1 &dm, const std::optional<QStringList> &OpenSql, bool HuiFu, TCommandInfo Cmd,
              const QString &TbName, const QString &Lsh, QString &ReStr);
// Deletes an unaudited note with its lines. A note already gone counts as deleted, and Cmd is still
// queued so that every list drops it.
bool dmDjSc(TDm1 &dm, TCommandInfo Cmd, const QString &TbName, const QString &Lsh, QString &ReStr);

// What a save of a new note does inside its transaction, for a write that stores notes among other
// things in one transaction of its own: numbers the note by `rule` (after the greatest number in
// view StName), gives it a serial number, replaces the placeholders in Sqls and OpenSql, and runs
// the statements. False with the reason (the database's own text for a failed statement).
// Djbh, when given, gets the number.
bool SaveNewNoteIn(QSqlDatabase db, const QStringList &Sqls, std::optional<QStringList> &OpenSql,
                   const TBianHaoGuiZeInfo &rule, const QString &StName, QString &Lsh, QString &ReStr,
                   QString *Djbh = nullptr);
