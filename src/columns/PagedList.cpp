/*
 * Pages a list's rows with SQL "rows m to n" clauses and keeps one page of a TClientDataSet in
 * step with the database. The free functions build the SQL, the order texts and the status line.
 * TPagedList holds the row and count queries, the page size, the current page and the record
 * count. It loads pages through Dm1 and can count records in the background while the first page
 * is already shown. Record commands (AddRow, ChangeRow, DropRow) patch the loaded page in place
 * instead of reloading, and placeOnPage reproduces the page query's order to find where a row
 * goes. SetQuery has to run before Load, and the data set and column set behind the stored
 * pointers must outlive the list.
 */
#include "columns/PagedList.h"

#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"

#include <algorithm>
#include <atomic>

// Ceiling division: 101 records at 50 per page gives (101 + 49) / 50 = 3 pages. A zero or negative
// count or size gives 0 pages.
int PagesCount(int recordCount, int perPage)
{
    if (recordCount <= 0 || perPage <= 0)
        return 0;
    return (recordCount + perPage - 1) / perPage;
}

// Rows are 1-based and inclusive: page 3 at 50 per page gives " rows 101 to 150". qint64 keeps
// large page numbers from overflowing int.
QString RowsClause(int currentPage, int perPage)
{
    const qint64 first = qint64(currentPage - 1) * perPage + 1;
    const qint64 last = qint64(currentPage) * perPage;
    return QStringLiteral(" rows ") + QString::number(first) + QStringLiteral(" to ") + QString::number(last);
}

// A single sort with a blank field gives an empty order, which PageSql turns into no order by
// clause.
QString SortOrder(const TCols_yq &cols)
{
    if (cols.SortType == SingleFieldSort) {
        if (cols.SortField.isEmpty())
            return {};
        return cols.SortField + u' ' + cols.SortValue;
    }
    // Multi sorting, and whatever a hand-edited file made of the type.
    QStringList parts;
    for (int i = 0; i < cols.SortFields.size(); ++i)
        parts << cols.SortFields[i] + u' ' + cols.SortValues.value(i);
    return parts.join(u',');
}

QString RowSql(const TCols_yq &cols, const QString &source, const QString &where)
{
    return cols.GetSql() + QStringLiteral(" from ") + source + where;
}

// The alias jls is the name that Load and startCount read the count under.
QString CountSql(const QString &source, const QString &where)
{
    return QStringLiteral("select count(*) as jls from ") + source + where;
}

// The key is appended so that rows tied on every sort term still have a fixed order across pages.
// It takes the direction of the last term, so the reversed read stays an exact mirror. For
// example, "DJBH desc" with key ID gives "DJBH desc,ID desc", and an empty order gives "ID asc".
QString PageOrder(const TCols_yq &cols, const QString &key)
{
    QString order = SortOrder(cols);
    if (key.isEmpty())
        return order;
    QString lastDirection = QStringLiteral("asc");
    for (const QString &term : order.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = term.simplified().split(u' ');
        // A key that is already one of the terms needs nothing added.
        if (words.value(0).compare(key, Qt::CaseInsensitive) == 0)
            return order; // the key already decides
        lastDirection = words.value(1, QStringLiteral("asc"));
    }
    return order.isEmpty() ? key + QStringLiteral(" asc") : order + u',' + key + u' ' + lastDirection;
}

