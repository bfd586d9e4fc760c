#include "common/IniFile.h"

#include "common/Common.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Bytes that are not UTF-8 (a file saved in another code page, a damaged one) each become a
// character of their own, U+DC80 to U+DCFF, which writes back as the same byte: a line nobody
// changes is written back exactly as it was read.
constexpr char16_t kRawByteBase = 0xDC00;

QString decodeUtf8KeepingBytes(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = b[i];
        int length = 0;
        char32_t cp = 0, least = 0;
        if (c < 0x80) {
            out += QChar(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2, cp = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, cp = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, cp = c & 0x07, least = 0x10000;
        }
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            valid = (b[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        valid = valid && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!valid) {
            out += QChar(char16_t(kRawByteBase + c));
            ++i;
            continue;
        }
        // Appended as code units: QString::fromUcs4 would take a U+FEFF for a byte order mark
        // and drop it.
        if (QChar::requiresSurrogates(cp)) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(char16_t(cp));
        }
        i += length;
    }
    return out;
}

QByteArray encodeUtf8KeepingBytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    QString run; // ordinary text, converted in one go
    const auto flush = [&] {
        out += run.toUtf8();
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool afterHigh = i > 0 && QChar::isHighSurrogate(text[i - 1].unicode());
        if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF && !afterHigh) {
            flush();
            out += char(c - kRawByteBase);
        } else {
            run += QChar(c);
        }
    }
    flush();
    return out;
}

// The file's text: UTF-16 when it starts with that byte order mark (a file saved as "Unicode"
// by Notepad), otherwise UTF-8 with or without its mark.
QString decodeFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return utf16(bytes.mid(2));
    }
    return decodeUtf8KeepingBytes(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

bool isSectionLine(const QString &trimmed)
{
    return trimmed.startsWith(u'[') && trimmed.contains(u']');
}

QString sectionName(const QString &trimmed)
{
    return trimmed.mid(1, trimmed.indexOf(u']') - 1).trimmed();
}

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// The key of a "key=value" line, or a null string when the line holds none.
QString keyOf(const QString &trimmed)
{
    if (trimmed.isEmpty() || isComment(trimmed) || isSectionLine(trimmed))
        return {};
    const int eq = trimmed.indexOf(u'=');
    if (eq <= 0)
        return {};
    const QString k = trimmed.left(eq).trimmed();
    return k.isEmpty() ? QString() : k;
}

QString valueOf(const QString &line)
{
    QString v = line.mid(line.indexOf(u'=') + 1).trimmed();
    // A value written in matching quotes reads without them.
    if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\'')))
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniFile::IniFile(QString fileName) : fFileName(std::move(fileName))
{
    QFile f(fFileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString text = decodeFile(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    fLines = text.split(u'\n');
    if (!fLines.isEmpty() && fLines.back().isEmpty())
        fLines.removeLast();
}

int IniFile::findSection(const QString &section) const
{
    const QString want = section.trimmed();
    for (int i = 0; i < fLines.size(); ++i) {
        const QString t = fLines[i].trimmed();
        if (isSectionLine(t) && sectionName(t).compare(want, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < fLines.size() && !isSectionLine(fLines[i].trimmed()))
        ++i;
    return i;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    const QString want = key.trimmed();
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        const QString k = keyOf(fLines[i].trimmed());
        if (!k.isNull() && k.compare(want, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::hasValue(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    const int s = findSection(section);
    if (s < 0)
        return def;
    const int k = findKey(s, key);
    return k < 0 ? def : valueOf(fLines[k]);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // Line breaks would split the entry; the value is stored on one line.
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString line = key.trimmed() + u'=' + v;
    int s = findSection(section);
    if (s < 0) {
        if (!fLines.isEmpty() && !fLines.back().trimmed().isEmpty())
            fLines.append(QString());
        fLines.append(u'[' + section.trimmed() + u']');
        fLines.append(line);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        // The stored spelling of the key stays.
        fLines[k] = keyOf(fLines[k].trimmed()) + u'=' + v;
        return;
    }
    // After the section's last non-blank line.
    int end = sectionEnd(s);
    while (end - 1 > s && fLines[end - 1].trimmed().isEmpty())
        --end;
    fLines.insert(end, line);
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const QString &l : fLines) {
        const QString t = l.trimmed();
        if (isSectionLine(t))
            out.append(sectionName(t));
    }
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        const QString k = keyOf(fLines[i].trimmed());
        if (!k.isNull())
            out.append(k);
    }
    return out;
}

void IniFile::eraseSection(const QString &section)
{
    int s;
    while ((s = findSection(section)) >= 0)
        fLines.erase(fLines.begin() + s, fLines.begin() + sectionEnd(s));
}

bool IniFile::save(QString *reason) const
{
    QByteArray bytes;
    for (const QString &l : fLines) {
        bytes += encodeUtf8KeepingBytes(l);
        bytes += "\r\n";
    }
    // Text whose first bytes read as a byte order mark (kept bytes of a damaged file) would come
    // back as UTF-16 or lose its first character: the UTF-8 mark in front keeps it UTF-8.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xEF\xBB\xBF"))
        bytes.prepend("\xEF\xBB\xBF");
    return WriteFileWhole(fFileName, bytes, reason);
}
