/*
 * Thin wrappers over dlopen and dlsym that return null on failure and, when a reason is asked for,
 * fill it with a message naming the library and the function.
 */
#include "common/OnDemandLibrary.h"

#include <dlfcn.h>

void *OpenLibrary(const char *soname, QString *reason)
{
    // Never closed: the functions stay valid for the rest of the process.
    void *library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library && reason)
        *reason = QStringLiteral("无法加载程序库 %1：%2")
                      .arg(QString::fromLatin1(soname), QString::fromLocal8Bit(dlerror()));
    return library;
}

void *LibrarySymbol(void *library, const char *soname, const char *name, QString *reason)
{
    // The library handle must come from a successful OpenLibrary call.
    void *symbol = dlsym(library, name);
    if (!symbol && reason)
        *reason =
            QStringLiteral("程序库 %1 缺少函数 %2").arg(QString::fromLatin1(soname), QString::fromLatin1(name));
    return symbol;
}
