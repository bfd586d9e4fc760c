/*
 * Exports a data set to an .xlsx workbook using writer functions fetched from XlsxWriterLibrary.
 * SaveToXlsx first picks the columns to write and builds one cell format per numeric or date
 * column. It then writes a bold title row and one row per record, and remembers only the first
 * write error. After that it closes the workbook into a temporary file beside the target and
 * renames that file over the target. ExportToExcel is the user command around SaveToXlsx: it asks
 * for the path, corrects the extension, confirms replacement and reports failures.
 */
#include "columns/XlsxExport.h"

#include "columns/ColInfo.h"
#include "common/Common.h"
#include "common/SheetLibraries.h"
#include "common/UserFiles.h"
#include "common/UiHost.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Display formats use this program's notation; the workbook wants the spreadsheet's own. Number
// patterns ("0.00") read the same in both; "0." means whole numbers; minutes are n here, m there.
QByteArray NumberFormat(const QString &displayFormat)
{
    // Only a trailing dot is dropped, so "#,##0." becomes "#,##0" while "0.00" passes unchanged;
    // an empty result means the column gets no format at all.
    QString f = displayFormat;
    if (f.endsWith(u'.'))
        f.chop(1);
    return f.toUtf8();
}

QByteArray DateFormat(const QString &displayFormat, TFieldType_yq type)
{
    // An empty format or one starting with '0' is a number pattern, not a date pattern, so the
    // type's default is used instead.
    if (displayFormat.isEmpty() || displayFormat.startsWith(u'0'))
        return type == TFieldType_yq::ftDate ? QByteArray("yyyy-mm-dd")
               : type == TFieldType_yq::ftTime ? QByteArray("hh:mm:ss")
                                               : QByteArray("yyyy-mm-dd hh:mm:ss");
    QString f = displayFormat;
    // The minute letter is swapped in either case: "yyyy-mm-dd hh:nn" becomes "yyyy-mm-dd hh:mm".
    f.replace(u'n', u'm').replace(u'N', u'm');
    return f.toUtf8();
}

lxw_datetime ToLxw(const QDateTime &dt)
{
    lxw_datetime d{};
    d.year = dt.date().year();
    d.month = dt.date().month();
    d.day = dt.date().day();
    d.hour = dt.time().hour();
    d.min = dt.time().minute();
    // Milliseconds become the fraction of a second (12 s 345 ms gives 12.345); the 1000.0 keeps
    // the division from truncating to zero.
    d.sec = dt.time().second() + dt.time().msec() / 1000.0;
    return d;
}

} // namespace

