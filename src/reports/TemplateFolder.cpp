/*
 * Finds and copies report templates by kind. Each kind has a folder under the account set's grd
 * folder, filled once from the program's defaults. Its .fr3 files are listed and matched by a
 * lower-cased name, so a name typed in any case still finds its file.
 */
#include "reports/TemplateFolder.h"

#include "common/Common.h"
#include "data/YqClasses.h"

#include <QDir>

namespace {

QString lowerAscii(const QString &s)
{
    QString out = s;
    // Only A to Z are folded, so other letters in a name must match exactly.
    for (QChar &c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

QStringList templateFiles(const QString &folder)
{
    QDir dir(folder);
    // Windows lists *.fr3 without regard to case, and so does this.
    return dir.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Unsorted);
}

} // namespace

QString TemplateKindFolder(const QString &kind)
{
    return QDir(ZtInfo.Path).filePath(QStringLiteral("grd/") + kind) + u'/';
}

void EnsureTemplateKindFolder(const QString &kind)
{
    const QString folder = TemplateKindFolder(kind);
    if (QDir(folder).exists())
        return;
    CopyDir(QDir(AppInfo.AppPath).filePath(QStringLiteral("defzt/grd/") + kind), folder);
}

QString TemplateNameOfFile(const QString &fileName)
{
    return lowerAscii(fileName).remove(QStringLiteral(".fr3"));
}

QStringList TemplateNames(const QString &kind)
{
    QStringList names;
    for (const QString &f : templateFiles(TemplateKindFolder(kind)))
        names.append(TemplateNameOfFile(f));
    return names;
}

QString TemplateFile(const QString &kind, const QString &name)
{
    const QString folder = TemplateKindFolder(kind);
    const QString wanted = lowerAscii(name);
    for (const QString &f : templateFiles(folder))
        if (TemplateNameOfFile(f) == wanted)
            return QDir(folder).filePath(f);
    // The fallback keeps the name as given, not lower-cased.
    return folder + name + QStringLiteral(".fr3");
}
