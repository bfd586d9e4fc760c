/*
 * Reads a spreadsheet file into named sheets of text rows, choosing the reader by the file's first
 * bytes. Zip archives go to readXlsx, compound files to readXls through the FreeXL functions, and
 * anything else is decoded and parsed as CSV. Each reader turns cell values into the text a user
 * would see: numbers in at most 15 significant digits, and date- or time-styled serials as ISO
 * text. Cells are stored through setCell, and trimRows drops trailing blanks. Failures return
 * false and put a message for the user in message.
 */
#include "columns/SheetReader.h"

#include "common/SheetLibraries.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

namespace {

// kNotASheet is given when the file holds no workbook or no decodable text. kDamaged is given when
// a workbook's structure or cell data cannot be parsed.
const QString kNotASheet = QStringLiteral("此文件不是可导入的表格文件，请选择 Excel 文件（.xlsx、.xls）或 CSV 文件！");
const QString kDamaged = QStringLiteral("表格文件已损坏，无法读取！");

// A part of a workbook larger than this is refused rather than unpacked into memory: no sheet a
// shop imports comes near it, a crafted archive easily does.
constexpr zip_uint64_t kMaxPartSize = 256u * 1024 * 1024;
// Excel's own limits; a cell reference beyond them is damage.
constexpr int kMaxRows = 1048576;
// These limits bound both cellReference and a row's r attribute, so a reference can never make
// setCell grow a sheet beyond them.
constexpr int kMaxColumns = 16384;

// The text of a number as a user typed it: at most 15 significant digits (what spreadsheets
// keep), no exponent, no trailing zeros.
QString numberText(double value)
{
    // NaN and infinities give empty text, which setCell skips, so such a cell stays empty.
    if (!std::isfinite(value))
        return QString();
    // The 'g' form is kept unless it uses an exponent. For example, 1e20 prints as "1e+20" and
    // falls through to the fixed form below.
    QString s = QString::number(value, 'g', 15);
    if (!s.contains(u'e'))
        return s;
    // The fixed form has 10 decimals with trailing zeros cut. 1.5e-7 becomes "0.00000015", and
    // 1e-12 shrinks to "0." and then to "0".
    s = QString::number(value, 'f', 10);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

// Drops trailing empty cells of each row and trailing empty rows.
void trimRows(QVector<QStringList> &rows)
{
    // A cell holding only whitespace counts as empty at the end of a row. Empty cells in between
    // stay, so later cells keep their column positions.
    for (QStringList &row : rows)
        while (!row.isEmpty() && row.constLast().trimmed().isEmpty())
            row.removeLast();
    while (!rows.isEmpty() && rows.constLast().isEmpty())
        rows.removeLast();
}

// Empty text never creates a row or a cell, so blank cells alone do not extend a sheet. Gaps are
// padded with empty entries so that row and column stay plain indices.
void setCell(QVector<QStringList> &rows, int row, int column, const QString &text)
{
    if (text.isEmpty())
        return;
    if (rows.size() <= row)
        rows.resize(row + 1);
    QStringList &cells = rows[row];
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
}

// ---------------------------------------------------------------------------------------------
// .xlsx

// One member of the archive; false when it is missing, too large or unreadable.
bool zipPart(const ZipFunctions &z, zip_t *zip, const QString &name, QByteArray &bytes, bool &tooLarge)
{
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    z.zip_stat_init(&st);
    // A missing member or an unknown size fails without setting tooLarge. This lets callers tell
    // an absent part from an oversized one.
    if (z.zip_stat(zip, n.constData(), ZIP_FL_ENC_UTF_8, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return false;
    // The stated size is checked before anything is allocated or read.
    if (st.size > kMaxPartSize) {
        tooLarge = true;
        return false;
    }
    zip_file_t *f = z.zip_fopen(zip, n.constData(), ZIP_FL_ENC_UTF_8);
    if (!f)
        return false;
    bytes.resize(qsizetype(st.size));
    zip_int64_t got = 0;
    // zip_fread may return fewer bytes than asked, so reading loops. An error or early end stops
    // the loop, and the size comparison below then reports the short read.
    while (got < zip_int64_t(st.size)) {
        const zip_int64_t r = z.zip_fread(f, bytes.data() + got, st.size - zip_uint64_t(got));
        if (r <= 0)
            break;
        got += r;
    }
    z.zip_fclose(f);
    return got == zip_int64_t(st.size);
}

// The local name of an attribute, whatever its prefix: relationship ids come as r:id.
QString attribute(const QXmlStreamReader &x, QLatin1String name)
{
    // Only the local name is compared, so "r:id" matches "id". The first attribute with that name
    // wins.
    for (const QXmlStreamAttribute &a : x.attributes())
        if (a.name() == name)
            return a.value().toString();
    return QString();
}

// "B12" as a zero-based column and row; false for anything else.
bool cellReference(const QString &ref, int &row, int &column)
{
    // Letters accumulate in base 26 with A as 1. For "AB12": 1*26+2 = 28, which gives column 27
    // and row 11 once both are made zero-based.
    int i = 0;
    column = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // The check runs after each letter, so a long run of letters cannot overflow the int.
        if (column > kMaxColumns)
            return false;
        ++i;
    }
    // A reference with no letters, or no digits after them, fails. toInt also rejects trailing
    // junk such as "B12x".
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    row = ref.mid(i).toInt(&ok);
    if (!ok || row < 1 || row > kMaxRows)
        return false;
    --row;
    --column;
    return true;
}

// What a number format shows: a date, a time, both, or a plain number.
enum class NumberKind { Number, Date, Time, DateTime };

// Built-in ids in the listed ranges decide the kind without looking at any code. Every other id is
// judged from its custom formatCode, if styles gave one.
NumberKind formatKind(int id, const QString &code)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return NumberKind::Date;
    if (id == 22)
        return NumberKind::DateTime;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || (id >= 45 && id <= 47))
        return NumberKind::Time;
    if (code.isEmpty())
        return NumberKind::Number;
    // Quoted text, escaped characters and [colour] or [$-locale] sections say nothing of the kind.
    QString bare;
    bool quoted = false;
    int bracket = 0;
    // Only unquoted, unbracketed, unescaped characters are kept, in lower case. '[Red]0.00"kg"'
    // leaves "0.00", a Number. "yyyy-mm-dd hh:mm" has both date and time letters and is a
    // DateTime.
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\')
            ++i;
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = qMax(0, bracket - 1);
        else if (bracket == 0)
            bare += c.toLower();
    }
    const bool date = bare.contains(u'y') || bare.contains(u'd');
    const bool time = bare.contains(u'h') || bare.contains(u's');
    if (date && time)
        return NumberKind::DateTime;
    if (date)
        return NumberKind::Date;
    if (time)
        return NumberKind::Time;
    // A month alone ("mmm") is a date too; minutes never come without hours or seconds.
    return bare.contains(u'm') ? NumberKind::Date : NumberKind::Number;
}