bool SaveToXlsx(const TClientDataSet &dataSet, const TCols_yq &cols, const QString &fileName, QString *reason)
{
    // The reason pointer is optional; the lambda returns false so each failure can end with
    // `return fail(...)`.
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    QString loadError;
    // When the library cannot be had, loadError says why, and the export stops before any file is
    // created.
    const XlsxWriterFunctions *lxw = XlsxWriterLibrary(&loadError);
    if (!lxw)
        return fail(loadError);
    struct Out
    {
        const TColInfo_yq *Column;
        int Field;
        TFieldType_yq Type;
        lxw_format *Format = nullptr;
    };

    // Written next to the target and renamed over it only when complete.
    const QFileInfo target(fileName);
    // The temporary file is made in the target's own directory so that the final rename stays on
    // one file system; QTemporaryFile replaces the X's with a unique name.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.export-XXXXXX.xlsx"));
    if (!temp.open())
        return fail(temp.errorString());
    // The handle is closed so the workbook library can open the path itself, but `temp` still owns
    // the name and removes whatever is left there when it goes out of scope.
    temp.close();
    const QByteArray tempPath = QFile::encodeName(temp.fileName());

    // Closing also frees the workbook; on an early return the half-written file goes with `temp`.
    std::unique_ptr<lxw_workbook, decltype(lxw->workbook_close)> wb(lxw->workbook_new(tempPath.constData()),
                                                                  lxw->workbook_close);
    if (!wb)
        return fail(QStringLiteral("无法创建文件：") + fileName);
    // A null name lets the library pick its default sheet name.
    lxw_worksheet *ws = lxw->workbook_add_worksheet(wb.get(), nullptr);
    lxw_format *titleFormat = lxw->workbook_add_format(wb.get());
    lxw->format_set_bold(titleFormat);

    QVector<Out> out;
    // The workbook's column c is out[c], not cols.ColInfos[c]: a hidden column, or one whose DbZdm
    // the data set lacks, is skipped and leaves no gap.
    for (const TColInfo_yq &c : cols.ColInfos) {
        const int f = dataSet.FieldIndex(c.DbZdm);
        if ((c.XSFS != lxsXianShi && c.XSFS != lxsBiXian) || f < 0)
            continue;
        Out o{&c, f, dataSet.Fields()[f].Type};
        const QString df = dataSet.DisplayFormat(f);
        switch (o.Type) {
        case TFieldType_yq::ftDecimal:
        case TFieldType_yq::ftFloat:
        case TFieldType_yq::ftInteger:
            // With no usable pattern the cell keeps the library's general number display.
            if (!NumberFormat(df).isEmpty()) {
                o.Format = lxw->workbook_add_format(wb.get());
                lxw->format_set_num_format(o.Format, NumberFormat(df).constData());
            }
            break;
        case TFieldType_yq::ftDate:
        case TFieldType_yq::ftDateTime:
        case TFieldType_yq::ftTime:
            // Date and time columns always get a format; without one the stored serial number
            // would show as a plain number.
            o.Format = lxw->workbook_add_format(wb.get());
            lxw->format_set_num_format(o.Format, DateFormat(df, o.Type).constData());
            break;
        default:
            break;
        }
        out.append(o);
    }

    lxw_error err = LXW_NO_ERROR;
    // Only the first error is kept. The title loop still runs to its end, but the record loop
    // stops at the next row check.
    const auto check = [&err](lxw_error e) {
        if (err == LXW_NO_ERROR && e != LXW_NO_ERROR)
            err = e;
    };
    // Longer texts are refused by the format; they are cut to the most a cell holds.
    constexpr int kCellTextMax = 32767;
    // The text is cut before encoding, so the limit counts QString units rather than UTF-8 bytes.
    const auto text = [](const QString &s) { return s.left(kCellTextMax).toUtf8(); };
    for (int c = 0; c < out.size(); ++c) {
        check(lxw->worksheet_write_string(ws, 0, lxw_col_t(c), text(out[c].Column->CxXsm).constData(), titleFormat));
        // Pixels on screen to the workbook's character widths.
        check(lxw->worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), qMax(4.0, out[c].Column->Lk / 7.0), nullptr));
    }
    for (int row = 0; row < dataSet.RecordCount() && err == LXW_NO_ERROR; ++row) {
        // Row 0 holds the titles, so record 0 goes to sheet row 1.
        const lxw_row_t r = lxw_row_t(row + 1);
        for (int c = 0; c < out.size(); ++c) {
            const Out &o = out[c];
            const QVariant v = dataSet.Value(row, o.Field);
            // Null or invalid values write nothing, which leaves the cell empty.
            if (!v.isValid() || v.isNull())
                continue;
            switch (o.Type) {
            case TFieldType_yq::ftDecimal:
            case TFieldType_yq::ftFloat:
            case TFieldType_yq::ftInteger:
                // A spreadsheet cell holds a binary double whatever we do; the exact value only
                // crosses over here, for display.
                if (const auto d = Decimal::fromVariant(v))
                    check(lxw->worksheet_write_number(ws, r, lxw_col_t(c), d->toDouble(), o.Format));
                break;
            case TFieldType_yq::ftDate:
            case TFieldType_yq::ftDateTime: {
                // A plain date becomes that day at midnight so it can take the same writer call as
                // a date-time.
                const QDateTime dt = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                                                            : v.toDateTime();
                if (dt.isValid()) {
                    lxw_datetime d = ToLxw(dt);
                    check(lxw->worksheet_write_datetime(ws, r, lxw_col_t(c), &d, o.Format));
                }
                break;
            }
            case TFieldType_yq::ftTime: {
                const QTime t = v.toTime();
                if (t.isValid()) {
                    // The date fields stay zero from d{}, and only the time of day is set.
                    lxw_datetime d{};
                    d.hour = t.hour();
                    d.min = t.minute();
                    d.sec = t.second() + t.msec() / 1000.0;
                    check(lxw->worksheet_write_datetime(ws, r, lxw_col_t(c), &d, o.Format));
                }
                break;
            }
            case TFieldType_yq::ftBoolean:
                // Booleans are written without a cell format.
                check(lxw->worksheet_write_boolean(ws, r, lxw_col_t(c), v.toBool() ? 1 : 0, nullptr));
                break;
            case TFieldType_yq::ftBlob:
                break;
            default:
                check(lxw->worksheet_write_string(ws, r, lxw_col_t(c), text(v.toString()).constData(), nullptr));
                break;
            }
        }
    }
    // Returning here lets `wb` close the workbook and `temp` remove the partial file.
    if (err != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw->lxw_strerror(err)));
    // The pointer is released first so the deleter cannot close the workbook a second time. The
    // close is also the step that writes the file, so its error is checked as well.
    err = lxw->workbook_close(wb.release());
    if (err != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw->lxw_strerror(err)));

    // A file of the user's, not the temporary file's 0600.
    SetUserFileMode(temp.fileName());
    std::error_code ec;
    // Paths go through UTF-16 so non-ASCII names survive. The rename replaces an existing target,
    // which was confirmed earlier by ExportToExcel.
    std::filesystem::rename(std::filesystem::path(temp.fileName().toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), ec);
    if (ec)
        return fail(QString::fromLocal8Bit(ec.message().c_str()));
    return true;
}

