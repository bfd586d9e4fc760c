// The amount in capitals: any amount the type holds is written with the capital digits and units
// only, ends in 整, is negative exactly when the amount rounds to a negative number of fen, and
// reads back (by the usual reading of Chinese numerals) as the amount in whole fen.
#include "FuzzSupport.h"

#include "common/Common.h"
#include "common/Decimal.h"

#include <cstring>
#include <limits>
#include <optional>

namespace {

// Reads capitals back into fen: digits, 拾佰仟 inside a group, 万 and 亿 closing groups (万 before
// 亿 counts the 亿 in ten thousands), 元 closing the whole yuan, then 角 and 分. Nothing for text
// that is not well formed.
std::optional<__int128> readCapitals(QString text)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    if (text.startsWith(u'负'))
        text.remove(0, 1);
    if (!text.endsWith(u'整'))
        return std::nullopt;
    text.chop(1);
    __int128 yi = 0, wan = 0, group = 0, digit = 0, yuan = 0, jiao = 0, fen = 0;
    for (const QChar c : text) {
        const int d = int(digits.indexOf(c));
        if (d >= 0) {
            digit = d;
            continue;
        }
        switch (c.unicode()) {
        case u'拾': group += digit * 10; digit = 0; break;
        case u'佰': group += digit * 100; digit = 0; break;
        case u'仟': group += digit * 1000; digit = 0; break;
        case u'万': wan += group + digit; group = digit = 0; break;
        case u'亿': yi = (yi + wan * 10000 + group + digit) * 100000000; wan = group = digit = 0; break;
        case u'元': yuan = yi + wan * 10000 + group + digit; yi = wan = group = digit = 0; break;
        case u'角': jiao = digit; digit = 0; break;
        case u'分': fen = digit; digit = 0; break;
        default: return std::nullopt;
        }
    }
    if (yi != 0 || wan != 0 || group != 0 || digit != 0)
        return std::nullopt; // digits or units left without their 元, 角 or 分
    return yuan * 100 + jiao * 10 + fen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qint64 raw = 0;
    std::memcpy(&raw, data, std::min(size, sizeof raw));
    const Decimal amount = Decimal::fromRaw(raw);
    const QString text = JinEDaXie(amount);

    static const QString allowed = QStringLiteral("零壹贰叁肆伍陆柒捌玖拾佰仟万亿元角分整负");
    FUZZ_CHECK(text.endsWith(u'整'));
    for (const QChar c : text)
        FUZZ_CHECK(allowed.contains(c));
    const bool negativeFen = amount.rounded(2) < Decimal();
    FUZZ_CHECK(text.startsWith(u'负') == negativeFen);
    FUZZ_CHECK((text == QStringLiteral("零元整")) == amount.rounded(2).isZero());
    const __int128 magnitude = raw < 0 ? -__int128(raw) : __int128(raw);
    const __int128 wholeFen = (std::min<__int128>(magnitude, std::numeric_limits<qint64>::max()) + 50) / 100;
    const std::optional<__int128> read = readCapitals(text);
    FUZZ_CHECK(read.has_value() && *read == wholeFen);
    return 0;
}
