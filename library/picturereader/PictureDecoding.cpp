#include "library/picturereader/PictureDecoding.h"

#include "library/Lib.LazyLibrary.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// libjpeg's header needs FILE and size_t declared before it.
#include <jpeglib.h>
// After jpeglib.h: the message codes, to count the scans a file asks for.
#include <jerror.h>
#include <png.h>

namespace kwo {
namespace {

// ---- the small picture -----------------------------------------------------------------------

// Draws the small picture while the picture's rows go by, each in the order the decoder gives it:
// every pixel of the picture is added to the one of the small picture it falls in, with its colour
// weighted by its opacity, so a picture of any size is drawn without ever being held whole.
class TShrink {
public:
    TShrink(std::uint64_t width, std::uint64_t height, TPictureBox shown)
        : Width(width), Height(height), Shown(shown),
          Cells(static_cast<std::size_t>(shown.Width) * static_cast<std::size_t>(shown.Height)) {}

    bool Drawing() const { return !Cells.empty(); }

    // Adds the RGBA pixels `row` holds of line `y`: `count` of them, the first at column `x0`, one
    // every `step` columns (an interlaced picture's passes give every second, fourth or eighth).
    void AddRow(std::uint64_t y, const unsigned char* row, std::uint64_t count, std::uint64_t x0,
                std::uint64_t step) {
        if (!Drawing() || y >= Height)
            return;
        TCell* line = Cells.data() + y * std::uint64_t(Shown.Height) / Height * std::uint64_t(Shown.Width);
        // The column each pixel falls in, stepped without a division per pixel.
        const std::uint64_t across = std::uint64_t(Shown.Width);
        std::uint64_t column = x0 * across / Width, rest = x0 * across % Width;
        const std::uint64_t stepColumns = step * across / Width, stepRest = step * across % Width;
        for (std::uint64_t i = 0; i < count && column < across; ++i, row += 4) {
            TCell& cell = line[column];
            const unsigned alpha = row[3];
            cell.Red += std::uint64_t(row[0]) * alpha;
            cell.Green += std::uint64_t(row[1]) * alpha;
            cell.Blue += std::uint64_t(row[2]) * alpha;
            cell.Alpha += alpha;
            ++cell.Count;
            column += stepColumns;
            rest += stepRest;
            if (rest >= Width) {
                rest -= Width;
                ++column;
            }
        }
    }

