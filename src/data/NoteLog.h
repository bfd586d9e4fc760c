#pragma once

#include "data/DeliveryNote.h"
#include "data/WriteRoutine.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The change log of delivery notes: every write to a note leaves one row in shd_note_log, in the
// write's own transaction, saying who did what from which computer and what differed. Rows are
// only ever inserted (the table's triggers refuse updates and deletes), so the log of a deleted
// note still holds its last content. No widgets here.

// The code a row stores for what a write did to a note.
QString NoteOperationCode(NoteOperation op);
// The Chinese name the windows show for a stored code (the code itself when unknown).
QString NoteOperationName(const QString &code);
// Every code, in the order the log window's filter lists them.
QStringList NoteOperationCodes();

// One line of a note as the log compares it; amounts as their shortest exact text.
struct TNoteLogLine
{
    QString product, model, unit, price, quantity, amount, remark;
    bool operator==(const TNoteLogLine &) const = default;
};

// A note as the log sees it: the header fields that matter to the user and the lines in order.
struct TNoteLogContent
{
    bool exists = false;
    QString key, number;
    QVector<QPair<QString, QString>> header; // field (lower case) and value as text, '' for null
    QVector<TNoteLogLine> lines;
};

struct TNoteFieldChange
{
    QString field, before, after;
    bool operator==(const TNoteFieldChange &) const = default;
};

struct TNoteLineChange
{
    enum Kind : char { Added = '+', Removed = '-', Changed = '~' };
    Kind kind = Added;
    TNoteLogLine before, after; // before empty for Added, after for Removed
    bool operator==(const TNoteLineChange &) const = default;
};

struct TNoteDiff
{
    QVector<TNoteFieldChange> header;
    QVector<TNoteLineChange> lines;
    bool isEmpty() const { return header.isEmpty() && lines.isEmpty(); }
    bool operator==(const TNoteDiff &) const = default;
};

// The differences from before to after. A missing note counts as one without fields or lines, so
// a new note is all additions and a deleted one all removals (its last content). Lines pair by
// product, model and unit in their order; a paired line whose price, quantity, amount or remark
// differs is changed, an unpaired one added or removed.
TNoteDiff DiffNotes(const TNoteLogContent &before, const TNoteLogContent &after);

// The stored form: compact JSON, fields by their column names. Parse gives false for a text that
// is not one.
QString CompactNoteDiff(const TNoteDiff &diff);
bool ParseNoteDiff(const QString &text, TNoteDiff &diff);

// The differences as lines of text for the windows ("客户名称：甲 → 乙", "+ 螺丝 …").
QStringList DescribeNoteDiff(const TNoteDiff &diff);
// The caption of a header field (the field itself when unknown).
QString NoteFieldCaption(const QString &field);

// Reads the note with key lsh from shdzb and shdcb in the running transaction; a missing note
// gives exists false. False with the reason when the read fails.
bool ReadNoteLogContent(QSqlDatabase db, const QString &lsh, TNoteLogContent &content, QString *reason);

// The content a save of note leaves (note keyed and numbered as saved), taken from the value
// instead of read back: the header and lines as the save writes them, valid and audit as before
// has them (a new note's defaults when before is missing). False when the database could store
// something the value does not say (a date it may read otherwise, text it cannot carry); the
// note is then read back.
bool SavedNoteLogContent(const DeliveryNote &note, const TNoteLogContent &before, TNoteLogContent &after);

// One write's log: reads the notes it is about before the write's statements, and after them adds
// a row per note to the log, in the same transaction. A row that cannot be added fails the write.
class TNoteLogWrite
{
public:
    explicit TNoteLogWrite(NoteOperation op) : fOp(op) {}

    // The notes the write is about, read as they are before its statements (a key not there yet,
    // as for a new note, is read as missing).
    bool before(QSqlDatabase db, const QStringList &keys, QString *reason);
    // After the statements: reads the notes again, adds the new keys (a new note's key is known only
    // now) and inserts one row per note that differs from before (so a note the write left as it
    // was gets none).
    bool write(QSqlDatabase db, const QStringList &newKeys, QString *reason);
    // Before write: the note a save wrote, keyed and numbered, so that write takes its content
    // from the value (SavedNoteLogContent) rather than reading it back.
    void saved(const DeliveryNote &note) { fSaved = note; }

private:
    NoteOperation fOp;
    QStringList fKeys;
    QVector<TNoteLogContent> fBefore;
    std::optional<DeliveryNote> fSaved;
};

// The SQL of the rows of a note (newest first), and of the log window's page: filters (each empty
// or invalid = not filtered) become the where part.
struct TNoteLogFilter
{
    QDate from, to;         // the day the row was logged
    QString operatorName;   // exact
    QString operation;      // a code
    QString noteNumber;     // containing
};
QString NoteLogWhere(const TNoteLogFilter &filter);
QString NoteLogOfNoteSql(const QString &lsh);