// The day count is added to the base, and the fraction becomes milliseconds. Serial 2.25 in the
// 1900 system gives 1900-01-01 06:00:00: 0.25 of 86400000 ms is 21600000 ms.
QString serialText(double serial, NumberKind kind, bool date1904)
{
    // Day 0 is 1899-12-31 but the spreadsheet counts 1900-02-29, which never was: counting from
    // 1899-12-30 is right from March 1900 on.
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // Negative, non-finite or out-of-range serials are shown as plain numbers instead.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return numberText(serial);
    const qint64 days = qint64(std::floor(serial));
    // Rounding is to whole milliseconds. A fraction that rounds up to a full day rolls over to the
    // next date through addMSecs.
    qint64 ms = qint64(std::llround((serial - double(days)) * 86400000.0));
    const QDateTime when = QDateTime(base.addDays(days), QTime(0, 0)).addMSecs(ms);
    switch (kind) {
    case NumberKind::Date:
        return when.date().toString(QStringLiteral("yyyy-MM-dd"));
    case NumberKind::Time:
        return when.time().toString(QStringLiteral("HH:mm:ss"));
    case NumberKind::DateTime:
        return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case NumberKind::Number:
        break;
    }
    return numberText(serial);
}

// The text of an <si> or <is> element: its <t> texts, without the phonetic runs.
QString stringItem(QXmlStreamReader &x)
{
    // The element's name is copied before reading on, because name() changes with every readNext.
    // The loop ends at the matching end tag.
    const QStringView end = x.name();
    const QString endName = end.toString();
    QString text;
    // The counter tracks nested rPh elements, so <t> texts inside them are skipped.
    // readElementText consumes each <t> through its end tag.
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                text += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == endName)
                break;
        }
    }
    return text;
}