    // The small picture, premultiplied ARGB.
    void Take(TShownPicture& shown) const {
        shown.Width = Shown.Width;
        shown.Height = Shown.Height;
        shown.Pixels.resize(Cells.size());
        for (std::size_t i = 0; i < Cells.size(); ++i) {
            const TCell& c = Cells[i];
            if (c.Count == 0) {
                shown.Pixels[i] = 0;
                continue;
            }
            const auto average = [&c](std::uint64_t sum, std::uint64_t scale) {
                return static_cast<std::uint32_t>((sum + c.Count * scale / 2) / (c.Count * scale));
            };
            shown.Pixels[i] = average(c.Alpha, 1) << 24 | average(c.Red, 255) << 16 |
                              average(c.Green, 255) << 8 | average(c.Blue, 255);
        }
    }

private:
    struct TCell {
        std::uint64_t Red = 0, Green = 0, Blue = 0, Alpha = 0, Count = 0;
    };
    std::uint64_t Width, Height;
    TPictureBox Shown;
    std::vector<TCell> Cells;
};

// ---- libjpeg ---------------------------------------------------------------------------------

struct TJpegApi {
    bool Loaded = false;
    decltype(&::jpeg_std_error) StdError = nullptr;
    decltype(&::jpeg_CreateDecompress) CreateDecompress = nullptr;
    decltype(&::jpeg_destroy_decompress) DestroyDecompress = nullptr;
    decltype(&::jpeg_mem_src) MemSrc = nullptr;
    decltype(&::jpeg_read_header) ReadHeader = nullptr;
    decltype(&::jpeg_has_multiple_scans) HasMultipleScans = nullptr;
    decltype(&::jpeg_calc_output_dimensions) CalcOutputDimensions = nullptr;
    decltype(&::jpeg_start_decompress) StartDecompress = nullptr;
    decltype(&::jpeg_read_scanlines) ReadScanlines = nullptr;
    decltype(&::jpeg_finish_decompress) FinishDecompress = nullptr;
};

TJpegApi LoadJpeg() {
    TJpegApi api;
    void* library = OpenLazyLibrary(KWO_JPEG_SONAME);
    api.Loaded = library && ResolveLazySymbol(library, "jpeg_std_error", api.StdError) &&
                 ResolveLazySymbol(library, "jpeg_CreateDecompress", api.CreateDecompress) &&
                 ResolveLazySymbol(library, "jpeg_destroy_decompress", api.DestroyDecompress) &&
                 ResolveLazySymbol(library, "jpeg_mem_src", api.MemSrc) &&
                 ResolveLazySymbol(library, "jpeg_read_header", api.ReadHeader) &&
                 ResolveLazySymbol(library, "jpeg_has_multiple_scans", api.HasMultipleScans) &&
                 ResolveLazySymbol(library, "jpeg_calc_output_dimensions", api.CalcOutputDimensions) &&
                 ResolveLazySymbol(library, "jpeg_start_decompress", api.StartDecompress) &&
                 ResolveLazySymbol(library, "jpeg_read_scanlines", api.ReadScanlines) &&
                 ResolveLazySymbol(library, "jpeg_finish_decompress", api.FinishDecompress);
    return api;
}

const TJpegApi& Jpeg() {
    static const TJpegApi api = LoadJpeg();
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
// A block of an arithmetic-coded scan costs the decoder some four times one of Huffman codes (a
// DC scan of 4096 x 4096 in three components, repeated, took 0.14 s a scan): it counts so much.
constexpr std::uint64_t kJpegArithmeticPassWeight = 4;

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
    const std::uint64_t weight = info.arith_code ? kJpegArithmeticPassWeight : 1;
    for (int i = 0; i < info.comps_in_scan; ++i)
        error->BlockPasses += ComponentBlocks(info, *info.cur_comp_info[i]) * weight;
    if (++error->Scans > kJpegScanLimit || error->BlockPasses > kJpegBlockPassLimit)
        JpegTooComplex(common);
}

void JpegSilent(j_common_ptr) {}

// The header, held to the bounds, and the size the picture is decoded at: the least eighth of its
// size (libjpeg scales by n/8 in the inverse transform, at a fraction of the cost) that still
// covers `target`. No object with a destructor lives here: a decoder error leaves by longjmp.
TPictureRead JpegHeader(const TJpegApi& api, jpeg_decompress_struct& info, TJpegError& error,
                        const unsigned char* data, unsigned long size, TPictureBox box, TPictureBox& target) {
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
    target = ShownSize(info.image_width, info.image_height, box);
    int eighths = 1;
    while (eighths < 8 &&
           ((std::uint64_t(info.image_width) * eighths + 7) / 8 < std::uint64_t(target.Width) ||
            (std::uint64_t(info.image_height) * eighths + 7) / 8 < std::uint64_t(target.Height)))
        ++eighths;
    // Every coefficient is still read and checked; only the picture drawn from them is small.
    info.scale_num = static_cast<unsigned>(eighths);
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    // Printers' colours come out as the four inks, held as Photoshop writes them (inverted).
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        info.out_color_space = JCS_CMYK;
    else if (info.jpeg_color_space != JCS_GRAYSCALE)
        info.out_color_space = JCS_RGB;
    api.CalcOutputDimensions(&info);
    return TPictureRead::Ok;
}

// Decodes every line into `shrink`. No object with a destructor lives here: a decoder error leaves
// by longjmp.
TPictureRead JpegLines(const TJpegApi& api, jpeg_decompress_struct& info, TJpegError& error,
                       TShrink& shrink) {
    if (setjmp(error.Escape))
        return error.Refusal;
    api.StartDecompress(&info);
    const JDIMENSION width = info.output_width;
    const int components = info.output_components;
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               width * static_cast<JDIMENSION>(components), 1);
    auto* rgba = reinterpret_cast<unsigned char*>(
        (*info.mem->alloc_large)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, std::size_t(width) * 4));
    while (info.output_scanline < info.output_height) {
        const JDIMENSION line = info.output_scanline;
        if (api.ReadScanlines(&info, row, 1) != 1)
            return TPictureRead::Damaged;
        if (!shrink.Drawing())
            continue;
        const JSAMPLE* in = row[0];
        for (JDIMENSION x = 0; x < width; ++x, in += components) {
            unsigned char* out = rgba + std::size_t(x) * 4;
            if (components == 1) {
                out[0] = out[1] = out[2] = in[0];
            } else if (components == 4) {
                const unsigned k = in[3];
                out[0] = static_cast<unsigned char>(k * in[0] / 255);
                out[1] = static_cast<unsigned char>(k * in[1] / 255);
                out[2] = static_cast<unsigned char>(k * in[2] / 255);
            } else {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
            out[3] = 0xFF;
        }
        shrink.AddRow(line, rgba, width, 0, 1);
    }
    // Reads on to the end-of-image marker: data cut short or left over before it is damage too.
    return api.FinishDecompress(&info) == TRUE ? TPictureRead::Ok : TPictureRead::Damaged;
}

TPictureRead DecodeJpeg(std::string_view bytes, TPictureBox box, std::uint32_t& width, std::uint32_t& height,
                        TShownPicture& shown) {
    const TJpegApi& api = Jpeg();
    if (!api.Loaded)
        return TPictureRead::NoJpegDecoder;
    jpeg_decompress_struct info{};
    TJpegError error{};
    info.err = api.StdError(&error.Manager);
    error.Manager.error_exit = JpegFailed;
    error.Manager.emit_message = JpegMessage;
    error.Manager.output_message = JpegSilent;
    TPictureBox target;
    TPictureRead check = JpegHeader(api, info, error, reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<unsigned long>(bytes.size()), box, target);
    if (check == TPictureRead::Ok) {
        TShrink shrink(info.output_width, info.output_height, target);
        check = JpegLines(api, info, error, shrink);
        if (check == TPictureRead::Ok) {
            width = info.image_width;
            height = info.image_height;
            shrink.Take(shown);
        }
    }
    api.DestroyDecompress(&info);
    return check;
}

// ---- libpng ----------------------------------------------------------------------------------

struct TPngApi {
    bool Loaded = false;
    decltype(&::png_create_read_struct_2) CreateReadStruct = nullptr;
    decltype(&::png_create_info_struct) CreateInfoStruct = nullptr;
    decltype(&::png_destroy_read_struct) DestroyReadStruct = nullptr;
    decltype(&::png_set_read_fn) SetReadFn = nullptr;
    decltype(&::png_get_io_ptr) GetIoPtr = nullptr;
    decltype(&::png_get_error_ptr) GetErrorPtr = nullptr;
    decltype(&::png_get_mem_ptr) GetMemPtr = nullptr;
    decltype(&::png_set_keep_unknown_chunks) SetKeepUnknownChunks = nullptr;
    decltype(&::png_read_info) ReadInfo = nullptr;
    decltype(&::png_get_image_width) GetImageWidth = nullptr;
    decltype(&::png_get_image_height) GetImageHeight = nullptr;
    decltype(&::png_get_interlace_type) GetInterlaceType = nullptr;
    decltype(&::png_set_expand) SetExpand = nullptr;
    decltype(&::png_set_strip_16) SetStrip16 = nullptr;
    decltype(&::png_set_gray_to_rgb) SetGrayToRgb = nullptr;
    decltype(&::png_set_filler) SetFiller = nullptr;
    decltype(&::png_read_update_info) ReadUpdateInfo = nullptr;
    decltype(&::png_get_rowbytes) GetRowbytes = nullptr;
    decltype(&::png_malloc) Malloc = nullptr;
    decltype(&::png_free) Free = nullptr;
    decltype(&::png_read_row) ReadRow = nullptr;
    decltype(&::png_read_end) ReadEnd = nullptr;
};

TPngApi LoadPng() {
    TPngApi api;
    void* library = OpenLazyLibrary(KWO_PNG16_SONAME);
    api.Loaded = library && ResolveLazySymbol(library, "png_create_read_struct_2", api.CreateReadStruct) &&
                 ResolveLazySymbol(library, "png_create_info_struct", api.CreateInfoStruct) &&
                 ResolveLazySymbol(library, "png_destroy_read_struct", api.DestroyReadStruct) &&
                 ResolveLazySymbol(library, "png_set_read_fn", api.SetReadFn) &&
                 ResolveLazySymbol(library, "png_get_io_ptr", api.GetIoPtr) &&
                 ResolveLazySymbol(library, "png_get_error_ptr", api.GetErrorPtr) &&
                 ResolveLazySymbol(library, "png_get_mem_ptr", api.GetMemPtr) &&
                 ResolveLazySymbol(library, "png_set_keep_unknown_chunks", api.SetKeepUnknownChunks) &&
                 ResolveLazySymbol(library, "png_read_info", api.ReadInfo) &&
                 ResolveLazySymbol(library, "png_get_image_width", api.GetImageWidth) &&
                 ResolveLazySymbol(library, "png_get_image_height", api.GetImageHeight) &&
                 ResolveLazySymbol(library, "png_get_interlace_type", api.GetInterlaceType) &&
                 ResolveLazySymbol(library, "png_set_expand", api.SetExpand) &&
                 ResolveLazySymbol(library, "png_set_strip_16", api.SetStrip16) &&
                 ResolveLazySymbol(library, "png_set_gray_to_rgb", api.SetGrayToRgb) &&
                 ResolveLazySymbol(library, "png_set_filler", api.SetFiller) &&
                 ResolveLazySymbol(library, "png_read_update_info", api.ReadUpdateInfo) &&
                 ResolveLazySymbol(library, "png_get_rowbytes", api.GetRowbytes) &&
                 ResolveLazySymbol(library, "png_malloc", api.Malloc) &&
                 ResolveLazySymbol(library, "png_free", api.Free) &&
                 ResolveLazySymbol(library, "png_read_row", api.ReadRow) &&
                 ResolveLazySymbol(library, "png_read_end", api.ReadEnd);
    return api;
}

const TPngApi& Png() {
    static const TPngApi api = LoadPng();
    return api;
}

struct TPngSource {
    const unsigned char* Data = nullptr;
    std::size_t Size = 0;
    std::size_t At = 0;
    std::jmp_buf Escape;
    png_bytep Row = nullptr;
    // An allocation failed: the picture asked for more memory than the reader has.
    bool OutOfMemory = false;
};

[[noreturn]] void PngFailed(png_structp png, png_const_charp) {
    auto* source = static_cast<TPngSource*>(Png().GetErrorPtr(png));
    std::longjmp(source->Escape, 1);
}

// A damaged ancillary chunk (a colour profile, a text) is dropped with a warning: the picture itself
// is whole. Damage to the picture's own chunks is an error.
void PngWarning(png_structp, png_const_charp) {}

png_voidp PngAllocate(png_structp png, png_alloc_size_t size) {
    void* block = std::malloc(size);
    if (!block)
        static_cast<TPngSource*>(Png().GetMemPtr(png))->OutOfMemory = true;
    return block;
}

void PngRelease(png_structp, png_voidp block) {
    std::free(block);
}

void PngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<TPngSource*>(Png().GetIoPtr(png));
    if (length > source->Size - source->At)
        PngFailed(png, "cut short");
    std::copy_n(source->Data + source->At, length, out);
    source->At += length;
}

