/*
 * Helpers for the files the user saves: the mode such a file gets, a text made into a usable file
 * name, and the save folder remembered in the settings file between a dialog's start and the save
 * that follows it.
 */
#include "common/UserFiles.h"

#include "common/Common.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

void SetUserFileMode(const QString &fileName)
{
#ifdef Q_OS_UNIX
    // umask can only be read by setting it; it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(fileName).constData(), 0666 & ~mask);
#else
    Q_UNUSED(fileName);
#endif
}

QString FileNameFromText(const QString &text)
{
    QString name = text.trimmed();
    for (QChar &c : name)
        if (c < u' ' || QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    return name;
}

namespace {
const QString SaveDialogSection = QStringLiteral("SaveDialog");
const QString SaveDialogFolderKey = QStringLiteral("Folder");
} // namespace

QString SaveDialogPath(const QString &fileName, const QString &iniFile)
{
    // A name that carries any folder part comes back unchanged; only a bare name or an empty one
    // gets the remembered folder.
    if (!fileName.isEmpty() && QFileInfo(fileName).fileName() != fileName)
        return fileName;
    QString folder = iniFile.isEmpty() ? QString() : ReadIniStr(SaveDialogFolderKey, SaveDialogSection, iniFile, {});
    // A remembered folder that no longer exists falls back to the home folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // An empty name yields the folder with a trailing "/", so the dialog opens inside it.
    return fileName.isEmpty() ? folder + u'/' : QDir(folder).filePath(fileName);
}

void RememberSaveFolder(const QString &savedFile, const QString &iniFile)
{
    // Nothing is remembered for a cancelled dialog or without a settings file.
    if (savedFile.isEmpty() || iniFile.isEmpty())
        return;
    WriteIniStr(SaveDialogFolderKey, SaveDialogSection, QFileInfo(savedFile).absolutePath(), iniFile);
}