bool readXlsx(const QString &fileName, QVector<TSheet> &sheets, QString &message)
{
    // When the library cannot be had, ZipLibrary has already filled message.
    const ZipFunctions *z = ZipLibrary(&message);
    if (!z)
        return false;
    int error = 0;
    // The archive is only read. zip_discard closes it on every return path.
    std::unique_ptr<zip_t, decltype(z->zip_discard)> zip(
        z->zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error), z->zip_discard);
    if (!zip) {
        message = kDamaged;
        return false;
    }
    bool tooLarge = false;
    QByteArray workbook;
    // Only an oversized workbook part counts as damage. An absent one means a zip that is no
    // workbook.
    if (!zipPart(*z, zip.get(), QStringLiteral("xl/workbook.xml"), workbook, tooLarge)) {
        // A zip that holds no workbook: a Word file, an archive.
        message = tooLarge ? kDamaged : kNotASheet;
        return false;
    }

    struct SheetRef
    {
        QString Name, RelationId;
    };
    QVector<SheetRef> refs;
    bool date1904 = false;
    {
        QXmlStreamReader x(workbook);
        // A parse error stops this loop and is reported as kDamaged. The optional parts read below
        // keep whatever they parsed.
        while (x.readNext() != QXmlStreamReader::Invalid && !x.atEnd()) {
            if (!x.isStartElement())
                continue;
            // date1904 changes the base date that serialText uses for every serial in the
            // workbook.
            if (x.name() == QLatin1String("sheet"))
                refs.append({attribute(x, QLatin1String("name")), attribute(x, QLatin1String("id"))});
            else if (x.name() == QLatin1String("workbookPr"))
                date1904 = attribute(x, QLatin1String("date1904")) == QLatin1String("1")
                           || attribute(x, QLatin1String("date1904")) == QLatin1String("true");
        }
        if (x.hasError()) {
            message = kDamaged;
            return false;
        }
    }

    QHash<QString, QString> targets;
    QByteArray rels;
    // The relationships part is optional. Targets become archive paths: "/xl/x.xml" loses its
    // slash, and "worksheets/sheet1.xml" gains the "xl/" prefix.
    if (zipPart(*z, zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), rels, tooLarge)) {
        QXmlStreamReader x(rels);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
                QString target = attribute(x, QLatin1String("Target"));
                target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
                targets.insert(attribute(x, QLatin1String("Id")), target);
            }
        }
    }

    // Shared strings are kept in document order, since cells of type "s" refer to them by index.
    QStringList strings;
    QByteArray shared;
    if (zipPart(*z, zip.get(), QStringLiteral("xl/sharedStrings.xml"), shared, tooLarge)) {
        QXmlStreamReader x(shared);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                strings.append(stringItem(x));
        }
        // The raw XML is freed once it has been parsed into strings.
        shared.clear();
    }

    // Styles: which cell formats show a number as a date or a time.
    QVector<NumberKind> styleKinds;
    QByteArray styles;
    if (zipPart(*z, zip.get(), QStringLiteral("xl/styles.xml"), styles, tooLarge)) {
        QHash<int, QString> codes;
        QXmlStreamReader x(styles);
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            // This runs in a single pass, so a custom code is found only if its numFmt came before
            // the xf that uses it.
            if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
                codes.insert(attribute(x, QLatin1String("numFmtId")).toInt(), attribute(x, QLatin1String("formatCode")));
            else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            else if (inCellXfs && x.isStartElement() && x.name() == QLatin1String("xf")) {
                // Each xf inside cellXfs is appended in order, so a cell's s attribute indexes
                // straight into styleKinds.
                const int id = attribute(x, QLatin1String("numFmtId")).toInt();
                styleKinds.append(formatKind(id, codes.value(id)));
            }
        }
    }

    for (int s = 0; s < refs.size(); ++s) {
        // A sheet without a relationship target falls back to the conventional part name by
        // position: the first sheet maps to sheet1.xml.
        QString part = targets.value(refs[s].RelationId);
        if (part.isEmpty())
            part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1);
        QByteArray xml;
        if (!zipPart(*z, zip.get(), part, xml, tooLarge)) {
            // An oversized sheet gets a message naming the sheet. Any other failure to read it
            // counts as damage.
            message = tooLarge ? QStringLiteral("工作表“%1”太大，无法读取！").arg(refs[s].Name) : kDamaged;
            return false;
        }
        TSheet sheet;
        sheet.Name = refs[s].Name;
        QXmlStreamReader x(xml);
        // A <row> without r follows the previous row, and a <c> without r follows the previous
        // cell of its row. For example, r="3" followed by a bare <row> gives zero-based rows 2 and
        // 3.
        int nextRow = 0;
        int row = 0;
        int nextColumn = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("row")) {
                bool ok = false;
                const int r = attribute(x, QLatin1String("r")).toInt(&ok);
                row = ok && r >= 1 && r <= kMaxRows ? r - 1 : nextRow;
                nextRow = row + 1;
                nextColumn = 0;
                continue;
            }
            if (x.name() != QLatin1String("c"))
                continue;
            int cellRow = row;
            int column = nextColumn;
            const QString ref = attribute(x, QLatin1String("r"));
            // A reference that is present but malformed is damage. When cellReference succeeds,
            // the reference overrides both the running row and the running column.
            if (!ref.isEmpty() && !cellReference(ref, cellRow, column)) {
                message = kDamaged;
                return false;
            }
            nextColumn = column + 1;
            const QString type = attribute(x, QLatin1String("t"));
            const int style = attribute(x, QLatin1String("s")).toInt();
            QString value;
            bool hasValue = false;
            // The loop reads up to </c>, and the last <v> or <is> inside the cell wins.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    value = x.readElementText();
                    hasValue = true;
                } else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    value = stringItem(x);
                    hasValue = true;
                } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                    break;
                }
            }
            // Cells without a value, such as styled blanks, are left out.
            if (!hasValue)
                continue;
            QString text;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.toInt(&ok);
                // A shared-string index outside the list makes the whole file count as damaged.
                if (!ok || index < 0 || index >= strings.size()) {
                    message = kDamaged;
                    return false;
                }
                text = strings[index];
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")
                       || type == QLatin1String("e")) {
                text = value;
            } else if (type == QLatin1String("b")) {
                // Booleans become the words TRUE and FALSE.
                text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("d")) {
                // This keeps the date and time to the second, with a space in place of the 'T'.
                text = value.left(19).replace(u'T', u' ');
            } else {
                bool ok = false;
                const double d = value.toDouble(&ok);
                // value() gives Number for a style index beyond styleKinds, including when styles
                // were missing.
                const NumberKind kind = styleKinds.value(style, NumberKind::Number);
                // Text that does not parse as a number is kept as written.
                text = !ok ? value : kind == NumberKind::Number ? numberText(d) : serialText(d, kind, date1904);
            }
            setCell(sheet.Rows, cellRow, column, text);
        }
        if (x.hasError()) {
            message = kDamaged;
            return false;
        }
        trimRows(sheet.Rows);
        sheets.append(std::move(sheet));
    }
    // A workbook that lists no sheets is reported as not a sheet.
    if (sheets.isEmpty()) {
        message = kNotASheet;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// .xls

bool readXls(const QString &fileName, QVector<TSheet> &sheets, QString &message)
{
    // When the library cannot be had, FreeXlLibrary has already filled message.
    const FreeXlFunctions *xl = FreeXlLibrary(&message);
    if (!xl)
        return false;
    const void *raw = nullptr;
    const int opened = xl->freexl_open(QFile::encodeName(fileName).constData(), &raw);
    // The handle is closed even when the open failed.
    std::unique_ptr<const void, decltype(xl->freexl_close)> handle(raw, xl->freexl_close);
    if (opened != FREEXL_OK) {
        // A compound file without a workbook (a Word document) or a broken one.
        message = opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND || opened == FREEXL_INVALID_CFBF_HEADER ? kNotASheet
                                                                                                  : kDamaged;
        return false;
    }
    unsigned int info = 0;
    if (xl->freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        message = QStringLiteral("表格文件设有密码，请在 Excel 中取消密码后再导入！");
        return false;
    }
    unsigned int count = 0;
    if (xl->freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        message = kDamaged;
        return false;
    }
    // The cap keeps s within unsigned short, the type the sheet index is passed as.
    for (unsigned int s = 0; s < count && s < 65536; ++s) {
        TSheet sheet;
        const char *name = nullptr;
        if (xl->freexl_get_worksheet_name(raw, static_cast<unsigned short>(s), &name) == FREEXL_OK && name)
            sheet.Name = QString::fromUtf8(name);
        // A sheet must be made active before its dimensions and cells can be read.
        if (xl->freexl_select_active_worksheet(raw, static_cast<unsigned short>(s)) != FREEXL_OK) {
            message = kDamaged;
            return false;
        }
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (xl->freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK) {
            message = kDamaged;
            return false;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // A cell that cannot be read is skipped rather than failing the sheet.
                if (xl->freexl_get_cell_value(raw, r, c, &v) != FREEXL_OK)
                    continue;
                QString text;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = numberText(v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // The library delivers date and time cells already as text, so they are taken as
                // is.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = QString::fromUtf8(v.value.text_value);
                    break;
                // Other cell types give empty text, which setCell ignores.
                default:
                    break;
                }
                setCell(sheet.Rows, int(r), int(c), text);
            }
        }
        trimRows(sheet.Rows);
        sheets.append(std::move(sheet));
    }
    if (sheets.isEmpty()) {
        message = kNotASheet;
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CSV

bool DecodeCsvText(const QByteArray &bytes, QString &text)
{
    // A UTF-8 byte order mark is dropped, and the rest is decoded without an error check.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
        return true;
    }
    // The byte order mark picks little- or big-endian UTF-16. Decoding errors make the text
    // unusable.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = utf16(bytes.mid(2));
        return !utf16.hasError();
    }
    // Text with NUL bytes is no CSV file: a picture, a program, a document.
    if (bytes.contains('\0'))
        return false;
    // Strict UTF-8 is tried first. Bytes that fail it are tried as GB18030, and false is returned
    // if that codec is unavailable or also fails.
    QStringDecoder utf8(QStringConverter::Utf8);
    text = utf8(bytes);
    if (!utf8.hasError())
        return true;
    QStringDecoder gb("GB18030");
    if (!gb.isValid())
        return false;
    text = gb(bytes);
    return !gb.hasError();
}

