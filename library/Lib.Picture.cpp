#include "library/Lib.Picture.h"

#include "library/Lib.LazyLibrary.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

// libjpeg's header needs FILE and size_t declared before it.
#include <jpeglib.h>
// After jpeglib.h: the message codes, to count the scans a file asks for.
#include <jerror.h>
#include <png.h>

namespace kwo {
namespace {

// ---- libjpeg ---------------------------------------------------------------------------------

struct TJpegApi {
    bool Loaded = false;
    decltype(&::jpeg_std_error) StdError = nullptr;
    decltype(&::jpeg_CreateDecompress) CreateDecompress = nullptr;
    decltype(&::jpeg_destroy_decompress) DestroyDecompress = nullptr;
    decltype(&::jpeg_mem_src) MemSrc = nullptr;
    decltype(&::jpeg_read_header) ReadHeader = nullptr;
    decltype(&::jpeg_start_decompress) StartDecompress = nullptr;
    decltype(&::jpeg_read_scanlines) ReadScanlines = nullptr;
    decltype(&::jpeg_finish_decompress) FinishDecompress = nullptr;
};

const TJpegApi& Jpeg() {
    static TJpegApi api;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = OpenLazyLibrary(KWO_JPEG_SONAME);
        api.Loaded = library && ResolveLazySymbol(library, "jpeg_std_error", api.StdError) &&
                     ResolveLazySymbol(library, "jpeg_CreateDecompress", api.CreateDecompress) &&
                     ResolveLazySymbol(library, "jpeg_destroy_decompress", api.DestroyDecompress) &&
                     ResolveLazySymbol(library, "jpeg_mem_src", api.MemSrc) &&
                     ResolveLazySymbol(library, "jpeg_read_header", api.ReadHeader) &&
                     ResolveLazySymbol(library, "jpeg_start_decompress", api.StartDecompress) &&
                     ResolveLazySymbol(library, "jpeg_read_scanlines", api.ReadScanlines) &&
                     ResolveLazySymbol(library, "jpeg_finish_decompress", api.FinishDecompress);
    });
    return api;
}

// A progressive file may ask for any number of scans over the same data; real ones have a dozen.
// Past this many the file is taken as made to hold the decoder up.
constexpr int kJpegScanLimit = 500;

struct TJpegError {
    jpeg_error_mgr Manager; // first: libjpeg hands back a pointer to it
    std::jmp_buf Escape;
    int Scans = 0;
};

[[noreturn]] void JpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Escape, 1);
}

// Level -1 is damage the decoder worked around (a file cut short is finished in grey, a bad code
// skipped); a warning means the picture did not decode whole. Other levels are the decoder's
// trace, where each scan's start is counted.
void JpegMessage(j_common_ptr info, int level) {
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    if (level < 0 || (error->Manager.msg_code == JTRC_SOS && ++error->Scans > kJpegScanLimit))
        JpegFailed(info);
}

void JpegSilent(j_common_ptr) {}

