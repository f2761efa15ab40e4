#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG through libjpeg, and the pictures of reports and forms (JPEG, PNG, BMP) read from bytes or files.
namespace fw::jpeg {

// A null image when the bytes are not a readable JPEG picture (never throws, never prints).
QImage decode(const QByteArray& bytes);
// Baseline JPEG of the image (quality 0-100); empty for a null image.
QByteArray encode(const QImage& image, int quality = 85);

}  // namespace fw::jpeg

namespace fw::picture {

// JPEG pictures go through libjpeg, others (PNG, BMP) through Qt's readers; a null image when unreadable.
QImage fromBytes(const QByteArray& bytes);
// A null image when the file is missing or unreadable.
QImage fromFile(const QString& path);

}  // namespace fw::picture
