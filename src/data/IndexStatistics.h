#pragma once

#include <QSqlDatabase>
#include <QString>

// The engine chooses its plans by index statistics that it computes only when an index is made
// or when told to. An account set starts as an empty copy of the template, so without a refresh
// a set of a million notes is planned as if it were empty (a year's statistic then reads every
// note line instead of the year's). These refresh the statistics once the notes have grown enough
// to change the plans: by half since the last refresh, and at least kStatisticsMinNotes.

constexpr qint64 kStatisticsMinNotes = 1000;

// The number of notes the statistics were last computed on. The notes' primary key is unique,
// so its selectivity is one over that number; 0 while it was never computed on any note.
qint64 NotesAtLastStatistics(QSqlDatabase db);

// True when `notesNow` is at least kStatisticsMinNotes and half as many again as `notesAtLast`.
bool StatisticsOutdated(qint64 notesNow, qint64 notesAtLast);

// Recomputes the statistics of every index of the account set's own tables, in one transaction.
// False with the database's reason.
bool RefreshIndexStatistics(QSqlDatabase db, QString *reason = nullptr);

// Counts the notes and refreshes the statistics when they are outdated. Sets `refreshed` to
// whether it did; false with the reason when a statement failed.
bool RefreshStatisticsIfGrown(QSqlDatabase db, bool &refreshed, QString *reason = nullptr);
