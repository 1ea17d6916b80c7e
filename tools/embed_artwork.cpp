// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the clock's pictures into pixels compiled into the program, run by the build:
//   embed_artwork <output .cpp> <resources directory> <name>...
// Each name is a picture of the resources, NAME.png and, where it exists, NAME@2x.png. The pixels are
// written in the format Qt draws from (premultiplied where a picture has an alpha channel, opaque
// otherwise; an all-grey picture as one byte a pixel), so that the program wraps them in a QImage
// without decoding or copying them. The outline of the mask is scanned here too, with the same scan the
// program would run, and written as the rectangles of its region.

#include "clock/Module1.h"
#include "clock/RegionFromPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

bool allGrey(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qRed(row[x]) != qGreen(row[x]) || qGreen(row[x]) != qBlue(row[x]))
                return false;
        }
    }
    return true;
}

QImage pixelsToEmbed(const QImage& decoded)
{
    if (decoded.hasAlphaChannel())
        return decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage opaque = decoded.convertToFormat(QImage::Format_RGB32);
    if (allGrey(opaque))
        return opaque.convertToFormat(QImage::Format_Grayscale8);
    return opaque;
}

const char* formatName(QImage::Format format)
{
    switch (format) {
    case QImage::Format_ARGB32_Premultiplied:
        return "QImage::Format_ARGB32_Premultiplied";
    case QImage::Format_Grayscale8:
        return "QImage::Format_Grayscale8";
    default:
        return "QImage::Format_RGB32";
    }
}

// The bytes as one string literal, which a compiler reads far faster than a list of numbers.
void writeBytes(QTextStream& out, const uchar* bytes, qsizetype size)
{
    constexpr int kPerLine = 32;
    for (qsizetype i = 0; i < size; ++i) {
        if (i % kPerLine == 0)
            out << (i == 0 ? "\n    \"" : "\"\n    \"");
        // Every byte is an escape, so a short one is never read on into the next byte's digits.
        out << '\\' << Qt::oct << int(bytes[i]) << Qt::dec;
    }
    out << "\"";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: embed_artwork OUTPUT.cpp RESOURCES NAME...\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString resources = QString::fromLocal8Bit(argv[2]);

    QString text;
    QTextStream out(&text);
    out << "// Made by tools/embed_artwork from the pictures in resources/ while building: not to be "
           "edited.\n"
        << "#include \"clock/ArtworkPixels.h\"\n\nnamespace {\n\n";
    QStringList entries;
    QImage mask;
    for (int i = 3; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        for (int scale : {1, 2}) {
            const QString file = resources + (scale == 1 ? QStringLiteral("/%1.png").arg(name)
                                                         : QStringLiteral("/%1@2x.png").arg(name));
            if (scale != 1 && !QFileInfo::exists(file))
                continue;
            const QImage decoded(file);
            if (decoded.isNull()) {
                std::fprintf(stderr, "embed_artwork: cannot read %s\n", qPrintable(file));
                return 1;
            }
            if (name == QStringLiteral("mask") && scale == 1)
                mask = decoded;
            const QImage pixels = pixelsToEmbed(decoded);
            const QString symbol = QStringLiteral("%1_%2").arg(name).arg(scale);
            // Four-byte pixels are read as such: the bytes are aligned for them.
            out << "alignas(16) const char " << symbol << "[] =";
            writeBytes(out, pixels.constBits(), pixels.sizeInBytes());
            out << ";\n\n";
            entries << QStringLiteral(
                           "    {\"%1\", %2, %3, %4, %5, %6, reinterpret_cast<const uchar*>(%7)},\n")
                           .arg(name)
                           .arg(scale)
                           .arg(pixels.width())
                           .arg(pixels.height())
                           .arg(pixels.bytesPerLine())
                           .arg(QLatin1String(formatName(pixels.format())), symbol);
        }
    }
    if (mask.isNull()) {
        std::fprintf(stderr, "embed_artwork: no mask among the pictures\n");
        return 1;
    }
    out << "const ArtworkPixels::Picture kPictures[] = {\n" << entries.join(QString()) << "};\n\n";
    const QRegion outline = RegionFromPicture(mask, kMaskTransparent);
    out << "const QRect kOutline[] = {\n";
    for (const QRect& rect : outline)
        out << "    {" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height()
            << "},\n";
    out << "};\n\n} // namespace\n\n"
        << "std::span<const ArtworkPixels::Picture> ArtworkPixels::pictures()\n{\n    return "
           "kPictures;\n}\n\n"
        << "std::span<const QRect> ArtworkPixels::outline()\n{\n    return kOutline;\n}\n\n"
        << "QSize ArtworkPixels::outlineSize()\n{\n    return {" << mask.width() << ", " << mask.height()
        << "};\n}\n";
    out.flush();

    // Written only when it changed, so that a build that made the same pixels compiles nothing again.
    QFile file(output);
    if (file.open(QIODevice::ReadOnly) && file.readAll() == text.toUtf8())
        return 0;
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "embed_artwork: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