bool ExportToExcel(const TClientDataSet *dataSet, const TCols_yq &cols, qint64 errorNumber, const QString &name)
{
    // A missing data set, a closed one and one with no records all get the same notice, and no
    // file question is asked.
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) {
        ShowTiShi(QStringLiteral("当前没有可供操作的记录！"));
        return false;
    }
    const QString offered = FileNameFromText(name);
    QString file = CurrentUiHost().saveFileName(QStringLiteral("保存Excel"), QString::fromUtf8(kExcelFilter),
                                                offered.isEmpty() ? QString() : offered + u'.' + QLatin1String(kExcelSuffix));
    if (file.isEmpty())
        return false;
    // A spreadsheet under any other extension makes office programs warn or refuse to open it.
    const QFileInfo fi(file);
    // "report.xls" becomes "report.xlsx", "data.v2.csv" becomes "data.v2.xlsx", and a name with no
    // extension gets ".xlsx" added.
    if (fi.suffix().compare(QLatin1String(kExcelSuffix), Qt::CaseInsensitive) != 0)
        file = fi.dir().filePath(fi.completeBaseName() + u'.' + QLatin1String(kExcelSuffix));
    // The existence check runs on the corrected path, so it asks about the file that will really
    // be replaced.
    if (QFileInfo::exists(file) && !ShowQueRen(QStringLiteral("目标文件已存在，确认覆盖目标文件吗？")))
        return false;
    QString reason;
    // The user sees the path and the reason, and the failure is logged to AppInfo.LogFile under
    // errorNumber.
    if (!SaveToXlsx(*dataSet, cols, file, &reason)) {
        ShowError(QStringLiteral("保存Excel文件失败！"), file + QStringLiteral("：") + reason, AppInfo.LogFile,
                  errorNumber);
        return false;
    }
    return true;
}
