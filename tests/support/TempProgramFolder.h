#pragma once

#include <QString>
#include <QTemporaryDir>

// A copy of the built program folder in a temporary directory, removed afterwards. Tests that
// touch files or databases run against such a copy, never against the build itself.
class TempProgramFolder
{
public:
    TempProgramFolder();

    bool isValid() const { return fValid; }
    // The program folder, without a trailing separator.
    QString path() const { return fDir.path(); }
    QString filePath(const QString &relative) const { return fDir.filePath(relative); }

    // The program folder laid out by the build.
    static QString builtProgramFolder();

private:
    QTemporaryDir fDir;
    bool fValid = false;
};
