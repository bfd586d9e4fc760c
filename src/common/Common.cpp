/*
 * Shared helpers. Message boxes and the input dialog go through the current UI host. ShowError
 * shows its box and then calls WriteErrLog, which reads the old log, trims it, prepends the new
 * entry and replaces the file in one step through WriteFileWhole. Each INI reader and writer opens
 * a fresh IniFile, and each writer saves at once. The rest are text, amount, hash and folder
 * routines that share no state with one another.
 */
#include "common/Common.h"

#include "common/Clock.h"
#include "common/IniFile.h"
#include "common/UiHost.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <exception>

#include <iconv.h>

void ShowTiShi(const QString &text)
{
    CurrentUiHost().tiShi(text);
}

bool ShowQueRen(const QString &text)
{
    return CurrentUiHost().queRen(text);
}

bool ShowError(const QString &message, const QString &detail, const QString &logFile, qint64 errorNumber,
               QString *reason)
{
    // Only the message and the number go into the box. The detail goes only to the log.
    CurrentUiHost().error(message + QStringLiteral("错误号为：") + QString::number(errorNumber));
    return WriteErrLog(detail, logFile, errorNumber, reason);
}

bool CatchErrors(const std::function<void()> &work, QString *error)
{
    QString what;
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        // The exception text is taken as locally encoded bytes.
        what = QString::fromLocal8Bit(e.what());
    } catch (...) {
        what = QStringLiteral("unknown error");
    }
    if (error)
        *error = what;
    return false;
}

bool WriteErrLog(const QString &detail, const QString &logFile, qint64 errorNumber, QString *reason)
{
    QStringList lines;
    QFile in(logFile);
    // A missing log starts empty. A log that exists but cannot be read fails with its reason, and
    // nothing is written.
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly)) {
            if (reason)
                *reason = in.errorString();
            return false;
        }
        QString text = QString::fromUtf8(in.readAll());
        in.close();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines = text.split(u'\n');
        // The final newline would otherwise leave an empty last line that counts toward the limit.
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
    }
    // Up to 100 old lines are kept and the two new lines go on top, so the file holds at most 102
    // lines, newest first.
    while (lines.size() > 100)
        lines.removeLast();
    lines.prepend(QStringLiteral("    错误内容：") + detail);
    lines.prepend(DisplayDateTimeText(Clock::Now()) + QStringLiteral(" 错误号：") + QString::number(errorNumber));

    // Lines are joined with CRLF, and the file ends with a CRLF.
    return WriteFileWhole(logFile, (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8(), reason);
}

bool WriteFileWhole(const QString &fileName, const QByteArray &bytes, QString *reason)
{
    QSaveFile f(fileName);
    const auto fail = [&](const QString &why) {
        if (reason)
            *reason = why;
        // cancelWriting discards the temporary file, so the existing file stays untouched on every
        // failure path.
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    // A write cut short by a full disk shows only here: commit() alone would put the cut-off file
    // in place of the old one and report success.
    if (f.write(bytes) != bytes.size() || !f.flush() || f.size() != bytes.size())
        return fail(f.error() == QFileDevice::NoError ? QStringLiteral("文件没有写完整，磁盘可能已满") : f.errorString());
    // Only commit puts the new content in place of the old file.
    if (!f.commit()) {
        if (reason)
            *reason = f.errorString();
        return false;
    }
    return true;
}

bool InputDlg(const QString &prompt, QString &value, QChar passwordChar, int maxLength)
{
    return CurrentUiHost().input(prompt, value, passwordChar, maxLength);
}

QString ReadIniStr(const QString &key, const QString &section, const QString &file, const QString &def)
{
    return IniFile(file).value(section, key, def);
}

int ReadIniInt(const QString &key, const QString &section, const QString &file, int def)
{
    // A missing key reads as an empty string. That fails every parse and falls through to def.
    const QString s = IniFile(file).value(section, key);
    bool ok = false;
    int v = s.toInt(&ok);
    // "$1F" and "0x1F" (any case) are read as hex and give 31. Text that is not decimal or hex
    // gives def.
    if (!ok && (s.startsWith(u'$') || s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)))
        v = s.mid(s.startsWith(u'$') ? 1 : 2).toInt(&ok, 16);
    return ok ? v : def;
}

