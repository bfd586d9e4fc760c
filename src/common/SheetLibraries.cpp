/*
 * Each accessor asks LibraryFunctions for one spreadsheet library's function table by its
 * SHD_SONAME_ name, passing reason through for a failure.
 */
#include "common/SheetLibraries.h"

const XlsxWriterFunctions *XlsxWriterLibrary(QString *reason)
{
    return LibraryFunctions<XlsxWriterFunctions>(SHD_SONAME_XLSXWRITER, reason);
}

const ZipFunctions *ZipLibrary(QString *reason)
{
    return LibraryFunctions<ZipFunctions>(SHD_SONAME_ZIP, reason);
}

const FreeXlFunctions *FreeXlLibrary(QString *reason)
{
    return LibraryFunctions<FreeXlFunctions>(SHD_SONAME_FREEXL, reason);
}
