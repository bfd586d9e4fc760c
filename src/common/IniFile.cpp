#include "common/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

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
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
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
    QSaveFile f(fFileName);
    if (!f.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = f.errorString();
        return false;
    }
    QByteArray bytes;
    for (const QString &l : fLines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    f.write(bytes);
    if (!f.commit()) {
        if (reason)
            *reason = f.errorString();
        return false;
    }
    return true;
}
