/*
 * Binds libzip and libfreexl entry points at run time into their function tables, each table built
 * once on first request. A table counts as loaded only when the library opened and every listed
 * symbol resolved; the && chain stops at the first miss, leaving the later pointers null. Zip()
 * and FreeXl() return the cached table, or throw a NotInstalled workbook error on every call while
 * it is unloaded.
 */
#include "messaging/workbook/WorkbookLibraries.h"

#include "library/Lib.LazyLibrary.h"

namespace kwo {

namespace {

// One reason for every failure, whichever library or symbol was missing.
EWorkbookError NoReader() {
    return EWorkbookError::Of(EWorkbookError::TReason::NotInstalled);
}

TZipApi LoadZip() {
    TZipApi api;
    void* l = OpenLazyLibrary(KWO_ZIP_SONAME);
    api.Loaded = l && ResolveLazySymbol(l, "zip_error_init", api.ErrorInit) &&
                 ResolveLazySymbol(l, "zip_error_fini", api.ErrorFini) &&
                 ResolveLazySymbol(l, "zip_error_code_zip", api.ErrorCodeZip) &&
                 ResolveLazySymbol(l, "zip_get_error", api.GetError) &&
                 ResolveLazySymbol(l, "zip_source_buffer_create", api.SourceBufferCreate) &&
                 ResolveLazySymbol(l, "zip_source_free", api.SourceFree) &&
                 ResolveLazySymbol(l, "zip_open_from_source", api.OpenFromSource) &&
                 ResolveLazySymbol(l, "zip_discard", api.Discard) &&
                 ResolveLazySymbol(l, "zip_name_locate", api.NameLocate) &&
                 ResolveLazySymbol(l, "zip_stat_init", api.StatInit) &&
                 ResolveLazySymbol(l, "zip_stat_index", api.StatIndex) &&
                 ResolveLazySymbol(l, "zip_fopen_index", api.FopenIndex) &&
                 ResolveLazySymbol(l, "zip_fread", api.Fread) &&
                 ResolveLazySymbol(l, "zip_fclose", api.Fclose);
    return api;
}

TFreeXlApi LoadFreeXl() {
    TFreeXlApi api;
    void* l = OpenLazyLibrary(KWO_FREEXL_SONAME);
    api.Loaded = l && ResolveLazySymbol(l, "freexl_open", api.Open) &&
                 ResolveLazySymbol(l, "freexl_close", api.Close) &&
                 ResolveLazySymbol(l, "freexl_get_info", api.GetInfo) &&
                 ResolveLazySymbol(l, "freexl_select_active_worksheet", api.SelectActiveWorksheet) &&
                 ResolveLazySymbol(l, "freexl_worksheet_dimensions", api.WorksheetDimensions) &&
                 ResolveLazySymbol(l, "freexl_get_cell_value", api.GetCellValue);
    return api;
}

} // namespace

const TZipApi& Zip() {
    // A function-local static is initialised once, even when threads race, and a failed load is
    // never retried.
    static const TZipApi api = LoadZip();
    if (!api.Loaded)
        throw NoReader();
    return api;
}

const TFreeXlApi& FreeXl() {
    static const TFreeXlApi api = LoadFreeXl();
    if (!api.Loaded)
        throw NoReader();
    return api;
}

} // namespace kwo
