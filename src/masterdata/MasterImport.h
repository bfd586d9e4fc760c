#pragma once

#include "common/Decimal.h"
#include "masterdata/MasterKind.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TDm1;

// A failed import is logged under this number.
constexpr qint64 ErrImport = 202612131520;

// Importing products, business partners and employees from a sheet: which sheet column feeds
// which field (guessed from the header texts), the checks of every row before anything is
// written, and the write itself, in one transaction with the categories the rows name and, for
// partners, the opening-balance notes. No widgets here.

enum class TImportFieldType {
    Text,
    Price,          // a unit price, not negative
    Date,           // a day; empty is none
    Category,       // a category path "五金/螺丝/十字"
    OpeningBalance, // partners: what the partner owes when the books start
};

struct TImportField
{
    QString Column;  // the table's column; empty for a category or an opening balance
    QString Caption; // the template's header and the preview's
    TImportFieldType Type = TImportFieldType::Text;
    int MaxLength = 0; // characters the column holds (texts)
    bool Required = false;
    QStringList Aliases; // header texts that name this field, the caption first
};

const QVector<TImportField> &ImportFields(TMasterKind kind);

// For each field of the kind, the sheet column its header names (-1: none). Headers compare
// trimmed, without spaces and case; each column feeds one field at most, an exact caption or
// alias winning over a header that merely contains one (“客户名称（全称）”).
QVector<int> GuessImportMapping(TMasterKind kind, const QStringList &header);

// A category path's names, outer first: split at "/", "／", "\" or ">", each trimmed, empty ones
// dropped.
QStringList CategoryPath(const QString &text);

// Opening-balance notes are numbered with this prefix (instead of the note rule's own) and carry
// this remark.
inline const QString kOpeningPrefix = QStringLiteral("QC");
inline const QString kOpeningRemark = QStringLiteral("期初欠款");

struct TImportRow
{
    int SheetRow = 0;    // 1-based, as the spreadsheet numbers its rows
    QStringList Values;  // one per field, checked and normalised (dates "yyyy-mm-dd", numbers)
    QString Error;       // why the row cannot be imported; empty when it can
    QString ExistingId;  // the record it matches in the books, if any
};

struct TImportPlan
{
    // Whether any row brings an opening balance (its notes need the note permissions).
    bool HasOpeningBalances() const;

    TMasterKind Kind = TMasterKind::Products;
    QVector<int> Mapping;
    QVector<TImportRow> Rows; // blank sheet rows are left out
    int BadRows = 0;
    int ExistingRows = 0;
};

// The records already in the books, by their import key (product name and model, partner name,
// employee name), and the partners that already have an opening-balance note.
struct TExistingRecords
{
    QHash<QString, QString> Ids;
    QSet<QString> WithOpeningBalance;
};

// The key two rows or a row and a record are the same by.
QString ImportKey(TMasterKind kind, const QStringList &values);

// Checks the data rows (the sheet's rows after the header; firstSheetRow is the sheet row number
// of dataRows[0]). Each bad row gets its reason: an empty name, a text longer than its column, the
// same record twice in the file, a price or amount that is no number or out of range, a date that
// does not exist, a category name too long. Rows matching an existing record get its id.
TImportPlan CheckImportRows(TMasterKind kind, const QVector<QStringList> &dataRows, int firstSheetRow,
                            const QVector<int> &mapping, const TExistingRecords &existing);

// Reads the existing records' keys. False when the read failed (the data module told the user).
bool ReadExistingRecords(TDm1 &dm, TMasterKind kind, TExistingRecords &existing);

struct TImportOptions
{
    bool UpdateExisting = false; // else existing records are skipped
    // The opening-balance notes' date; invalid: the day before the first note (yesterday in books
    // without notes).
    QDate OpeningDate;
};

// The opening-balance notes' date when none is chosen. False when the read failed (the data module
// told the user).
bool ReadDefaultOpeningDate(TDm1 &dm, QDate &date);

struct TImportResult
{
    int Added = 0, Updated = 0, Skipped = 0, Categories = 0, OpeningNotes = 0;
};

// Called now and then with the rows done; returning false cancels (nothing is written).
using TImportProgress = std::function<bool(int done, int total)>;

// Writes a plan without bad rows in one transaction: the categories its paths name (found or
// made under the list's tree), the records (added, or updated or skipped when they exist), and
// for partners with a non-zero opening balance one audited note each. After the commit the lists
// hear of it through the broadcast (RecordsImported for the records and categories, RecordAdded
// for each note). False with the reason when nothing was written (refused, cancelled, failed).
bool RunImport(TDm1 &dm, const TImportPlan &plan, const TImportOptions &options, const QString &operatorName,
               quintptr sender, const TImportProgress &progress, TImportResult &result, QString &reason);

// The header and two sample rows the import template holds.
QStringList ImportTemplateHeader(TMasterKind kind);
QVector<QStringList> ImportTemplateSamples(TMasterKind kind);
// Writes the template workbook. False with the reason.
bool SaveImportTemplate(TMasterKind kind, const QString &fileName, QString &reason);