// Quoted fields may hold separators, doubled quotes and line breaks. A line break outside quotes
// ends a row.
QVector<QStringList> ParseCsv(const QString &text)
{
    // The separator the first line uses most, outside quotes.
    QChar separator = u',';
    {
        int comma = 0, tab = 0, semicolon = 0;
        bool quoted = false;
        for (const QChar c : text) {
            if (c == u'"')
                quoted = !quoted;
            else if (!quoted && (c == u'\n' || c == u'\r'))
                break;
            else if (!quoted)
                comma += c == u',', tab += c == u'\t', semicolon += c == u';';
        }
        // Ties favour the comma. "a;b;c" picks ';', while "a,b;c" stays with ','. A tab beats a
        // semicolon on equal counts but never beats the comma.
        if (tab > comma && tab >= semicolon)
            separator = u'\t';
        else if (semicolon > comma)
            separator = u';';
    }
    QVector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool rowHasContent = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // A doubled quote inside a quoted field is one literal quote. A single quote ends
                // the quoting.
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens quoting only at the start of a field. 'a"b' stays as written. After
        // '"ab"', any further characters are appended to the same field.
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            rowHasContent = true;
        } else if (c == separator) {
            row.append(field);
            field.clear();
            rowHasContent = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            row.append(field);
            field.clear();
            // A line holding nothing becomes an empty row, so blank lines keep their place.
            // Trailing ones are removed by trimRows.
            rows.append(rowHasContent || !row.constFirst().isEmpty() ? row : QStringList());
            row.clear();
            rowHasContent = false;
        } else {
            field += c;
        }
    }
    // This keeps a final line that has no line break after it.
    if (!field.isEmpty() || !row.isEmpty() || rowHasContent) {
        row.append(field);
        rows.append(row);
    }
    trimRows(rows);
    return rows;
}

bool ReadSheets(const QString &fileName, QVector<TSheet> &sheets, QString &message)
{
    sheets.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("无法打开文件：") + fileName;
        return false;
    }
    // Eight bytes are enough to tell the zip signature from the compound-file signature.
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04")) {
        file.close();
        return readXlsx(fileName, sheets, message);
    }
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        file.close();
        return readXls(fileName, sheets, message);
    }
    // Anything else is read whole from the start and treated as CSV text.
    file.seek(0);
    const QByteArray bytes = file.readAll();
    QString text;
    if (!DecodeCsvText(bytes, text)) {
        message = kNotASheet;
        return false;
    }
    TSheet sheet;
    // A CSV file gives one sheet named after the file: "a.b.csv" gives "a.b".
    sheet.Name = QFileInfo(fileName).completeBaseName();
    sheet.Rows = ParseCsv(text);
    sheets.append(std::move(sheet));
    return true;
}
