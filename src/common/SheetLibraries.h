#pragma once

// The spreadsheet libraries, opened when a sheet is first written or read: with the libraries
// they need (a cryptography library among them) they cost every start 2 MiB and their loading.

#include "common/OnDemandLibrary.h"

#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>

#define SHD_XLSXWRITER_FUNCTIONS(F)                                                                            \
    F(workbook_new) F(workbook_add_worksheet) F(workbook_add_format) F(workbook_close) F(lxw_strerror)        \
    F(worksheet_write_string) F(worksheet_write_number) F(worksheet_write_datetime) F(worksheet_write_boolean) \
    F(worksheet_set_column) F(worksheet_set_row) F(worksheet_merge_range) F(worksheet_set_h_pagebreaks)        \
    F(format_set_bold) F(format_set_italic) F(format_set_underline) F(format_set_num_format)                   \
    F(format_set_font_name) F(format_set_font_size) F(format_set_font_color) F(format_set_align)               \
    F(format_set_text_wrap) F(format_set_left) F(format_set_top) F(format_set_right) F(format_set_bottom)      \
    F(format_set_pattern) F(format_set_bg_color)
SHD_LIBRARY_FUNCTIONS(XlsxWriterFunctions, SHD_XLSXWRITER_FUNCTIONS)

#define SHD_ZIP_FUNCTIONS(F)                                                                                   \
    F(zip_open) F(zip_discard) F(zip_stat_init) F(zip_stat) F(zip_fopen) F(zip_fread) F(zip_fclose)
SHD_LIBRARY_FUNCTIONS(ZipFunctions, SHD_ZIP_FUNCTIONS)

#define SHD_FREEXL_FUNCTIONS(F)                                                                                \
    F(freexl_open) F(freexl_close) F(freexl_get_info) F(freexl_get_worksheet_name)                            \
    F(freexl_select_active_worksheet) F(freexl_worksheet_dimensions) F(freexl_get_cell_value)
SHD_LIBRARY_FUNCTIONS(FreeXlFunctions, SHD_FREEXL_FUNCTIONS)

// Each null, with the reason, when its library cannot be loaded.
const XlsxWriterFunctions *XlsxWriterLibrary(QString *reason);
const ZipFunctions *ZipLibrary(QString *reason);
const FreeXlFunctions *FreeXlLibrary(QString *reason);
