#pragma once

#include <QSqlDatabase>

// Reads that follow one another run in one transaction of the connection instead of one each:
// every transaction the engine starts and ends writes to a disk it syncs, which costs more than
// a short read itself. Nothing is opened when the connection is closed or already in a
// transaction. No write may run while it is open (a write opens a transaction of its own).
class TReadTogether
{
public:
    explicit TReadTogether(QSqlDatabase db) : fDb(std::move(db)) { fOpen = fDb.isOpen() && fDb.transaction(); }
    ~TReadTogether()
    {
        if (fOpen)
            fDb.commit();
    }
    TReadTogether(const TReadTogether &) = delete;
    TReadTogether &operator=(const TReadTogether &) = delete;

private:
    QSqlDatabase fDb;
    bool fOpen = false;
};
