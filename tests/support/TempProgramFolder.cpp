#include "TempProgramFolder.h"

#include "common/Common.h"

#include <QDir>

QString TempProgramFolder::builtProgramFolder()
{
    return QStringLiteral(SHD_PROGRAM_DIR);
}

TempProgramFolder::TempProgramFolder()
{
    if (!fDir.isValid())
        return;
    const QDir built(builtProgramFolder());
    // The executable itself is not needed by the tests; everything else is.
    for (const QString &name : built.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!CopyDir(built.filePath(name), fDir.filePath(name)))
            return;
        QDir().mkpath(fDir.filePath(name));
    }
    fValid = true;
}
