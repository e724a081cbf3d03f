#include "messaging/workbook/WorkbookLibraries.h"

#include "library/Lib.LazyLibrary.h"

#include <iconv.h>

namespace kwo {

namespace {

EWorkbookError NoReader() {
    return {EWorkbookError::TReason::Damaged, "엑셀 파일을 읽는 구성 요소가 설치되어 있지 않습니다."};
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

void PrepareWorkbookReaders() {
    Zip();
    FreeXl();
    // libfreexl turns each text from the workbook's code page into UTF-8 with iconv, whose
    // converters are libraries opened on first use. Opened here and kept open, they are already in
    // every reading process, which then loads nothing.
    static const bool converters = [] {
        static constexpr const char* kCodePages[] = {
            "ASCII",  "CP437",  "CP720",  "CP737",  "CP775",  "CP850",    "CP852",  "CP855",  "CP857",
            "CP858",  "CP860",  "CP861",  "CP862",  "CP863",  "CP864",    "CP865",  "CP866",  "CP869",
            "CP874",  "CP932",  "CP936",  "CP949",  "CP950",  "UTF-16LE", "CP1250", "CP1251", "CP1252",
            "CP1253", "CP1254", "CP1255", "CP1256", "CP1257", "CP1258",   "CP1361"};
        for (const char* page : kCodePages)
            (void)::iconv_open("UTF-8", page); // never closed: closing could unload the converter
        return true;
    }();
    (void)converters;
}

} // namespace kwo