bool ReadIniBool(const QString &key, const QString &section, const QString &file, bool def)
{
    // Any nonzero number reads as true. The default goes in as 1 or 0, so a missing or unreadable
    // key returns def.
    return ReadIniInt(key, section, file, def ? 1 : 0) != 0;
}

void ReadIniStrArr(const QString &key, const QString &section, const QString &file, TStrArr_yq &arr,
                   const TStrArr_yq &def)
{
    const QString defText = def.join(u',');
    const QString s = ReadIniStr(key, section, file, defText).trimmed();
    // When the stored text equals the default joined with commas (which includes a missing key),
    // the default list is copied as it is. Otherwise the trimmed text is split on commas.
    if (s != defText)
        SplitStr(s, QStringLiteral(","), arr);
    else
        arr = def;
}

bool WriteIniStr(const QString &key, const QString &section, const QString &value, const QString &file)
{
    IniFile ini(file);
    ini.setValue(section, key, value);
    return ini.save();
}

bool WriteIniInt(const QString &key, const QString &section, int value, const QString &file)
{
    return WriteIniStr(key, section, QString::number(value), file);
}

bool WriteIniBool(const QString &key, const QString &section, bool value, const QString &file)
{
    return WriteIniStr(key, section, value ? QStringLiteral("1") : QStringLiteral("0"), file);
}

QString QuotedStr(const QString &text)
{
    QString s = text;
    // The database reads a statement up to its first NUL: one inside a value would cut the
    // statement off there. No text column can hold one anyway.
    s.remove(QChar(0));
    // A value such as O'Brien becomes 'O''Brien'.
    s.replace(u'\'', QLatin1String("''"));
    return u'\'' + s + u'\'';
}

QString LikeLiteral(const QString &before, const QString &text, const QString &after)
{
    // Text without wildcards is quoted plainly. Only text, not before or after, is escaped, so the
    // caller's own % in before and after stay wildcards.
    if (!text.contains(u'%') && !text.contains(u'_'))
        return QuotedStr(before + text + after);
    QString escaped = text;
    // The backslash is doubled first so that it stays literal once it becomes the escape
    // character. For before "%", text "50%" and after "%", the result is '%50\%%' escape '\'.
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'%', QLatin1String("\\%")).replace(u'_', QLatin1String("\\_"));
    return QuotedStr(before + escaped + after) + QStringLiteral(" escape '\\'");
}

void SplitStr(const QString &text, const QString &delimiter, TStrArr_yq &arr)
{
    arr.clear();
    // Empty text gives an empty list. An empty or absent delimiter gives the whole text as one
    // element.
    if (text.isEmpty())
        return;
    if (delimiter.isEmpty() || !text.contains(delimiter)) {
        arr.append(text);
        return;
    }
    // Cut one element off the front at a time until nothing is left, so a trailing delimiter
    // adds no empty last element.
    QString rest = text;
    while (!rest.isEmpty()) {
        const int at = rest.indexOf(delimiter);
        if (at < 0) {
            arr.append(rest);
            break;
        }
        arr.append(rest.left(at));
        // "a,,b," gives a, an empty element, and b. A leading delimiter gives an empty first
        // element.
        rest.remove(0, at + delimiter.size());
    }
}

TStrArr_yq SplitStr(const QString &text, const QString &delimiter)
{
    TStrArr_yq arr;
    SplitStr(text, delimiter, arr);
    return arr;
}

QString RepeatStr(const QString &text, int count)
{
    // A count of zero or less gives an empty string.
    return count > 0 ? text.repeated(count) : QString();
}

QString FormatXiaoSu(int decimals, Decimal value)
{
    // Negative decimals are treated as zero.
    return value.toString(decimals < 0 ? 0 : decimals);
}

QString ShuZiDaXie(int n)
{
    static const char16_t *digits[] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};
    // Only the last digit of the magnitude is used, so 23 and -23 both give 叁.
    n = n < 0 ? -n : n;
    return QString::fromUtf16(digits[n % 10]);
}

