// The decimal parser and arithmetic. The input is one or two numbers separated by '|': each text
// the parser accepts writes back to a text that parses to the same value, rounding agrees with
// the text of fewer places, and the clamping operations agree with the checked ones wherever the
// checked ones have a result.
#include "FuzzSupport.h"

#include "common/Decimal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList parts = text.split(u'|');

    std::optional<Decimal> numbers[2];
    for (int i = 0; i < 2 && i < parts.size(); ++i) {
        const std::optional<Decimal> d = Decimal::parse(parts[i]);
        FUZZ_CHECK(Decimal::fromVariant(QVariant(parts[i])) == d);
        if (!d)
            continue;
        FUZZ_CHECK(Decimal::parse(d->toString()) == d);
        for (int places = 0; places <= Decimal::Places; ++places) {
            const std::optional<Decimal> r = Decimal::parse(d->toString(places));
            FUZZ_CHECK(r.has_value() && *r == d->rounded(places));
        }
        FUZZ_CHECK(d->abs() >= Decimal());
        // Through a double and back: within one unit of the last place below 10^11.
        if (d->abs() < Decimal::fromRaw(qint64(1e15))) {
            const qint64 back = Decimal::fromDouble(d->toDouble()).raw();
            FUZZ_CHECK(back - d->raw() <= 1 && d->raw() - back <= 1);
        }
        numbers[i] = d;
    }
    if (!numbers[0] || !numbers[1])
        return 0;
    const Decimal a = *numbers[0], b = *numbers[1];
    if (const auto s = Decimal::checkedAdd(a, b))
        FUZZ_CHECK(*s == a + b);
    if (const auto s = Decimal::checkedSub(a, b))
        FUZZ_CHECK(*s == a - b);
    if (const auto s = Decimal::checkedMul(a, b))
        FUZZ_CHECK(*s == a * b);
    if (const auto s = Decimal::checkedDiv(a, b))
        FUZZ_CHECK(*s == a / b);
    FUZZ_CHECK((a < b) == (a.raw() < b.raw()));
    return 0;
}
