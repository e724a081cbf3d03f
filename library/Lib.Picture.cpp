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
    decltype(&::jpeg_has_multiple_scans) HasMultipleScans = nullptr;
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
                     ResolveLazySymbol(library, "jpeg_has_multiple_scans", api.HasMultipleScans) &&
                     ResolveLazySymbol(library, "jpeg_start_decompress", api.StartDecompress) &&
                     ResolveLazySymbol(library, "jpeg_read_scanlines", api.ReadScanlines) &&
                     ResolveLazySymbol(library, "jpeg_finish_decompress", api.FinishDecompress);
    });
    return api;
}

// A progressive file may ask for any number of scans over the same data; real ones have a dozen.
// Past this many the file is taken as made to hold the decoder up.
constexpr int kJpegScanLimit = 500;
// Cyan, magenta, yellow and black at most: a file of more components is no picture anyone shows.
constexpr int kJpegComponentLimit = 4;
// A file of several scans is held whole as coefficients, 128 bytes a block, until its last scan is
// read. A 12-megapixel photograph with no colour subsampling holds 69 MiB of them; a file may
// declare a picture of 8192 x 8192 in a few bytes and have the decoder hold 128 MiB a component.
constexpr std::uint64_t kJpegCoefficientLimit = 96u << 20;
// What libjpeg may allocate in all, the coefficients above included; past it the decoder stops.
constexpr long kJpegMemoryLimit = 112L << 20;
// Every scan passes over every block of its components, also a scan that holds nothing but
// end-of-band runs or, arithmetic-coded, no data at all (read as zeros, without a warning): the
// cost grows with scans x blocks and not with the file's size. The same photograph's scans make
// about 2.6 million block passes; this is six times that, about half a second.
constexpr std::uint64_t kJpegBlockPassLimit = 16u << 20;

struct TJpegError {
    jpeg_error_mgr Manager; // first: libjpeg hands back a pointer to it
    std::jmp_buf Escape;
    TPictureRead Refusal = TPictureRead::Damaged;
    int Scans = 0;
    std::uint64_t BlockPasses = 0;
};

// The blocks component `c` holds as coefficients: whole MCUs of it, as the decoder keeps them.
// Zero for sampling factors the decoder refuses on its own.
std::uint64_t ComponentBlocks(const jpeg_decompress_struct& info, const jpeg_component_info& c) {
    int maxH = 0, maxV = 0;
    for (int i = 0; i < info.num_components; ++i) {
        maxH = std::max(maxH, info.comp_info[i].h_samp_factor);
        maxV = std::max(maxV, info.comp_info[i].v_samp_factor);
    }
    if (c.h_samp_factor < 1 || c.v_samp_factor < 1 || maxH > 4 || maxV > 4)
        return 0;
    const auto blocks = [](std::uint64_t size, int factor, int max) {
        const std::uint64_t across = (size * std::uint64_t(factor) + 8u * max - 1) / (8u * max);
        return (across + factor - 1) / factor * factor;
    };
    return blocks(info.image_width, c.h_samp_factor, maxH) * blocks(info.image_height, c.v_samp_factor, maxV);
}

[[noreturn]] void JpegFailed(j_common_ptr info) {
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    // Refused by the memory ceiling (the decoder has no disk to turn to).
    if (error->Manager.msg_code == JERR_NO_BACKING_STORE || error->Manager.msg_code == JERR_OUT_OF_MEMORY)
        error->Refusal = TPictureRead::TooComplex;
    std::longjmp(error->Escape, 1);
}

[[noreturn]] void JpegTooComplex(j_common_ptr info) {
    reinterpret_cast<TJpegError*>(info->err)->Refusal = TPictureRead::TooComplex;
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Escape, 1);
}

// Level -1 is damage the decoder worked around (a file cut short is finished in grey, a bad code
// skipped); a warning means the picture did not decode whole. Other levels are the decoder's
// trace, where each scan is counted, with the blocks it will pass over, once its header is read.
void JpegMessage(j_common_ptr common, int level) {
    auto* error = reinterpret_cast<TJpegError*>(common->err);
    if (level < 0)
        JpegFailed(common);
    if (error->Manager.msg_code != JTRC_SOS_PARAMS)
        return;
    const auto& info = *reinterpret_cast<j_decompress_ptr>(common);
    for (int i = 0; i < info.comps_in_scan; ++i)
        error->BlockPasses += ComponentBlocks(info, *info.cur_comp_info[i]);
    if (++error->Scans > kJpegScanLimit || error->BlockPasses > kJpegBlockPassLimit)
        JpegTooComplex(common);
}

void JpegSilent(j_common_ptr) {}

// No object with a destructor lives here: a decoder error leaves by longjmp.
TPictureRead DecodeJpeg(const TJpegApi& api, jpeg_decompress_struct& info, TJpegError& error,
                        const unsigned char* data, unsigned long size) {
    if (setjmp(error.Escape))
        return error.Refusal;
    api.CreateDecompress(&info, JPEG_LIB_VERSION, sizeof info);
    info.mem->max_memory_to_use = kJpegMemoryLimit;
    api.MemSrc(&info, data, size);
    if (api.ReadHeader(&info, TRUE) != JPEG_HEADER_OK)
        return TPictureRead::Damaged;
    if (info.num_components > kJpegComponentLimit ||
        std::uint64_t(info.image_width) * info.image_height * 4 > kPictureDecodedLimit)
        return TPictureRead::TooComplex;
    if (api.HasMultipleScans(&info)) {
        std::uint64_t coefficients = 0;
        for (int i = 0; i < info.num_components; ++i)
            coefficients += ComponentBlocks(info, info.comp_info[i]) * DCTSIZE2 * sizeof(JCOEF);
        if (coefficients > kJpegCoefficientLimit)
            return TPictureRead::TooComplex;
    }
    // Every coefficient is still read and checked; only the picture drawn from them is small.
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    api.StartDecompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height)
        if (api.ReadScanlines(&info, row, 1) != 1)
            return TPictureRead::Damaged;
    // Reads on to the end-of-image marker: data cut short or left over before it is damage too.
    return api.FinishDecompress(&info) == TRUE ? TPictureRead::Ok : TPictureRead::Damaged;
}