QString JinEDaXie(Decimal amount)
{
    const bool negative = amount.isNegative();
    // Whole fen, rounded half away from zero like every amount the program prints.
    const quint64 fen = (quint64(amount.abs().raw()) + 50) / 100;
    if (fen == 0)
        return QStringLiteral("零元整");

    const QString s = QString::number(fen);
    const quint64 yuan = fen / 100;
    const int len = int(s.size());
    // Position p counts digits from the right of the fen value: 0 fen, 1 jiao, 2 ones of yuan, 3
    // tens, 4 hundreds, 5 thousands, 6 wan, 10 yi. Positions past the end read as 0.
    auto digitAt = [&](int p) { return p < len ? s[len - 1 - p].unicode() - '0' : 0; };
    // True when every yuan digit below 10^exponent is zero. The lowest nonzero yuan digit then
    // carries 元, so 元 is written once even when the ones digit is zero.
    auto yuanDivisibleBy = [&](int exponent) {
        quint64 m = 1;
        for (int i = 0; i < exponent; ++i)
            m *= 10;
        return yuan % m == 0;
    };
    const QString yuanUnit = QStringLiteral("元");

    QString r;
    // Starting as true when the fen digit is zero means a trailing zero writes no 零, and each run
    // of zeros collapses to a single 零.
    bool zeroWritten = digitAt(0) == 0;
    // Worked case: fen 10050 writes 伍角, then 零 for the zero ones digit. The 1 at position 4 adds 元
    // because 100 % 100 == 0, then 佰, then 壹, and 整 follows, giving 壹佰元零伍角整.
    for (int p = 0; p < len; ++p) {
        const int d = digitAt(p);
        if (d != 0) {
            switch (p) {
            case 0: r.prepend(QStringLiteral("分")); break;
            case 1: r.prepend(QStringLiteral("角")); break;
            case 2: r.prepend(yuanUnit); break;
            case 3: case 4: case 5: case 6: case 10: {
                if (yuanDivisibleBy(p - 2))
                    r.prepend(yuanUnit);
                const char16_t *unit = p == 3 ? u"拾" : p == 4 ? u"佰" : p == 5 ? u"仟" : p == 6 ? u"万" : u"亿";
                r.prepend(QString::fromUtf16(unit));
                break;
            }
            case 7:
                // A nonzero wan digit has already written 万, so only 拾 is added. Otherwise this
                // digit writes 拾万 itself.
                if (digitAt(6) != 0) {
                    r.prepend(QStringLiteral("拾"));
                } else {
                    if (yuanDivisibleBy(5))
                        r.prepend(yuanUnit);
                    r.prepend(QStringLiteral("拾万"));
                }
                break;
            case 8: case 9: {
                if (yuanDivisibleBy(p - 2))
                    r.prepend(yuanUnit);
                // 万 is written here only when no lower digit of the wan group wrote it.
                bool noWan = digitAt(6) == 0 && digitAt(7) == 0 && (p == 8 || digitAt(8) == 0);
                if (noWan)
                    r.prepend(QStringLiteral("万"));
                r.prepend(p == 8 ? QStringLiteral("佰") : QStringLiteral("仟"));
                break;
            }
            case 11:
                if (digitAt(10) != 0) {
                    r.prepend(QStringLiteral("拾"));
                } else {
                    if (yuanDivisibleBy(9))
                        r.prepend(yuanUnit);
                    r.prepend(QStringLiteral("拾亿"));
                }
                break;
            case 12: case 13: {
                if (yuanDivisibleBy(p - 2))
                    r.prepend(yuanUnit);
                // The same rule applies to the yi group: 亿 is added only if positions 10 to 12
                // below this digit left it unwritten.
                const bool noYi = digitAt(10) == 0 && digitAt(11) == 0 && (p == 12 || digitAt(12) == 0);
                if (noYi)
                    r.prepend(QStringLiteral("亿"));
                r.prepend(p == 12 ? QStringLiteral("佰") : QStringLiteral("仟"));
                break;
            }
            case 14: case 15: case 16: {
                // Ten thousand and more 亿 are counted in 万 before the one 亿 (壹万零伍亿).
                const bool lowestOfWan = p == 14 || (digitAt(14) == 0 && (p == 15 || digitAt(15) == 0));
                if (lowestOfWan) {
                    if (yuanDivisibleBy(p - 2))
                        r.prepend(yuanUnit);
                    if (digitAt(10) == 0 && digitAt(11) == 0 && digitAt(12) == 0 && digitAt(13) == 0)
                        r.prepend(QStringLiteral("亿"));
                    r.prepend(QStringLiteral("万"));
                }
                if (p == 15)
                    r.prepend(QStringLiteral("拾"));
                else if (p == 16)
                    r.prepend(QStringLiteral("佰"));
                break;
            }
            default:
                break;
            }
        }
        if (d == 0) {
            if (!zeroWritten)
                r.prepend(QStringLiteral("零"));
            zeroWritten = true;
        } else {
            r.prepend(ShuZiDaXie(d));
            zeroWritten = false;
        }
    }
    // 整 is appended in every case, including amounts with jiao or fen.
    r += QStringLiteral("整");
    if (negative)
        r.prepend(QStringLiteral("负"));
    return r;
}

