#pragma once
// libzip and libfreexl, opened the first time a customer workbook is read rather than linked:
// linked, they and the libcrypto libzip brings are loaded and bound at every start, for a file few
// runs ever open. Only the headers are used at build time.
#include "messaging/workbook/Workbook.h"

#include <freexl.h>
#include <zip.h>

namespace kwo {

struct TZipApi {
    bool Loaded = false;
    decltype(&::zip_error_init) ErrorInit = nullptr;
    decltype(&::zip_error_fini) ErrorFini = nullptr;
    decltype(&::zip_error_code_zip) ErrorCodeZip = nullptr;
    decltype(&::zip_get_error) GetError = nullptr;
    decltype(&::zip_source_buffer_create) SourceBufferCreate = nullptr;
    decltype(&::zip_source_free) SourceFree = nullptr;
    decltype(&::zip_open_from_source) OpenFromSource = nullptr;
    decltype(&::zip_discard) Discard = nullptr;
    decltype(&::zip_name_locate) NameLocate = nullptr;
    decltype(&::zip_stat_init) StatInit = nullptr;
    decltype(&::zip_stat_index) StatIndex = nullptr;
    decltype(&::zip_fopen_index) FopenIndex = nullptr;
    decltype(&::zip_fread) Fread = nullptr;
    decltype(&::zip_fclose) Fclose = nullptr;
};

struct TFreeXlApi {
    bool Loaded = false;
    decltype(&::freexl_open) Open = nullptr;
    decltype(&::freexl_close) Close = nullptr;
    decltype(&::freexl_get_info) GetInfo = nullptr;
    decltype(&::freexl_select_active_worksheet) SelectActiveWorksheet = nullptr;
    decltype(&::freexl_worksheet_dimensions) WorksheetDimensions = nullptr;
    decltype(&::freexl_get_cell_value) GetCellValue = nullptr;
};

// Each loaded once, by whichever thread asks first; raise EWorkbookError when the library is
// missing here (the workbook cannot be read, whatever it holds).
const TZipApi& Zip();
const TFreeXlApi& FreeXl();

} // namespace kwo
