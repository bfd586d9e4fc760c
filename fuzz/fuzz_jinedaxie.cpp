// The amount in capitals: any amount the type holds is written with the capital digits and units
// only, ends in 整, and is negative exactly when the amount rounds to a negative number of fen.
#include "FuzzSupport.h"

#include "common/Common.h"
#include "common/Decimal.h"

#include <cstring>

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
    return 0;
}
