#include "TempProgramFolder.h"

#include "common/Common.h"

#include <QDir>
#include <QFile>

QString TempProgramFolder::builtProgramFolder()
{
    return QStringLiteral(SHD_PROGRAM_DIR);
}

TempProgramFolder::TempProgramFolder()
{
    if (!fDir.isValid())
        return;
    const QDir built(builtProgramFolder());
    // The executable itself is not needed by the tests; everything else is, as a fresh build lays
    // it out: the built folder's own settings and sets of books (a developer's run of the program,
    // the demo set) must not reach a test, so the list of sets comes from the shipped empty one.
    for (const QString &name : built.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir().mkpath(fDir.filePath(name));
        if (name == QLatin1String("set"))
            continue;
        if (name == QLatin1String("data")) {
            if (!QFile::copy(built.filePath(QStringLiteral("deflb/main.mdb")), fDir.filePath(QStringLiteral("data/main.mdb"))))
                return;
            continue;
        }
        if (!CopyDir(built.filePath(name), fDir.filePath(name)))
            return;
    }
    fValid = true;
}
