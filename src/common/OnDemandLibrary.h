#pragma once

#include <QString>

// A C library opened at the first call of one of its functions instead of linked: a linked library
// is loaded and relocated, with every library it needs in turn, at each start of the program,
// whether or not the user ever exports a sheet or prints a barcode.
//
// A library's functions are listed once, and a struct of pointers is made from the list:
//
//   #define ZIP_FUNCTIONS(F) F(zip_open) F(zip_discard)
//   SHD_LIBRARY_FUNCTIONS(ZipFunctions, ZIP_FUNCTIONS)
//   const ZipFunctions *zip = LibraryFunctions<ZipFunctions>(SHD_SONAME_ZIP, &reason);
//
// The soname comes from the build (the name the linker would have recorded for the library found).

// Opens the library by its soname; null, with the reason, when that fails.
void *OpenLibrary(const char *soname, QString *reason);
// A function of an opened library; null, with the reason, when it has none of that name.
void *LibrarySymbol(void *library, const char *soname, const char *name, QString *reason);

#define SHD_LIBRARY_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
#define SHD_LIBRARY_FUNCTION_RESOLVE(name)                                                                     \
    if (!(name = reinterpret_cast<decltype(name)>(LibrarySymbol(library, soname, #name, reason))))             \
        return false;
#define SHD_LIBRARY_FUNCTIONS(Struct, LIST)                                                                    \
    struct Struct                                                                                              \
    {                                                                                                          \
        LIST(SHD_LIBRARY_FUNCTION_POINTER)                                                                     \
        bool Resolve(void *library, const char *soname, QString *reason)                                       \
        {                                                                                                      \
            LIST(SHD_LIBRARY_FUNCTION_RESOLVE)                                                                 \
            return true;                                                                                       \
        }                                                                                                      \
    };

// The functions of the library, opened at the first call (from any thread); null, with the
// reason, when the library or one of its functions cannot be found (every call gives the reason).
template <class Functions>
const Functions *LibraryFunctions(const char *soname, QString *reason)
{
    struct Loaded
    {
        Functions functions;
        bool ok = false;
        QString why;
    };
    static const Loaded loaded = [soname] {
        Loaded l;
        if (void *library = OpenLibrary(soname, &l.why))
            l.ok = l.functions.Resolve(library, soname, &l.why);
        return l;
    }();
    if (!loaded.ok && reason)
        *reason = loaded.why;
    return loaded.ok ? &loaded.functions : nullptr;
}