// Chunks that say nothing of the pixels and that libpng would inflate and keep whole: texts of
// megabytes each packed into kilobytes, a colour profile, a palette suggestion, camera data. They
// are passed over unread (their checksums still checked).
constexpr png_byte kUnreadChunks[] = "zTXt\0iTXt\0tEXt\0iCCP\0sPLT\0eXIf";

// The header, held to the bounds, and the decoding set to give 8-bit RGBA whatever the picture
// holds. No object with a destructor lives here: a decoder error leaves by longjmp.
TPictureRead PngHeader(const TPngApi& api, png_structp png, png_infop info, TPngSource& source) {
    if (setjmp(source.Escape))
        return source.OutOfMemory ? TPictureRead::TooComplex : TPictureRead::Damaged;
    api.SetReadFn(png, &source, PngRead);
    api.SetKeepUnknownChunks(png, PNG_HANDLE_CHUNK_NEVER, kUnreadChunks, int(sizeof kUnreadChunks / 5));
    api.ReadInfo(png, info);
    const std::uint64_t width = api.GetImageWidth(png, info), height = api.GetImageHeight(png, info);
    if (width * height * 4 > kPictureDecodedLimit)
        return TPictureRead::TooComplex;
    // A pixel of 16-bit samples is up to 8 bytes, each inflated and unfiltered (a flat picture of
    // 512 MiB fits in 512 KB and takes seconds); libpng keeps only a row or two at a time.
    if (std::uint64_t(api.GetRowbytes(png, info)) * height > kPictureDecodedLimit)
        return TPictureRead::TooComplex;
    api.SetExpand(png);
    api.SetStrip16(png);
    api.SetGrayToRgb(png);
    api.SetFiller(png, 0xFF, PNG_FILLER_AFTER);
    api.ReadUpdateInfo(png, info);
    if (api.GetRowbytes(png, info) != width * 4)
        return TPictureRead::Damaged;
    source.Row = static_cast<png_bytep>(api.Malloc(png, api.GetRowbytes(png, info)));
    return TPictureRead::Ok;
}

