/*
 * Converts file names between bytes and QString so that bytes which are not UTF-8 survive the
 * round trip. One direction hides such a byte in a lone surrogate, the other recognises it by its
 * range, so both must use the same base.
 */
#include "notation/qt/FileNames.h"

#include "score/Text.h"

namespace sonvale {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

}  // namespace

QString FileNameToQString(std::string_view bytes) {
    QString name;
    name.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t pos = 0; pos < bytes.size();) {
        // A successful decode must advance pos itself; after a failure one byte is escaped and
        // decoding resumes at the next.
        if (const auto c = DecodeUtf8(bytes, pos)) {
            const char32_t point[] = {*c};
            name += QString::fromUcs4(point, 1);
        } else {
            name +=
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[pos])));
            ++pos;
        }
    }
    return name;
}

std::string FileNameFromQString(const QString& name) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(name.size()));
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        // Pairs are tested first: U+1F4A9 is D83D DCA9, and its second half alone would pass for
        // the escaped byte 0xA9.
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() &&
            QChar::isLowSurrogate(name[i + 1].unicode())) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, name[i + 1].unicode()));
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes += static_cast<char>(unit - kEscapeBase);
        } else if (QChar::isSurrogate(unit)) {
            AppendUtf8(bytes, 0xFFFD);  // a surrogate no name of bytes gave
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

}  // namespace sonvale
