/*
 * Stages files so that an export replaces its targets only once everything was written. add
 * creates an empty temporary file beside each target and remembers the pair, the caller writes
 * into the temporary path, and commit renames each over its target in the order added. Entries
 * still held when the object is destroyed, after a failure or when commit was never called, have
 * their temporary files deleted.
 */
#include "reportengine/ExportFiles.h"

#include "common/UserFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace rpt {

StagedFiles::~StagedFiles()
{
    for (const Entry &e : fEntries)
        QFile::remove(e.temp);
}

bool StagedFiles::add(const QString &target, QString *tempPath, QString *reason)
{
    const QFileInfo info(target);
    if (!info.absoluteDir().exists()) {
        if (reason)
            *reason = QStringLiteral("文件夹不存在：%1").arg(info.absolutePath());
        return false;
    }
    // The temporary file lives in the target's own folder so the final rename stays within one
    // file system; the XXXXXX part makes the hidden name unique.
    QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    // The file must outlive this QTemporaryFile object; from here on fEntries owns it.
    temp.setAutoRemove(false);
    if (!temp.open()) {
        if (reason)
            *reason = QStringLiteral("无法在文件夹中写入文件：%1（%2）").arg(info.absolutePath(), temp.errorString());
        return false;
    }
    // Closed so the caller can reopen it by path.
    temp.close();
    fEntries.append({info.absoluteFilePath(), temp.fileName()});
    if (tempPath)
        *tempPath = temp.fileName();
    return true;
}

bool StagedFiles::commit(QString *reason)
{
    while (!fEntries.isEmpty()) {
        // takeFirst drops the entry before renaming, so a renamed file is not touched by the
        // destructor; entries after a failed one stay and are removed there.
        const Entry e = fEntries.takeFirst();
        // Keep the permissions a user's own file would get, not the temporary file's 0600.
        SetUserFileMode(e.temp);
        std::error_code ec;
        // rename replaces an existing target; UTF-16 paths keep non-ASCII names intact.
        std::filesystem::rename(std::filesystem::path(e.temp.toStdU16String()),
                                std::filesystem::path(e.target.toStdU16String()), ec);
        if (ec) {
            QFile::remove(e.temp);
            if (reason)
                *reason = QStringLiteral("文件无法保存：%1（%2）").arg(e.target, QString::fromLocal8Bit(ec.message()));
            return false;
        }
    }
    return true;
}

bool writeFileSafely(const QString &fileName, const QByteArray &data, QString *reason)
{
    StagedFiles files;
    QString temp;
    if (!files.add(fileName, &temp, reason))
        return false;
    QFile f(temp);
    // A short write or a failed flush counts as failure, and the destructor then removes the
    // temporary file.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.flush()) {
        if (reason)
            *reason = QStringLiteral("文件写入失败：%1（%2）").arg(fileName, f.errorString());
        return false;
    }
    f.close();
    return files.commit(reason);
}

} // namespace rpt