// Decodes every line (of every pass of an interlaced picture: each pass is a small picture of
// every so many pixels) into `shrink`. No object with a destructor lives here: a decoder error
// leaves by longjmp.
TPictureRead PngLines(const TPngApi& api, png_structp png, png_infop info, TPngSource& source,
                      TShrink& shrink) {
    if (setjmp(source.Escape))
        return source.OutOfMemory ? TPictureRead::TooComplex : TPictureRead::Damaged;
    const std::uint32_t width = api.GetImageWidth(png, info), height = api.GetImageHeight(png, info);
    if (api.GetInterlaceType(png, info) == PNG_INTERLACE_NONE) {
        for (std::uint32_t line = 0; line < height; ++line) {
            api.ReadRow(png, source.Row, nullptr);
            shrink.AddRow(line, source.Row, width, 0, 1);
        }
    } else {
        for (int pass = 0; pass < 7; ++pass) {
            const std::uint32_t columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
            if (columns == 0 || rows == 0)
                continue;
            for (std::uint32_t row = 0; row < rows; ++row) {
                api.ReadRow(png, source.Row, nullptr);
                shrink.AddRow(PNG_ROW_FROM_PASS_ROW(row, pass), source.Row, columns, PNG_PASS_START_COL(pass),
                              PNG_PASS_COL_OFFSET(pass));
            }
        }
    }
    // Reads on to the end chunk, checking every chunk after the picture data too.
    api.ReadEnd(png, nullptr);
    return TPictureRead::Ok;
}

