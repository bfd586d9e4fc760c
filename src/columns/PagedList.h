#pragma once

#include "columns/ColInfo.h"
#include "data/CommandList.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class QObject;
class TClientDataSet;

// Paged lists: the text of their queries and status line, and TPagedList, which holds one list's
// paging state, loads its pages and applies broadcast rows to the page it shows. No widgets here;
// the list windows (records, notes, reconciliation, operators) put buttons and a grid around it.

// Rows per page when nothing sensible is stored.
constexpr int kDefaultPageSize = 50;

// Pages of recordCount records, perPage to a page: rounded up, 0 without records.
int PagesCount(int recordCount, int perPage);

// " rows first to last" of a page (pages count from 1).
QString RowsClause(int currentPage, int perPage);

// The order of a column set: "SortField SortValue" for single sorting, otherwise every entry of
// SortFields with its direction, joined by ",". Empty when the set names no sort column.
QString SortOrder(const TCols_yq &cols);

// The row query of a source and condition (the set's select list), and the count query over the
// same.
QString RowSql(const TCols_yq &cols, const QString &source, const QString &where);
QString CountSql(const QString &source, const QString &where);

// The order of a page query: the set's order with the key column last, in the direction of the
// last term, so rows with equal values keep one order from page to page.
QString PageOrder(const TCols_yq &cols, const QString &key);
// The same order the other way round (asc and desc swapped).
QString ReverseOrder(const QString &order);

// The query of one page: rowSql + " order by " + order + the page's rows. A page in the back half
// of recordCount rows is read from the end in the reverse order (Reversed), since the database
// has to step over every row before a page; its rows then come in reverse and are turned back
// by the caller. Pass recordCount 0 when it is not known.
struct TPageQuery
{
    QString Sql;
    bool Reversed = false;
};
TPageQuery PageSql(const QString &rowSql, const TCols_yq &cols, const QString &key, int currentPage, int perPage,
                   int recordCount);

// The five figures of the status line, in the order they appear.
struct TPageFigures
{
    int RecordCount = 0;
    int RecordInAPage = kDefaultPageSize;
    int PagesCount = 0;
    int CurrentPage = 1;
    int RowsOnPage = 0;
    // False while the count is still being made: the count and the pages then read "…".
    bool CountKnown = true;
};

// "共120条. 50条/页.共3页第1页.当前页：50条"; "共…条. 50条/页.共…页第1页.当前页：50条" while counting.
QString PageStatusText(const TPageFigures &f);
// Where each of the five figures stands in that text (start, length), each searched from the end
// of the one before, so equal figures are still found in their own places.
QVector<QPair<int, int>> PageStatusNumbers(const TPageFigures &f);

// A typed page number: an integer from 1 to pagesCount.
bool ParsePageNumber(const QString &text, int pagesCount, int &page);
// A typed page size: a positive integer.
bool ParsePageSize(const QString &text, int &size);

// One paged list: the query it pages through, the page it shows in a client data set, and the
// figures of its status line. Reads go through the data module (Dm1); messages and questions
// through the UI host. The data set and column set belong to the window and outlive the list.
class TPagedList
{
public:
    // key: the field that tells rows apart (master records "ID", notes "lsh").
    TPagedList(TClientDataSet *dataSet, const TCols_yq *cols, QString key);

    TClientDataSet *DataSet() const { return fDataSet; }
    const QString &Key() const { return fKey; }

    // The rows to page through: the row query without order or rows (select list, source,
    // condition) and the count query over the same source and condition. Back to page 1.
    void SetQuery(const QString &rowSql, const QString &countSql);
    const QString &RowSql() const { return fRowSql; }
    const QString &CountSql() const { return fCountSql; }

    int CurrentPage() const { return fCurrentPage; }
    int PagesCount() const { return fPagesCount; }
    int RecordCount() const { return fRecordCount; }
    int RecordInAPage() const { return fRecordInAPage; }
    void SetCurrentPage(int page) { fCurrentPage = qMax(1, page); }
    // Values below 1 give the default.
    void SetRecordInAPage(int size) { fRecordInAPage = size < 1 ? kDefaultPageSize : size; }
    TPageFigures Figures() const;

    // Reads the count and the current page in one call, the back half of the list from its end,
    // loads the page into the data set and formats it by the column set. False when the read
    // failed (the data module has told the user); the data set is left as it was.
    // With the count in the background, the first page is read alone and shown at once.
    bool Load();

    // A large list counts in the background: counting reads every row (a second for a million
    // notes), its first page only a few. While the count is being made CountPending() is true and
    // the figures show it unknown; `counted` is called once it has come. What needs the count
    // (another page, the page commands) waits for it. `busy` is told before and after every read
    // that blocks, so that the window can show that it is busy.
    void SetCountInBackground(bool on, QObject *context = nullptr, std::function<void()> counted = {},
                              std::function<void(bool)> busy = {});
    bool CountInBackground() const { return fBackground; }
    bool CountPending() const { return fCountPending; }
    // Waits for a count still being made. False when it failed (the user has been told).
    bool SettleCount();
    bool GoToPage(int page);

    // The paging commands: each either loads a page or tells the user why not. True when a page
    // was loaded. Without records the last page is page 1.
    bool PreviousPage();
    bool NextPage();
    bool FirstPage();
    bool LastPage();
    // Asks for the page to go to.
    bool AskPage();
    // Asks for the number of rows per page and goes back to page 1.
    bool AskPageSize();

    bool HasRows() const;
    // The key of the current row; empty without one.
    QString CurrentKey() const;

    // Broadcast rows (the refreshed rows are NeiRon[0]). `self` is the handle of the list's window:
    // its own change moves the cursor to the row, another window's leaves it where it was. Each
    // returns true when the page changed; the record count and pages follow rows added and
    // dropped. A packet that cannot be read is logged (ErrCmdPacket) and changes nothing.
    //
    // Each new record (every row of the packet) joins the list when `belongs` accepts its row
    // (none: always), at its place in the list's order: on this page, which keeps its size, or on
    // another (only the count grows). A record the page already holds is replaced instead.
    bool AddRow(const TCommandInfo &cmd, quintptr self, const std::function<bool(const TDataPacket &)> &belongs = {});
    // A changed record is replaced where it is on the page; elsewhere it is no concern of the page.
    bool ChangeRow(const TCommandInfo &cmd, quintptr self);
    // The record whose key is Par2 leaves the page.
    bool DropRow(const TCommandInfo &cmd, quintptr self);

private:
    // Where a row (in the data set's fields) goes among the page's rows in the list's order.
    int placeOnPage(const QVariantList &row) const;
    // Puts a row (in the data set's fields) at a place of the page; the page keeps its size.
    bool insertRow(int at, const QVariantList &values);
    // Puts the rows the database now has on this page, and the page lacks, at their places.
    void refillPage();
    void setRecordCount(int count);
    void recordsChanged(int by);
    void startCount();
    // Tells `busy` around a read that blocks (large lists only).
    class BusyScope;

    TClientDataSet *fDataSet;
    const TCols_yq *fCols;
    QString fKey;
    QString fRowSql;
    QString fCountSql;
    int fCurrentPage = 1;
    int fPagesCount = 0;
    int fRecordCount = 0;
    int fRecordInAPage = kDefaultPageSize;

    bool fBackground = false;
    QObject *fContext = nullptr;
    std::function<void()> fCounted;
    std::function<void(bool)> fBusy;
    bool fCountPending = false;
    // The background count under way; a reload or a broadcast row starts another.
    struct CountJob;
    std::shared_ptr<CountJob> fCountJob;
};
