#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace rpt {

// Files an export writes: each first as a temporary file beside its target, all renamed over
// their targets by commit(). Whatever was not committed is removed when this goes away.
class StagedFiles
{
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;
    ~StagedFiles();

    // Creates the temporary file for target; false with the reason when its folder cannot be
    // written.
    bool add(const QString &target, QString *tempPath, QString *reason);
    bool commit(QString *reason);

private:
    struct Entry
    {
        QString target, temp;
    };
    QVector<Entry> fEntries;
};

// Writes the bytes to the file through a temporary file.
bool writeFileSafely(const QString &fileName, const QByteArray &data, QString *reason);

} // namespace rpt
