#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Reading the sheets a user brings in: Excel workbooks (.xlsx through libzip and the XML reader,
// .xls through FreeXL) and CSV text in UTF-8 or GB18030. The format is told by the file's first
// bytes, not by its name, so a renamed file still reads and a file that is no table is refused.

struct TSheet
{
    QString Name;
    // The rows from the first on, each the texts of its cells from column A on; trailing empty
    // cells and rows are dropped. Numbers read as their shortest decimal text, dates and times as
    // "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss".
    QVector<QStringList> Rows;
};

// The filter of the import's file question.
inline const char *const kSheetFilter = "表格文件(*.xlsx *.xls *.csv)|*.xlsx;*.xls;*.csv|所有文件(*.*)|*.*";

// Reads every sheet of the file (a CSV file is one sheet named after the file). False with a
// message for the user when the file cannot be read or is no spreadsheet.
bool ReadSheets(const QString &fileName, QVector<TSheet> &sheets, QString &message);

// CSV text decoded: a byte order mark decides, else UTF-8 when the bytes are valid UTF-8, else
// GB18030 (what Chinese Excel and WPS write). False when the bytes are neither.
bool DecodeCsvText(const QByteArray &bytes, QString &text);
// CSV rows: quoted fields may hold separators, quotes (doubled) and line breaks; the separator is
// the comma, or the tab or semicolon when the first line has more of those.
QVector<QStringList> ParseCsv(const QString &text);
