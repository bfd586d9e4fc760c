#pragma once

#include <QString>
#include <QStringList>

// An INI file read and written with the usual Windows rules: section and key names compare without
// regard to case, the first matching section and key win, blanks around names and values are
// dropped, lines that are neither a section, a key nor a comment are skipped. A missing file reads
// as empty; a file in UTF-16 (with its byte order mark) reads too, and is saved as UTF-8 (where a
// lone surrogate of a damaged UTF-16 file becomes U+FFFD). Saving writes UTF-8 with CR LF
// line ends through a temporary file and a rename, so an interrupted write or a full disk leaves
// the old file as it was; the lines it does not change are kept as read, byte for byte, even
// where they are not UTF-8.
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString &fileName() const { return fFileName; }

    bool hasValue(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &def = {}) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    void eraseSection(const QString &section);

    // Writes the file; on failure returns false with the reason.
    bool save(QString *reason = nullptr) const;

private:
    int findSection(const QString &section) const;                  // line index or -1
    int findKey(int sectionLine, const QString &key) const;         // line index or -1
    int sectionEnd(int sectionLine) const;                          // first line after the section

    QString fFileName;
    QStringList fLines;
};
