#pragma once

#include "common/Common.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TClientDataSet;

// Data type of a column: decides display format, search operators and check boxes.
enum TSuJuLeiXin_yq : quint8 { sjlxZs, sjlxWb, sjlxXs, sjlxRq, sjlxRqsj, sjlxLj };
// Display mode in list grids.
enum TLieXianShiFangShi : quint8 { lxsXianShi, lxsYinCang, lxsBiXian, lxsBiYin };
// Fill mode in the document entry grid.
enum TLieTianXieFangShi : quint8 { ltxTianXie, ltxBuTian, ltxBiTian, ltxBiBuTian };
// Values 0 and 1. A hand-edited column file can carry any other byte; the list windows treat such
// a value as a program error when the user clicks a title.
enum TSortType : quint8 { SingleFieldSort, MuiltFieldSort };
// Cell alignment, stored in column files as 0, 1, 2.
enum TAlignment : quint8 { taLeftJustify, taRightJustify, taCenter };

// One column of a grid. The member defaults are the attributes every built-in set shares.
struct TColInfo_yq
{
    QString DbZdm;                  // field name in the select list and the result; the column's key
    QString CxXsm;                  // caption
    int Lk = 80;                    // width in pixels
    TAlignment Dqfs = taCenter;
    TSuJuLeiXin_yq Sjlx = sjlxWb;
    TLieXianShiFangShi XSFS = lxsXianShi;
    TLieTianXieFangShi TXfs = ltxTianXie;
    int XSWS = -1;                  // decimals of sjlxXs columns, -1 elsewhere
    bool SFZD = false;              // read-only in the entry grid

    friend bool operator==(const TColInfo_yq &, const TColInfo_yq &) = default;
};

using TColinfos_yq = QVector<TColInfo_yq>;

// A column as a grid reports it back: its field name (list grids) or header text (the entry grid)
// and its width.
struct TGridColWidth_yq
{
    QString Name;
    int Width = 0;
};

// The column set behind one grid: definitions in display order, frozen columns and sort state.
// Windows read and write the public fields directly.
class TCols_yq
{
public:
    TColinfos_yq ColInfos;
    TStrArr_yq SortFields;  // multi-column sort, most significant first
    TStrArr_yq SortValues;  // "asc" / "desc" per entry of SortFields
    QString SortField;      // single-column sort
    QString SortValue;
    TSortType SortType = SingleFieldSort;

    int SuoDinLieSu() const { return FSuoDinLieSu; }
    void SetSuoDinLieSu(int value) { FSuoDinLieSu = value; }
    int ColCount() const { return int(ColInfos.size()); }
    int GetColsCount() const { return ColCount(); }

    // "select A,B,C" ("select" alone for an empty set); GetSqlHadA writes "a." before every name.
    QString GetSql() const;
    QString GetSqlHadA() const;

    // First column whose field name / caption equals the argument ignoring ASCII case; -1 if none.
    int IndexOfDbZdm(const QString &dbZdm) const;
    int IndexOfCxXsm(const QString &cxXsm) const;

    // Puts the named columns first, in the list's order; unknown and blank names are skipped, the
    // rest keep their order behind them.
    void SetSortFromStrLst(const QStringList &strLst);
    // Takes a list grid's columns, in display order, as the set's order and widths.
    void SetColSortandWidthFromDbGrd(const QVector<TGridColWidth_yq> &gridColumns);
    // Takes the entry grid's header widths (by caption); the order stays.
    void SetColSortAndWidthFromStrGrd(const QVector<TGridColWidth_yq> &headers);

    // Display formats of a freshly loaded data set: decimals and dates.
    void FormatCds(TClientDataSet &aCds) const;

    // Writes the column file whole, through a temporary file. False with the reason on failure.
    // Trims SortValues to the length of SortFields first.
    bool SaveToFile(const QString &fileName, QString *reason = nullptr);
    // Overlays a column file onto the current (default) definitions; no file, no change. Whatever
    // the file holds, the set comes out consistent (see the .cpp).
    void SetFromFile(const QString &fileName);

private:
    QByteArray FileText() const;

    int FSuoDinLieSu = 0;
};

// The columns a document entry grid shows: those filled in or to be filled in, in the set's order.
TColinfos_yq StrGrdColumns(const TCols_yq &cols);

// A default-set procedure: replaces the set's definitions (and most reset its sort state).
using TLbzdSetProcedure = void (*)(TCols_yq &LbzdVar);

// After the system settings changed: the decimal places the default set gives now, copied into
// the user's set; its order, modes and sorting stay.
void RefreshDecimalPlaces(TCols_yq &cols, TLbzdSetProcedure setPro);
// The same, and the rows already loaded shown with the new places (when the data set is open).
void RefreshDecimalPlaces(TCols_yq &cols, TLbzdSetProcedure setPro, TClientDataSet &shown);