// Every term that is not desc becomes desc, including one with no direction; desc becomes asc. For
// example, "A desc,B" gives "A asc,B desc".
QString ReverseOrder(const QString &order)
{
    QStringList terms;
    for (const QString &term : order.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = term.simplified().split(u' ');
        const bool desc = words.value(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        terms << words.value(0) + (desc ? QStringLiteral(" asc") : QStringLiteral(" desc"));
    }
    return terms.join(u',');
}

// A page that starts past the middle of a known count is read from the end with the order
// reversed, and Reversed tells the caller to turn the rows back. With 1000 records at 50 per page,
// page 19 (rows 901 to 950) is read as rows 51 to 100. With 980 records, page 20 gives rows 1 to
// 30, the start clamped to 1. A recordCount of 0 means the count is unknown and always gives a
// forward read.
TPageQuery PageSql(const QString &rowSql, const TCols_yq &cols, const QString &key, int currentPage, int perPage,
                   int recordCount)
{
    TPageQuery q;
    const QString order = PageOrder(cols, key);
    const qint64 first = qint64(currentPage - 1) * perPage + 1;
    const qint64 last = qint64(currentPage) * perPage;
    if (!order.isEmpty() && recordCount > 0 && first <= recordCount && 2 * first > recordCount + 1) {
        q.Reversed = true;
        q.Sql = rowSql + QStringLiteral(" order by ") + ReverseOrder(order) + QStringLiteral(" rows ")
                + QString::number(std::max<qint64>(1, recordCount - last + 1)) + QStringLiteral(" to ")
                + QString::number(recordCount - first + 1);
        return q;
    }
    // Without an order the page would still be a page, just not a stable one.
    q.Sql = rowSql + (order.isEmpty() ? QString() : QStringLiteral(" order by ") + order)
            + RowsClause(currentPage, perPage);
    return q;
}

namespace {

// The five figures as they are written, in the order they appear.
QStringList figureTexts(const TPageFigures &f)
{
    // The record and page counts show as an ellipsis while a background count is still pending.
    const QString unknown = QStringLiteral("…");
    return {f.CountKnown ? QString::number(f.RecordCount) : unknown, QString::number(f.RecordInAPage),
            f.CountKnown ? QString::number(f.PagesCount) : unknown, QString::number(f.CurrentPage),
            QString::number(f.RowsOnPage)};
}

} // namespace

QString PageStatusText(const TPageFigures &f)
{
    const QStringList n = figureTexts(f);
    return QStringLiteral("共") + n[0] + QStringLiteral("条. ") + n[1] + QStringLiteral("条/页.共") + n[2]
           + QStringLiteral("页第") + n[3] + QStringLiteral("页.当前页：") + n[4] + QStringLiteral("条");
}

// Gives each figure's start and length in PageStatusText, in figure order. Every search starts
// after the figure found before it, so two equal figures (such as 50 and 50) get separate spans.
// The labels hold no digits, so each search lands on its own figure. The loop stops at the first
// figure it cannot find.
QVector<QPair<int, int>> PageStatusNumbers(const TPageFigures &f)
{
    const QString text = PageStatusText(f);
    QVector<QPair<int, int>> spans;
    int from = 0;
    for (const QString &s : figureTexts(f)) {
        const int at = int(text.indexOf(s, from));
        if (at < 0)
            break;
        spans.append({at, int(s.size())});
        from = at + int(s.size());
    }
    return spans;
}

// Accepts 1 to pagesCount only, and leaves `page` unchanged on failure. A pagesCount of 0 rejects
// every number.
bool ParsePageNumber(const QString &text, int pagesCount, int &page)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > pagesCount)
        return false;
    page = n;
    return true;
}

bool ParsePageSize(const QString &text, int &size)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1)
        return false;
    size = n;
    return true;
}

TPagedList::TPagedList(TClientDataSet *dataSet, const TCols_yq *cols, QString key)
    : fDataSet(dataSet), fCols(cols), fKey(std::move(key))
{
}

// Only the queries and the page number change; the count, the page size and the loaded rows stay
// until Load.
void TPagedList::SetQuery(const QString &rowSql, const QString &countSql)
{
    fRowSql = rowSql;
    fCountSql = countSql;
    fCurrentPage = 1;
}

// The rows on the page are taken from the data set itself. CountKnown is false while a background
// count is pending.
TPageFigures TPagedList::Figures() const
{
    return {fRecordCount, fRecordInAPage, fPagesCount, fCurrentPage, fDataSet->RecordCount(), !fCountPending};
}

