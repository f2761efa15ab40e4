// The pictures the program opens from its working folder (the splash, the organisation's logo): decoded, or a
// null picture.
#include "framework/report/Jpeg.h"
#include "fuzz/support/FuzzSupport.h"
#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::folder();  // the application Qt's image readers need
    if (size > 1024 * 1024) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    fw::jpeg::decode(bytes);
    fw::picture::fromBytes(bytes);
    return 0;
}
