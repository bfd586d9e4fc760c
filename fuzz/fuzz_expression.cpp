// The expression parser and evaluator: any text parses or gives an error inside the text, and
// every expression it parses evaluates to a value or an error against fields, functions and
// totals that answer with a mix of values.
#include "FuzzSupport.h"

#include "reportengine/Expression.h"

#include <QDate>

namespace {

// Env answers every lookup without a database. A field's answer depends only on (set length +
// field length) mod 5, so set "a" with field "bc" (1 + 2 = 3) gives the integer -7, and one length
// sum in five gives an error instead.
class Env : public rpt::Environment
{
public:
    bool field(const QString &set, const QString &field, rpt::Value &out, QString &error) override
    {
        switch ((set.size() + field.size()) % 5) {
        case 0: out = rpt::Value::number(Decimal::fromRaw(123456789)); return true;
        case 1: out = rpt::Value::text(QStringLiteral("客户'A%_")); return true;
        case 2: out = rpt::Value::date(QDate(2011, 2, 27)); return true;
        case 3: out = rpt::Value::integer(-7); return true;
        default: error = QStringLiteral("no such field"); return false;
        }
    }
    // Only names whose upper-cased form starts with F succeed: they return their first argument,
    // or an empty value when there are none. Any other name fails, so the evaluator's error path
    // for calls is exercised too.
    bool call(const QString &, const QString &upperName, const QVector<rpt::Value> &args, rpt::Value &out,
              QString &error) override
    {
        if (upperName.startsWith(u'F')) {
            out = args.isEmpty() ? rpt::Value() : args.first();
            return true;
        }
        error = QStringLiteral("no such function");
        return false;
    }
    // Every total is zero, whatever node asks for it.
    bool aggregate(const rpt::Node &, rpt::Value &out, QString &) override
    {
        out = rpt::Value::number(Decimal(0));
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const rpt::ParsedText parsed = rpt::parseText(text);
    // A refused text must say why, and point inside it. A position equal to text.size() means just
    // past the end.
    if (parsed.error) {
        FUZZ_CHECK(!parsed.error->message.isEmpty());
        FUZZ_CHECK(parsed.error->pos >= 0 && parsed.error->pos <= text.size());
        return 0;
    }
    Env env;
    for (const rpt::TextPart &part : parsed.parts) {
        if (!part.expr)
            continue;
        // Each expression part is evaluated on its own against the same Env. A failure must carry
        // a message.
        const rpt::EvalResult r = rpt::evaluate(*part.expr, env);
        if (!r.ok())
            FUZZ_CHECK(!r.error->message.isEmpty());
    }
    // The whole input is also tried as one bare expression, which may be refused where parseText
    // accepted it. Only the position of such an error is checked.
    rpt::ParseError error;
    if (!rpt::parseExpression(text, &error))
        FUZZ_CHECK(error.pos >= 0 && error.pos <= text.size());
    return 0;
}
