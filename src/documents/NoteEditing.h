#pragma once

#include "columns/ColInfo.h"
#include "common/Decimal.h"
#include "data/DeliveryNote.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// The delivery-note editor's logic without widgets: numbers as typed, the arithmetic of the line
// grid, the note its fields describe, the checks before a save and the queries the editor reads.

// Modes of a document editor (DanJuXianShiFangShi).
enum TNoteMode : qint16 { djmView = 1, djmAdd = 2, djmModify = 4 };

// ---------------------------------------------------------------------------------------------
// Numbers

// The largest magnitude a NUMERIC(18,4) column holds: 99999999999999.9999.
inline constexpr Decimal kMaxNumeric = Decimal::fromRaw(999999999999999999LL);
inline bool FitsNumeric(Decimal d) { return d.abs() <= kMaxNumeric; }

// A cell or field read as a number; 0 when it is none.
Decimal NumberOrZero(const QString &text);

// price × quantity rounded once, half away from zero, to `places` decimals (no rounding of the
// product to four places first).
Decimal MultiplyRounded(Decimal a, Decimal b, int places);

// Decimal places the editor formats with (from the system settings).
struct TDecimalPlaces
{
    int DanJia = 2;
    int SuLiang = 2;
    int JinE = 2;
};
TDecimalPlaces CurrentDecimalPlaces();

// ---------------------------------------------------------------------------------------------
// The line grid. Its data columns are the line set's StrGrdColumns; a row is one text per data
// column.

using TLineRow = QStringList;

// Where the editor's own columns are among the data columns, found by caption; -1 when absent.
struct TLineColumns
{
    int SpMc = -1;    // "商品名称"
    int XhGg = -1;    // "型号规格"
    int DanWei = -1;  // "单位"
    int DanJia = -1;  // "单价"
    int SuLiang = -1; // "数量"
    int JinE = -1;    // "金额"
    int Bz = -1;      // "备注"
};
TLineColumns FindLineColumns(const TColinfos_yq &columns);

// The text of a row's cell; "" for a column the row does not have or -1.
QString Cell(const TLineRow &row, int column);

// What leaving a cell does to its row: price and quantity reformatted (0 when not a number), the
// amount recomputed from the two; all three emptied when the row names no product.
void RecalcRow(TLineRow &row, const TLineColumns &lie, const TDecimalPlaces &xs);

// The sum of the amount cells (empty or not a number counts 0). False when the sum leaves what
// the database can hold; the sum is then meaningless.
bool SumAmounts(const QVector<TLineRow> &rows, int jeColumn, Decimal &sum);

// document amount − discount, formatted with the amount places.
QString ReceivableText(const QString &djje, const QString &yhje, int jePlaces);

// ---------------------------------------------------------------------------------------------
// Header, checks and statements

// The header as typed (texts trimmed by the caller).
struct TNoteHeader
{
    QString Djbh, Ddh, Khmc, Shr, Shdh, Shdz, Jsr, Cydw, Cyr, Cydh, Ydhm;
    QString Ysfy, Djje, Yisje, Yhje, Yinsje; // amounts as shown
    QString Fphm, Bz;
    QDate Ywrq;
};

// The note the header and the grid rows describe: the rows that name a product become its lines,
// in grid order (lineRows, when given, gets each line's grid row); a number cell counts as the
// number it reads as, 0 when it is none, and a text column the grid does not show gives a null
// text; the header amounts are rounded to jePlaces. The note has
// no serial number: the caller sets it for a note already saved.
DeliveryNote NoteFromEntry(const TNoteHeader &zb, const QVector<TLineRow> &rows, const TLineColumns &lie, int jePlaces,
                   QVector<int> *lineRows = nullptr);

// What the editor shows of a note read from the database, the other way from NoteFromEntry: the
// header amounts in jePlaces; one row per line, a cell for each of `columns` (the grid's data
// columns, where lie was found), a number in its column's places.
TNoteHeader EntryHeader(const DeliveryNote &note, int jePlaces);
QVector<TLineRow> EntryRows(const DeliveryNote &note, const TColinfos_yq &columns, const TLineColumns &lie);

// The checks before a save, in the order the user meets them. False with the message; badLine
// (when given) is the index of the line the message is about, else -1. lineRows, when given, is the
// grid row of each line, for the row a message names; else lines count from the first.
bool CheckNote(const DeliveryNote &note, QString &message, int *badLine = nullptr, const QVector<int> &lineRows = {});
// The same checks on what the editor holds; badRow (when given) is the grid row the message is
// about, else -1.
bool CheckNote(const TNoteHeader &zb, const QVector<TLineRow> &rows, const TLineColumns &lie,
                    QString &message, int *badRow = nullptr);

// The header row of one note, for a broadcast and for loading: select list + from view + lsh.
QString NoteHeaderSql(const TCols_yq &Zbzd, const QString &view, const QString &lsh);
// The lines of one note, in line order.
QString NoteLinesSql(const TCols_yq &Cbzd, const QString &view, const QString &lsh);

// A line value (a picked product's) as the grid shows it: decimals of its column for a decimal
// column.
QString LineCellText(const TColInfo_yq &col, const QVariant &value);

// The message for a save the database refused.
QString NoteSaveError(const QString &reason);

// ---------------------------------------------------------------------------------------------
// Price fill after a product was picked ("自动填入单价")

enum TAutoPrice { zddjZero = 0, zddjPreset = 1, zddjLast = 2, zddjCustomerLast = 3 };
inline const QStringList kAutoPriceItems{QStringLiteral("单价为0"), QStringLiteral("预设单价"),
                                           QStringLiteral("上次单价"), QStringLiteral("当前客户上次单价")};

// What the choice does: the price "0", the product's preset price, or the price a query finds.
struct TPriceFill
{
    enum Kind { Zero, Preset, Query } How = Preset;
    QString Sql;
};
TPriceFill PriceFill(int choice, const QString &spmc, const QString &xhgg, const QString &khmc);