// No object with a destructor lives here: a decoder error leaves by longjmp.
bool DecodeJpeg(const TJpegApi& api, jpeg_decompress_struct& info, TJpegError& error,
                const unsigned char* data, unsigned long size) {
    if (setjmp(error.Escape))
        return false;
    api.CreateDecompress(&info, JPEG_LIB_VERSION, sizeof info);
    api.MemSrc(&info, data, size);
    if (api.ReadHeader(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (std::uint64_t(info.image_width) * info.image_height * 4 > kPictureDecodedLimit)
        return false;
    // Every coefficient is still read and checked; only the picture drawn from them is small.
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    api.StartDecompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height)
        if (api.ReadScanlines(&info, row, 1) != 1)
            return false;
    // Reads on to the end-of-image marker: data cut short or left over before it is damage too.
    return api.FinishDecompress(&info) == TRUE;
}

bool JpegDecodesWhole(std::string_view bytes) {
    const TJpegApi& api = Jpeg();
    if (!api.Loaded)
        return false;
    jpeg_decompress_struct info{};
    TJpegError error{};
    info.err = api.StdError(&error.Manager);
    error.Manager.error_exit = JpegFailed;
    error.Manager.emit_message = JpegMessage;
    error.Manager.output_message = JpegSilent;
    const bool whole = DecodeJpeg(api, info, error, reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<unsigned long>(bytes.size()));
    api.DestroyDecompress(&info);
    return whole;
}

// ---- libpng ----------------------------------------------------------------------------------

struct TPngApi {
    bool Loaded = false;
    decltype(&::png_create_read_struct) CreateReadStruct = nullptr;
    decltype(&::png_create_info_struct) CreateInfoStruct = nullptr;
    decltype(&::png_destroy_read_struct) DestroyReadStruct = nullptr;
    decltype(&::png_set_read_fn) SetReadFn = nullptr;
    decltype(&::png_get_io_ptr) GetIoPtr = nullptr;
    decltype(&::png_get_error_ptr) GetErrorPtr = nullptr;
    decltype(&::png_read_info) ReadInfo = nullptr;
    decltype(&::png_get_image_width) GetImageWidth = nullptr;
    decltype(&::png_get_image_height) GetImageHeight = nullptr;
    decltype(&::png_set_interlace_handling) SetInterlaceHandling = nullptr;
    decltype(&::png_read_update_info) ReadUpdateInfo = nullptr;
    decltype(&::png_get_rowbytes) GetRowbytes = nullptr;
    decltype(&::png_malloc) Malloc = nullptr;
    decltype(&::png_free) Free = nullptr;
    decltype(&::png_read_row) ReadRow = nullptr;
    decltype(&::png_read_end) ReadEnd = nullptr;
};

const TPngApi& Png() {
    static TPngApi api;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = OpenLazyLibrary(KWO_PNG16_SONAME);
        api.Loaded = library && ResolveLazySymbol(library, "png_create_read_struct", api.CreateReadStruct) &&
                     ResolveLazySymbol(library, "png_create_info_struct", api.CreateInfoStruct) &&
                     ResolveLazySymbol(library, "png_destroy_read_struct", api.DestroyReadStruct) &&
                     ResolveLazySymbol(library, "png_set_read_fn", api.SetReadFn) &&
                     ResolveLazySymbol(library, "png_get_io_ptr", api.GetIoPtr) &&
                     ResolveLazySymbol(library, "png_get_error_ptr", api.GetErrorPtr) &&
                     ResolveLazySymbol(library, "png_read_info", api.ReadInfo) &&
                     ResolveLazySymbol(library, "png_get_image_width", api.GetImageWidth) &&
                     ResolveLazySymbol(library, "png_get_image_height", api.GetImageHeight) &&
                     ResolveLazySymbol(library, "png_set_interlace_handling", api.SetInterlaceHandling) &&
                     ResolveLazySymbol(library, "png_read_update_info", api.ReadUpdateInfo) &&
                     ResolveLazySymbol(library, "png_get_rowbytes", api.GetRowbytes) &&
                     ResolveLazySymbol(library, "png_malloc", api.Malloc) &&
                     ResolveLazySymbol(library, "png_free", api.Free) &&
                     ResolveLazySymbol(library, "png_read_row", api.ReadRow) &&
                     ResolveLazySymbol(library, "png_read_end", api.ReadEnd);
    });
    return api;
}

struct TPngSource {
    const unsigned char* Data = nullptr;
    std::size_t Size = 0;
    std::size_t At = 0;
    std::jmp_buf Escape;
    png_bytep Row = nullptr;
};

[[noreturn]] void PngFailed(png_structp png, png_const_charp) {
    auto* source = static_cast<TPngSource*>(Png().GetErrorPtr(png));
    std::longjmp(source->Escape, 1);
}