// The cancelled flag is shared with Dm1's background call, so a superseded count can be abandoned.
// The job's own pointer identity tells the current callback from a stale one.
struct TPagedList::CountJob
{
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

class TPagedList::BusyScope
{
public:
    // Reports busy only in background mode. Because the destructor clears it, every early return
    // of Load also ends the busy state.
    explicit BusyScope(const TPagedList &list) : fBusy(list.fBackground ? list.fBusy : nullptr)
    {
        if (fBusy)
            fBusy(true);
    }
    ~BusyScope()
    {
        if (fBusy)
            fBusy(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    std::function<void(bool)> fBusy;
};

void TPagedList::SetCountInBackground(bool on, QObject *context, std::function<void()> counted,
                                      std::function<void(bool)> busy)
{
    // Background counting needs a context object; without one each load reads the count together
    // with the page.
    fBackground = on && context;
    fContext = context;
    fCounted = std::move(counted);
    fBusy = std::move(busy);
}

void TPagedList::startCount()
{
    // Only one count is ever current: any count still running is marked cancelled before the new
    // one starts.
    if (fCountJob)
        *fCountJob->cancelled = true;
    auto job = std::make_shared<CountJob>();
    fCountJob = job;
    fCountPending = true;
    Dm1->dmGetSj2InBackground(
        {fCountSql}, fContext,
        [this, job](bool ok, const QVector<TDataPacket> &data) {
            if (job != fCountJob)
                return; // a later load or row asked again
            fCountJob.reset();
            fCountPending = false;
            // Without a count the list still pages through what it shows.
            setRecordCount(ok ? data[0].Value(0, QStringLiteral("jls")).toInt() : fDataSet->RecordCount());
            if (fCounted)
                fCounted();
        },
        job->cancelled);
}

// Before any navigation, Dm1 delivers its background results so the page count is real. If the
// count is still pending after that, the call returns false and the navigation is refused.
bool TPagedList::SettleCount()
{
    if (!fCountPending)
        return true;
    {
        BusyScope busy(*this);
        Dm1->DeliverBackgroundResults();
    }
    return !fCountPending;
}

void TPagedList::recordsChanged(int by)
{
    // A count under way may or may not have seen the change: it is made again.
    if (fCountPending)
        startCount();
    else
        setRecordCount(fRecordCount + by);
}

// Negative counts clamp to 0, and the page count is recomputed with the current page size.
void TPagedList::setRecordCount(int count)
{
    fRecordCount = qMax(0, count);
    fPagesCount = ::PagesCount(fRecordCount, fRecordInAPage);
}

// Any count still under way is cancelled first, because the load about to run gives its own count.
bool TPagedList::Load()
{
    BusyScope busy(*this);
    if (fCountJob) {
        *fCountJob->cancelled = true;
        fCountJob.reset();
    }
    fCountPending = false;
    if (fBackground && fCurrentPage == 1) {
        // The first page needs no count: shown now, counted meanwhile.
        QVector<TDataPacket> data;
        // A count of 0 makes PageSql read the first page forward, so no count is needed yet.
        if (!Dm1->dmGetSj2({PageSql(fRowSql, *fCols, fKey, 1, fRecordInAPage, 0).Sql}, data))
            return false;
        fDataSet->LoadFromPacket(data[0]);
        fCols->FormatCds(*fDataSet);
        startCount();
        return true;
    }
    // A page far down is read from the end, which needs the count; the count of the last load
    // serves, and the page is read once more in the rare case that it changed meanwhile.
    const int knownCount = fCurrentPage > 1 ? fRecordCount : 0;
    TPageQuery page = PageSql(fRowSql, *fCols, fKey, fCurrentPage, fRecordInAPage, knownCount);
    QVector<TDataPacket> data;
    // The count and the page are read in one call: data[0] holds the count and data[1] the page.
    if (!Dm1->dmGetSj2({fCountSql, page.Sql}, data))
        return false;
    const int count = data[0].Value(0, QStringLiteral("jls")).toInt();
    // A reversed read sized with a stale count takes the wrong rows, so the page is read again
    // with the fresh count.
    if (page.Reversed && count != knownCount) {
        page = PageSql(fRowSql, *fCols, fKey, fCurrentPage, fRecordInAPage, count);
        QVector<TDataPacket> again;
        if (!Dm1->dmGetSj2({page.Sql}, again))
            return false;
        data[1] = again[0];
    }
    // Turns the rows of a read from the end back into display order.
    if (page.Reversed)
        data[1].ReverseRows();
    setRecordCount(count);
    fDataSet->LoadFromPacket(data[1]);
    fCols->FormatCds(*fDataSet);
    return true;
}

bool TPagedList::GoToPage(int page)
{
    SetCurrentPage(page);
    return Load();
}

bool TPagedList::PreviousPage()
{
    if (!SettleCount())
        return false;
    if (fCurrentPage <= 1) {
        ShowTiShi(QStringLiteral("当前已是第一页!"));
        return false;
    }
    return GoToPage(fCurrentPage - 1);
}

bool TPagedList::NextPage()
{
    if (!SettleCount())
        return false;
    // An empty list counts as one page, so Next and Last report the last page instead of going to
    // page 0.
    if (fCurrentPage >= qMax(fPagesCount, 1)) {
        ShowTiShi(QStringLiteral("当前已是最后一页!"));
        return false;
    }
    return GoToPage(fCurrentPage + 1);
}

bool TPagedList::FirstPage()
{
    if (!SettleCount())
        return false;
    if (fCurrentPage <= 1) {
        ShowTiShi(QStringLiteral("当前已是第一页!"));
        return false;
    }
    return GoToPage(1);
}

bool TPagedList::LastPage()
{
    if (!SettleCount())
        return false;
    const int last = qMax(fPagesCount, 1);
    if (fCurrentPage >= last) {
        ShowTiShi(QStringLiteral("当前已是最后一页!"));
        return false;
    }
    return GoToPage(last);
}

bool TPagedList::AskPage()
{
    if (!SettleCount())
        return false;
    // With 0 pages the dialog still opens, but ParsePageNumber then rejects every number.
    if (fPagesCount == 1) {
        ShowTiShi(QStringLiteral("共计仅有一页!"));
        return false;
    }
    QString text;
    if (!InputDlg(QStringLiteral("请输入欲跳转的页"), text))
        return false;
    int page = 0;
    if (!ParsePageNumber(text, fPagesCount, page)) {
        ShowTiShi(QStringLiteral("输入的值应该为1到总页数之间!"));
        return false;
    }
    return GoToPage(page);
}

bool TPagedList::AskPageSize()
{
    const QString hint = Dm1->IsWangLuo
                             ? QStringLiteral("视网络状况，建议取值：局域网时300以下；互联网时50以下。此值不宜过大，以免造成载入缓慢。")
                             : QStringLiteral("视电脑配置情况，建议取值1000以下。此值不宜过大，以免造成载入缓慢。");
    QString text = QString::number(fRecordInAPage);
    if (!InputDlg(QStringLiteral("请输入每页欲显示记录数。") + hint, text))
        return false;
    int size = 0;
    if (!ParsePageSize(text, size)) {
        ShowTiShi(QStringLiteral("输入的值应该为大于0的整数!"));
        return false;
    }
    // The old page number would point at other rows under the new size, so the list goes back to
    // page 1.
    fRecordInAPage = size;
    return GoToPage(1);
}

bool TPagedList::HasRows() const
{
    return fDataSet->Active() && !fDataSet->IsEmpty();
}

// Gives an empty string when no row is current. AddRow and DropRow compare keys as these strings
// to decide whether to put the cursor back.
QString TPagedList::CurrentKey() const
{
    const int row = fDataSet->RecNo();
    return row >= 0 ? fDataSet->Value(row, fKey).toString() : QString();
}

namespace {

// The refreshed row of a record command; false when there is none to use (logged when the packet
// is missing altogether).
bool commandRow(const TCommandInfo &cmd, TDataPacket &row)
{
    // Only a missing or null packet is logged. A packet with no rows returns false without a log
    // entry.
    if (cmd.NeiRon.isEmpty() || cmd.NeiRon[0].IsNull()) {
        WriteErrLog(QStringLiteral("刷新数据包为空，消息：") + QString::number(cmd.MessageID), AppInfo.LogFile,
                    ErrCmdPacket);
        return false;
    }
    row = cmd.NeiRon[0];
    return row.RecordCount() > 0;
}

} // namespace

namespace {

// The row's current values, used as the base so that fields absent from a command packet keep what
// the grid already shows.
QVariantList heldRow(const TClientDataSet &ds, int row)
{
    QVariantList values;
    for (int f = 0; f < ds.FieldCount(); ++f)
        values << ds.Value(row, f);
    return values;
}

// A row of a command packet in the data set's fields and types, over `base` (the fields the
// packet lacks keep its values); false when a value does not fit.
bool rowForDataSet(const TClientDataSet &ds, const TDataPacket &packet, int row, QVariantList base, QVariantList &out)
{
    // A base of the wrong size, such as the empty list that new rows pass, becomes a row of null
    // values.
    if (base.size() != ds.FieldCount())
        base = QVariantList(ds.FieldCount());
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const int src = packet.FieldIndex(ds.Fields()[i].Name);
        if (src < 0)
            continue;
        // One value that does not convert fails the whole row, and the caller then skips or stops.
        const auto v = TClientDataSet::ConvertTo(packet.Rows()[row][src], ds.Fields()[i].Type);
        if (!v)
            return false;
        base[i] = *v;
    }
    out = std::move(base);
    return true;
}

// Two values of a field as the database orders them: null before everything, texts by code point.
int compareValues(const QVariant &a, const QVariant &b, TFieldType_yq type)
{
    // Invalid and null both count as null. Two nulls are equal, and a null sorts before any value.
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : an ? -1 : 1;
    const auto order = [](const auto &x, const auto &y) { return x < y ? -1 : y < x ? 1 : 0; };
    switch (type) {
    case TFieldType_yq::ftInteger:
    case TFieldType_yq::ftBoolean:
        return order(a.toLongLong(), b.toLongLong());
    case TFieldType_yq::ftDecimal:
        // A decimal that does not read as one compares as a default Decimal.
        return order(Decimal::fromVariant(a).value_or(Decimal()), Decimal::fromVariant(b).value_or(Decimal()));
    case TFieldType_yq::ftFloat:
        return order(a.toDouble(), b.toDouble());
    case TFieldType_yq::ftDate:
        return order(a.toDate(), b.toDate());
    case TFieldType_yq::ftDateTime:
        return order(a.toDateTime(), b.toDateTime());
    case TFieldType_yq::ftTime:
        return order(a.toTime(), b.toTime());
    default:
        return order(a.toString(), b.toString());
    }
}

} // namespace

// Returns the index of the first row the new row sorts strictly before, so it lands after all rows
// equal to it. Order terms naming fields the data set lacks are skipped. Under "DJBH desc" with
// page values 9, 7, 5, a new 6 goes to index 2.
int TPagedList::placeOnPage(const QVariantList &row) const
{
    // The page query's order, the key last, so the place is the one a reload would give.
    struct Term
    {
        int field;
        bool desc;
    };
    QVector<Term> terms;
    for (const QString &term : PageOrder(*fCols, fKey).split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = term.simplified().split(u' ');
        const int f = fDataSet->FieldIndex(words.value(0));
        if (f >= 0)
            terms.append({f, words.value(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0});
    }
    const auto before = [&](int r) {
        for (const Term &t : terms) {
            const int c = compareValues(row[t.field], fDataSet->Value(r, t.field), fDataSet->Fields()[t.field].Type);
            if (c != 0)
                return t.desc ? c > 0 : c < 0;
        }
        return false;
    };
    int at = 0;
    while (at < fDataSet->RecordCount() && !before(at))
        ++at;
    return at;
}

// The page never grows beyond the page size: the row pushed past the end is dropped.
bool TPagedList::insertRow(int at, const QVariantList &values)
{
    if (!fDataSet->InsertRows(at, TDataPacket(fDataSet->Fields(), {values})))
        return false;
    if (fDataSet->RecordCount() > fRecordInAPage)
        fDataSet->RemoveRow(fDataSet->RecordCount() - 1); // moved on to the next page
    return true;
}

// The page is read with a count of 0, so it is always a forward read. Rows whose key the page
// already holds, or that do not convert, are skipped. Those that would land at or beyond the page
// size are not inserted.
void TPagedList::refillPage()
{
    // The page as the database now has it, and every row of it this page lacks put in its place:
    // the page changes by a row or two, not by a reload (which would put the grid back at its top).
    QVector<TDataPacket> data;
    if (!Dm1->dmGetSj2({PageSql(fRowSql, *fCols, fKey, fCurrentPage, fRecordInAPage, 0).Sql}, data))
        return;
    const int key = data[0].FieldIndex(fKey);
    for (int r = 0; r < data[0].RecordCount(); ++r) {
        QVariantList values;
        if (fDataSet->FindRow(fKey, {data[0].Rows()[r].value(key)}, loCaseInsensitive) >= 0
            || !rowForDataSet(*fDataSet, data[0], r, {}, values))
            continue;
        const int at = placeOnPage(values);
        if (at < fRecordInAPage)
            insertRow(at, values);
    }
}

// `belongs` lets the caller skip rows that fall outside its current search. Only this window's own
// command moves the cursor to the new row; otherwise the cursor goes back to the key it had. The
// return value tells whether the page changed. The first row that fails to convert or to go in
// stops the loop, and what was already done is kept.
bool TPagedList::AddRow(const TCommandInfo &cmd, quintptr self, const std::function<bool(const TDataPacket &)> &belongs)
{
    if (!fDataSet->Active())
        return false;
    TDataPacket rows;
    if (!commandRow(cmd, rows))
        return false;
    const QString current = CurrentKey();
    const bool own = cmd.CtrlFormHandle == self;
    bool changed = false;
    for (int r = 0; r < rows.RecordCount(); ++r) {
        const TDataPacket one(rows.Fields(), {rows.Rows()[r]});
        if (belongs && !belongs(one))
            continue;
        QVariantList values;
        // A record the page already holds (a command heard twice) is brought up to date, not doubled.
        const int held = fDataSet->FindRow(fKey, {one.Value(0, fKey)}, loCaseInsensitive);
        if (held >= 0) {
            if (!rowForDataSet(*fDataSet, one, 0, heldRow(*fDataSet, held), values) || !fDataSet->ReplaceRow(held, values))
                return changed;
            changed = true;
            continue;
        }
        if (!rowForDataSet(*fDataSet, one, 0, {}, values))
            return changed;
        const int at = placeOnPage(values);
        const int size = fDataSet->RecordCount();
        recordsChanged(+1);
        changed = true;
        // At index 0 on a later page, the new row sorts before this page's first row, so it
        // belongs on an earlier page.
        if (at == 0 && fCurrentPage > 1 && size > 0) {
            // It belongs on an earlier page: the last row of that page moves onto this one.
            refillPage();
            continue;
        }
        if (at == size && size >= fRecordInAPage)
            continue; // after the last row of a full page: on a later page
        if (!insertRow(at, values))
            return changed;
        if (own)
            fDataSet->MoveTo(at);
    }
    if (!own && !current.isEmpty() && CurrentKey() != current)
        fDataSet->Locate(fKey, current);
    return changed;
}

bool TPagedList::ChangeRow(const TCommandInfo &cmd, quintptr self)
{
    if (!HasRows())
        return false;
    TDataPacket row;
    if (!commandRow(cmd, row))
        return false;
    // A record that is not on this page is left alone, and the call returns false.
    const int at = fDataSet->FindRow(fKey, {row.Value(0, fKey)}, loCaseInsensitive);
    if (at < 0)
        return false;
    // Replaced where it is: the cursor (and with it the grid's scrolling) stays unless the change
    // was this window's own.
    QVariantList values;
    if (!rowForDataSet(*fDataSet, row, 0, heldRow(*fDataSet, at), values) || !fDataSet->ReplaceRow(at, values))
        return false;
    if (cmd.CtrlFormHandle == self)
        fDataSet->MoveTo(at);
    return true;
}

bool TPagedList::DropRow(const TCommandInfo &cmd, quintptr self)
{
    if (!HasRows())
        return false;
    const QString current = CurrentKey();
    const int at = fDataSet->FindRow(fKey, {cmd.Par2});
    if (at < 0)
        return false;
    // This is read before the count drops, because after recordsChanged the current page could
    // appear to be the last one.
    const bool laterPages = fCurrentPage < fPagesCount;
    fDataSet->RemoveRow(at);
    recordsChanged(-1);
    // The first row of the next page moves up, so the page stays full.
    if (laterPages)
        refillPage();
    // The cursor is put back on its former row unless the drop was this window's own or removed
    // that very row.
    if (cmd.CtrlFormHandle != self && current != cmd.Par2.toString())
        fDataSet->Locate(fKey, current);
    return true;
}
