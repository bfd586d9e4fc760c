#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// For the data module's own sources: the error text callers see, and the transaction guard every
// write runs under.

// The database's own words first: callers search them for constraint names.
inline QString SqlErrorText(const QSqlError &e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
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