TPictureRead CheckJpeg(std::string_view bytes) {
    const TJpegApi& api = Jpeg();
    if (!api.Loaded)
        return TPictureRead::NoJpegDecoder;
    jpeg_decompress_struct info{};
    TJpegError error{};
    info.err = api.StdError(&error.Manager);
    error.Manager.error_exit = JpegFailed;
    error.Manager.emit_message = JpegMessage;
    error.Manager.output_message = JpegSilent;
    const TPictureRead check =
        DecodeJpeg(api, info, error, reinterpret_cast<const unsigned char*>(bytes.data()),
                   static_cast<unsigned long>(bytes.size()));
    api.DestroyDecompress(&info);
    return check;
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
TPictureRead DecodePng(const TPngApi& api, png_structp png, png_infop info, TPngSource& source) {
    if (setjmp(source.Escape))
        return TPictureRead::Damaged;
    api.SetReadFn(png, &source, PngRead);
    api.ReadInfo(png, info);
    const std::uint64_t width = api.GetImageWidth(png, info), height = api.GetImageHeight(png, info);
    if (width * height * 4 > kPictureDecodedLimit)
        return TPictureRead::TooComplex;
    const int passes = api.SetInterlaceHandling(png);
    api.ReadUpdateInfo(png, info);
    // A pixel of 16-bit samples is up to 8 bytes, each inflated and unfiltered (a flat picture of
    // 512 MiB fits in 512 KB and takes seconds); libpng keeps only a row or two at a time.
    if (std::uint64_t(api.GetRowbytes(png, info)) * height > kPictureDecodedLimit)
        return TPictureRead::TooComplex;
    source.Row = static_cast<png_bytep>(api.Malloc(png, api.GetRowbytes(png, info)));
    for (int pass = 0; pass < passes; ++pass)
        for (std::uint64_t line = 0; line < height; ++line)
            api.ReadRow(png, source.Row, nullptr);
    // Reads on to the end chunk, checking every chunk after the picture data too.
    api.ReadEnd(png, nullptr);
    return TPictureRead::Ok;
}

TPictureRead CheckPng(std::string_view bytes) {
    const TPngApi& api = Png();
    if (!api.Loaded)
        return TPictureRead::NoPngDecoder;
    TPngSource source;
    source.Data = reinterpret_cast<const unsigned char*>(bytes.data());
    source.Size = bytes.size();
    png_structp png = api.CreateReadStruct(PNG_LIBPNG_VER_STRING, &source, PngFailed, PngWarning);
    if (!png)
        return TPictureRead::Damaged;
    png_infop info = api.CreateInfoStruct(png);
    const TPictureRead check = info ? DecodePng(api, png, info, source) : TPictureRead::Damaged;
    if (source.Row)
        api.Free(png, source.Row);
    api.DestroyReadStruct(&png, info ? &info : nullptr, nullptr);
    return check;
}

} // namespace

TPictureFormat PictureFormatOf(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3))
        return TPictureFormat::Jpeg;
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return TPictureFormat::Png;
    return TPictureFormat::Unknown;
}

TPictureRead CheckPicture(std::string_view bytes) {
    switch (PictureFormatOf(bytes)) {
    case TPictureFormat::Jpeg:
        return CheckJpeg(bytes);
    case TPictureFormat::Png:
        return CheckPng(bytes);
    case TPictureFormat::Unknown:
        break;
    }
    return TPictureRead::WrongFormat;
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
    if (const TPictureRead check = CheckPicture(data); check != TPictureRead::Ok)
        return check;
    bytes = std::move(data);
    return TPictureRead::Ok;
}

std::string PictureRefusalText(TPictureRead check, const std::string& path, const TPictureTexts& texts) {
    std::string text;
    switch (check) {
    case TPictureRead::Ok:
        return {};
    case TPictureRead::Unreadable:
        return texts.Unreadable;
    case TPictureRead::TooLarge:
        return texts.TooLarge;
    case TPictureRead::WrongFormat:
        text = texts.WrongFormat;
        break;
    case TPictureRead::Damaged:
        text = "사진 파일이 손상되어 첨부할 수 없습니다.";
        break;
    case TPictureRead::TooComplex:
        text = "사진이 너무 크거나 복잡하여 첨부할 수 없습니다.";
        break;
    case TPictureRead::NoJpegDecoder:
        text = "사진을 확인하는 데 필요한 libjpeg 라이브러리를 불러올 수 없어 첨부할 수 없습니다.";
        break;
    case TPictureRead::NoPngDecoder:
        text = "사진을 확인하는 데 필요한 libpng 라이브러리를 불러올 수 없어 첨부할 수 없습니다.";
        break;
    }
    return text + "\n(" + std::filesystem::path(path).filename().string() + ")";
}

} // namespace kwo