namespace {

// The text as GBK bytes; a character GBK lacks becomes '?', as the Windows conversion does.
QByteArray toGbk(const QString &text)
{
    QByteArray out;
    iconv_t cd = iconv_open("GBK", "UTF-8");
    // Without a GBK converter the text falls back to Latin-1 bytes.
    if (cd == iconv_t(-1))
        return text.toLatin1();
    // Converting one code point at a time lets a character GBK lacks turn into one '?' while the
    // rest still converts. GBK needs at most two bytes per character, so buf has room.
    for (const uint cp : text.toUcs4()) {
        QByteArray in = QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1).toUtf8();
        char buf[8];
        char *inPtr = in.data();
        size_t inLeft = size_t(in.size());
        char *outPtr = buf;
        size_t outLeft = sizeof buf;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            out += '?';
            // Resets the converter's shift state after a failure before the next character.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {
            out.append(buf, int(outPtr - buf));
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

QString Md5Text(const QString &text)
{
    // The digest is taken over GBK bytes, so it differs from one over the UTF-8 form of the same
    // text.
    return QString::fromLatin1(QCryptographicHash::hash(toGbk(text), QCryptographicHash::Md5).toHex());
}

bool CopyDir(const QString &source, const QString &destination, QString *reason)
{
    auto fail = [&](const char16_t *text) {
        if (reason)
            *reason = QString::fromUtf16(text);
        return false;
    };
    const QDir src(source);
    const QFileInfoList entries =
        src.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // An empty, missing or unreadable source returns true without creating the destination.
    if (entries.isEmpty())
        return true;
    if (!QDir().mkpath(destination))
        return fail(u"创建目录失败！");
    const QDir dst(destination);
    for (const QFileInfo &e : entries) {
        const QString target = dst.filePath(e.fileName());
        // Symbolic links to folders are not descended into; they go through the file branch.
        if (e.isDir() && !e.isSymLink()) {
            if (!QDir().mkpath(target))
                return fail(u"创建目录失败！");
            if (!CopyDir(e.filePath(), target, reason))
                return false;
        } else {
            // QFile::copy does not overwrite an existing file, so the old target is removed first.
            if (QFileInfo::exists(target) && !QFile::remove(target))
                return fail(u"复制文件失败！");
            if (!QFile::copy(e.filePath(), target))
                return fail(u"复制文件失败！");
            // A copy is its owner's to change, even of a read-only original (an installed template).
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        }
    }
    return true;
}

bool DeleteDir(const QString &path, QString *reason)
{
    // removeRecursively also returns true when the path does not exist.
    if (QDir(path).removeRecursively())
        return true;
    if (reason)
        *reason = QStringLiteral("文件夹删除失败！");
    return false;
}

void ListSubDirs(const QString &path, QStringList &list)
{
    QString p = path;
    // Trailing separators are stripped, but a root "/" is kept. Names are appended as full paths
    // after whatever list already holds.
    while (p.size() > 1 && (p.endsWith(u'\\') || p.endsWith(u'/')))
        p.chop(1);
    const QDir dir(p);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name))
        list.append(dir.filePath(name));
}