// A damaged ancillary chunk (a colour profile, a text) is dropped with a warning: the picture itself
// is whole. Damage to the picture's own chunks is an error.
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<TPngSource*>(Png().GetIoPtr(png));
    if (length > source->Size - source->At)
        PngFailed(png, "cut short");
    std::copy_n(source->Data + source->At, length, out);
    source->At += length;
}

// No object with a destructor lives here: a decoder error leaves by longjmp.
bool DecodePng(const TPngApi& api, png_structp png, png_infop info, TPngSource& source) {
    if (setjmp(source.Escape))
        return false;
    api.SetReadFn(png, &source, PngRead);
    api.ReadInfo(png, info);
    const std::uint64_t width = api.GetImageWidth(png, info), height = api.GetImageHeight(png, info);
    if (width * height * 4 > kPictureDecodedLimit)
        return false;
    const int passes = api.SetInterlaceHandling(png);
    api.ReadUpdateInfo(png, info);
    source.Row = static_cast<png_bytep>(api.Malloc(png, api.GetRowbytes(png, info)));
    for (int pass = 0; pass < passes; ++pass)
        for (std::uint64_t line = 0; line < height; ++line)
            api.ReadRow(png, source.Row, nullptr);
    // Reads on to the end chunk, checking every chunk after the picture data too.
    api.ReadEnd(png, nullptr);
    return true;
}

bool PngDecodesWhole(std::string_view bytes) {
    const TPngApi& api = Png();
    if (!api.Loaded)
        return false;
    TPngSource source;
    source.Data = reinterpret_cast<const unsigned char*>(bytes.data());
    source.Size = bytes.size();
    png_structp png = api.CreateReadStruct(PNG_LIBPNG_VER_STRING, &source, PngFailed, PngWarning);
    if (!png)
        return false;
    png_infop info = api.CreateInfoStruct(png);
    const bool whole = info && DecodePng(api, png, info, source);
    if (source.Row)
        api.Free(png, source.Row);
    api.DestroyReadStruct(&png, info ? &info : nullptr, nullptr);
    return whole;
}

} // namespace

TPictureFormat PictureFormatOf(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3))
        return TPictureFormat::Jpeg;
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return TPictureFormat::Png;
    return TPictureFormat::Unknown;
}

bool PictureDecodesWhole(std::string_view bytes) {
    switch (PictureFormatOf(bytes)) {
    case TPictureFormat::Jpeg:
        return JpegDecodesWhole(bytes);
    case TPictureFormat::Png:
        return PngDecodesWhole(bytes);
    case TPictureFormat::Unknown:
        break;
    }
    return false;
}

TPictureRead ReadPictureFile(const std::string& path, std::int64_t limit,
                             std::initializer_list<TPictureFormat> formats, std::string& bytes) {
    bytes.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return TPictureRead::Unreadable;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return TPictureRead::Unreadable;
    if (size > static_cast<std::uintmax_t>(limit))
        return TPictureRead::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return TPictureRead::Unreadable;
    // One byte more than measured, to see a file that grew since.
    std::string data(static_cast<std::size_t>(size) + 1, '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (in.bad())
        return TPictureRead::Unreadable;
    data.resize(static_cast<std::size_t>(in.gcount()));
    // The file may have grown since it was measured.
    if (data.size() > static_cast<std::size_t>(limit))
        return TPictureRead::TooLarge;
    const TPictureFormat format = PictureFormatOf(data);
    if (format == TPictureFormat::Unknown ||
        std::find(formats.begin(), formats.end(), format) == formats.end())
        return TPictureRead::WrongFormat;
    if (!PictureDecodesWhole(data))
        return TPictureRead::Damaged;
    bytes = std::move(data);
    return TPictureRead::Ok;
}

std::string DamagedPictureText(const std::string& path) {
    return "사진 파일이 손상되어 첨부할 수 없습니다.\n(" + std::filesystem::path(path).filename().string() +
           ")";
}

} // namespace kwo
