#pragma once

#include "data/Backup.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

class TDm1;

// A set of books records the version of its tables in SHD_SCHEMA (one row). Books made before
// that table existed are version 1. Every change to the tables of a set is an upgrade step in
// SchemaVersion.cpp; opening an older set runs the missing steps, each in a transaction of its own.
// The template database is upgraded by the same steps when the build makes it, so it is always
// the newest version.

// Tells how far a long step has got (done of total); a total of 0 means it cannot tell.
using TStepProgress = std::function<void(qint64 done, qint64 total)>;

// One change to the tables: run inside a transaction on db, which the runner commits together
// with the new version number. False with the reason.
struct TUpgradeStep
{
    int version;  // the version the set has once this step is done
    QString what; // what the user is told while it runs
    std::function<bool(QSqlDatabase db, const TStepProgress &progress, QString *reason)> run;
    // When set: run after `run` has been committed, in a transaction of its own that the runner
    // commits with the new version (new columns cannot be written in the transaction that added
    // them). `run` must then find its own work done and leave it, since a failure in between
    // leaves that work behind on a server.
    std::function<bool(QSqlDatabase db, const TStepProgress &progress, QString *reason)> fill = {};
};

// Every step, oldest first; the last one's version is the newest.
const QVector<TUpgradeStep> &UpgradeSteps();
int NewestSchemaVersion();

// The version of the set open on db: 1 when it has no version table, 0 when it is no set of books
// at all (no notes table). False with the reason when it cannot be read.
bool ReadSchemaVersion(QSqlDatabase db, int &version, QString *reason = nullptr);

// Runs the steps after `from` on db, each in its own transaction that also records its version.
// Stops at the first that fails (its transaction rolled back) and returns false with the reason.
// `failAt` (tests) makes the step of that version fail.
bool RunUpgradeSteps(QSqlDatabase db, int from, const TBusyNotice &busy, QString *reason, int failAt = 0);

// What opening a set found and did.
enum class TSchemaCheck {
    Current,  // already the newest version
    Upgraded, // was older and is the newest now
    TooNew,   // made by a newer program: not touched
    Failed,   // an upgrade step or the backup failed: the set is as it was
    NotBooks, // the file is some other database: nothing was changed or told
};

// Brings the set open on dm.SqlConZt() (the file dataFile, folder ZtInfo.Path) to the newest
// version. Locally the file is first copied to a dated .YqBak beside it; when a step fails the
// copy is put back, so the set is byte for byte what it was, and the copy stays. On a server the
// first computer to find the set older upgrades it, the others wait for it. Tells the user
// about a refusal or a failure; `busy` shows the progress. Leaves SqlConZt open on the set unless
// it failed or was refused.
TSchemaCheck UpgradeAccountSet(TDm1 &dm, const QString &dataFile, const TBusyNotice &busy = {}, int failAt = 0);

// The backup an upgrade writes: data.mdb becomes data-yyyymmdd-hhnnss.YqBak in the same folder.
QString UpgradeBackupName(const QString &dataFile);
