#pragma once

// What the fuzz targets share: a scratch file per process for readers that take a file name, and
// a check that stops the run with the input saved when a property of the code does not hold.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

inline QString fuzzScratchFile(const char *name)
{
    return QDir::tempPath()
        + QStringLiteral("/shd-fuzz-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(name));
}

inline void writeScratch(const QString &fileName, const uint8_t *data, size_t size)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(fileName));
        std::abort();
    }
    f.write(reinterpret_cast<const char *>(data), qint64(size));
}