TPictureRead DecodePng(std::string_view bytes, TPictureBox box, std::uint32_t& width, std::uint32_t& height,
                       TShownPicture& shown) {
    const TPngApi& api = Png();
    if (!api.Loaded)
        return TPictureRead::NoPngDecoder;
    TPngSource source;
    source.Data = reinterpret_cast<const unsigned char*>(bytes.data());
    source.Size = bytes.size();
    png_structp png = api.CreateReadStruct(PNG_LIBPNG_VER_STRING, &source, PngFailed, PngWarning, &source,
                                           PngAllocate, PngRelease);
    if (!png)
        return TPictureRead::TooComplex;
    png_infop info = api.CreateInfoStruct(png);
    TPictureRead check = info ? PngHeader(api, png, info, source) : TPictureRead::TooComplex;
    if (check == TPictureRead::Ok) {
        const std::uint32_t w = api.GetImageWidth(png, info), h = api.GetImageHeight(png, info);
        TShrink shrink(w, h, ShownSize(w, h, box));
        check = PngLines(api, png, info, source, shrink);
        if (check == TPictureRead::Ok) {
            width = w;
            height = h;
            shrink.Take(shown);
        }
    }
    if (source.Row)
        api.Free(png, source.Row);
    api.DestroyReadStruct(&png, info ? &info : nullptr, nullptr);
    return check;
}

} // namespace

void LoadPictureDecoders() {
    (void)Jpeg();
    (void)Png();
}

TPictureBox ShownSize(std::uint64_t width, std::uint64_t height, TPictureBox box) {
    if (box.Width <= 0 || box.Height <= 0 || width == 0 || height == 0)
        return {};
    const std::uint64_t across = std::uint64_t(box.Width), down = std::uint64_t(box.Height);
    if (width <= across && height <= down)
        return {int(width), int(height)};
    // As large as fits, its proportions kept (as Qt fits a size into another).
    if (const std::uint64_t scaledWidth = down * width / height; scaledWidth <= across)
        return {int(std::max<std::uint64_t>(scaledWidth, 1)), int(down)};
    return {int(across), int(std::max<std::uint64_t>(across * height / width, 1))};
}

TPictureRead DecodePicture(std::string_view bytes, TPictureBox box, std::uint32_t& width,
                           std::uint32_t& height, TShownPicture& shown) {
    switch (PictureFormatOf(bytes)) {
    case TPictureFormat::Jpeg:
        return DecodeJpeg(bytes, box, width, height, shown);
    case TPictureFormat::Png:
        return DecodePng(bytes, box, width, height, shown);
    case TPictureFormat::Unknown:
        break;
    }
    return TPictureRead::WrongFormat;
}

} // namespace kwo
