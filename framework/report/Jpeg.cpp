#include "framework/report/Jpeg.h"
#include <QFile>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <jpeglib.h>

namespace fw::jpeg {
namespace {

// libjpeg reports fatal errors through error_exit; jump back instead of ending the process.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void silent(j_common_ptr) {}

}  // namespace

QImage decode(const QByteArray& bytes)
{
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xD8)
        return {};
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = silent;
    // Plain buffer: nothing with a destructor may live across the jump.
    unsigned char* volatile pixels = nullptr;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Refused before any memory is set aside for the picture (a progressive one is held whole from the start):
    // a side over 30,000 pixels; and a picture declaring more than its bytes can hold, since each 8×8 block of a
    // Huffman-coded picture takes at least one bit of its data (a few hundred bytes may declare 300 million
    // pixels, decoded into gigabytes of grey). An arithmetic-coded one can be that small; it is held to 64 million
    // pixels instead.
    const quint64 blocks = quint64((info.image_width + 7) / 8) * quint64((info.image_height + 7) / 8);
    const bool lies = info.arith_code ? blocks * 64 > (quint64(1) << 26) : blocks > quint64(bytes.size()) * 8;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > 30000 || info.image_height > 30000 || lies) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // unscaled: the output's sides are the header's, checked above
    const size_t stride = static_cast<size_t>(info.output_width) * 3;
    const size_t height = info.output_height;
    pixels = static_cast<unsigned char*>(std::malloc(stride * height));
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    jpeg_destroy_decompress(&info);
    QImage image(width, static_cast<int>(height), QImage::Format_RGB888);
    for (size_t y = 0; y < height; ++y) std::memcpy(image.scanLine(static_cast<int>(y)), pixels + stride * y, stride);
    std::free(pixels);
    return image;
}

QByteArray encode(const QImage& source, int quality)
{
    if (source.isNull()) return {};
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = silent;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The converted image is made before the jump point, so nothing is skipped by a jump.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uchar*>(image.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    QByteArray result(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return result;
}

}  // namespace fw::jpeg

namespace fw::picture {

QImage fromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return {};
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8)
        return fw::jpeg::decode(bytes);
    return QImage::fromData(bytes);
}

QImage fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return fromBytes(file.readAll());
}

}  // namespace fw::picture
