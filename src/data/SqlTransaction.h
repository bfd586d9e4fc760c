#pragma once

#include "data/DataPacket.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// For the data module's own sources: the error text callers see, reading a query whole, and the
// transaction guard every write runs under.

// A NUMERIC column's value as the driver gives it: the text of a double ("2.6750000000000003",
// "-1e-04" for the smallest magnitudes), read exactly to four places; 0 for null or no number.
Decimal NumericValue(const QVariant &value);

// The database's own words first: callers search them for constraint names.
inline QString SqlErrorText(const QSqlError &e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

// Runs a query and reads all its rows into `packet`. False when either fails, the reason in
// q.lastError(): a row that cannot be fetched (a division by zero in a computed column, say)
// fails the read instead of quietly ending it early. `packet` is set only on success.
inline bool RunQuery(QSqlQuery &q, const QString &sql, TDataPacket &packet, TFieldCache *cache = nullptr)
{
    if (!q.exec(sql))
        return false;
    TDataPacket read = cache ? TDataPacket::FromQuery(q, cache->FieldsOf(q, sql)) : TDataPacket::FromQuery(q);
    if (q.lastError().isValid())
        return false;
    packet = std::move(read);
    return true;
}

// Rolls the transaction back unless it was committed, on every way out.
class TransactionGuard
{
public:
    explicit TransactionGuard(QSqlDatabase db) : fDb(std::move(db)) { fOpen = fDb.transaction(); }
    ~TransactionGuard()
    {
        if (fOpen)
            fDb.rollback();
    }
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    bool isOpen() const { return fOpen; }
    bool commit(QString *reason)
    {
        if (!fDb.commit()) {
            if (reason)
                *reason = SqlErrorText(fDb.lastError());
            return false;
        }
        fOpen = false;
        return true;
    }

private:
    QSqlDatabase fDb;
    bool fOpen = false;
};
