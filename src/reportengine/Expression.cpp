/*
 * Parses and evaluates the report's expression language. A Lexer cuts text into tokens and a
 * recursive-descent Parser builds a tree of Node objects, one function per precedence level from
 * "or" down to literals, fields and calls; parseText splits a template into literal runs and
 * bracketed expressions. evaluate walks a tree with an Evaluator that does arithmetic, comparison
 * and a few built-in functions itself and asks the Environment for fields, aggregates and every
 * other function. Errors carry a position in the original text, and at each stage only the first
 * error is kept.
 */
#include "reportengine/Expression.h"

#include "common/Clock.h"

#include <algorithm>
#include <limits>

namespace rpt {

namespace {

// ------------------------------------------------------------------------------------------
// Lexer

struct Token
{
    // End also marks the end of input; Op tokens carry their symbol in text.
    enum class Kind { End, Number, String, Ident, Op, LParen, RParen, LBracket, RBracket, Comma, Dot };
    Kind kind = Kind::End;
    QString text;
    // Set only for Number tokens: an integer when the digits fit in qint64, otherwise a
    // fixed-point number.
    Value number;
    // Position in the enclosing text: the lexer's offset plus the index within its own text.
    int pos = 0;
};

bool isIdentStart(QChar c)
{
    // Accepting a high surrogate lets characters outside the Basic Multilingual Plane start a
    // name; isIdentPart then takes the low half.
    return c.isLetter() || c == u'_' || c.isHighSurrogate();
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isSurrogate();
}

class Lexer
{
public:
    // Keeps a reference to text, so the string must outlive the lexer.
    Lexer(const QString &text, int offset) : fText(text), fOffset(offset) {}

    bool next(Token &t, ParseError &error)
    {
        // Whitespace is skipped before every token; at the end of input the End token's position
        // is the text's length plus the offset.
        while (fPos < fText.size() && fText[fPos].isSpace())
            ++fPos;
        t = Token();
        t.pos = fOffset + fPos;
        if (fPos >= fText.size())
            return true;
        const QChar c = fText[fPos];
        // Only ASCII digits start a number, since isDigit alone also accepts digits of other
        // scripts.
        if (c.isDigit() && c.unicode() < 128)
            return number(t, error);
        if (c == u'\'' || c == u'"')
            return string(t, error);
        if (isIdentStart(c)) {
            const int start = fPos;
            while (fPos < fText.size() && isIdentPart(fText[fPos]))
                ++fPos;
            t.kind = Token::Kind::Ident;
            t.text = fText.mid(start, fPos - start);
            return true;
        }
        ++fPos;
        switch (c.unicode()) {
        case '(': t.kind = Token::Kind::LParen; return true;
        case ')': t.kind = Token::Kind::RParen; return true;
        case '[': t.kind = Token::Kind::LBracket; return true;
        case ']': t.kind = Token::Kind::RBracket; return true;
        case ',': t.kind = Token::Kind::Comma; return true;
        case '.': t.kind = Token::Kind::Dot; return true;
        case '+': case '-': case '*': case '/': case '&': case '=':
            t.kind = Token::Kind::Op;
            t.text = QString(c);
            return true;
        case '<': case '>': case '!':
            t.kind = Token::Kind::Op;
            t.text = QString(c);
            // Two-character operators are "<=", "<>", ">=" and "!="; "=" is never joined, so "=="
            // lexes as two "=" tokens and fails in the parser.
            if (fPos < fText.size() && (fText[fPos] == u'=' || (c == u'<' && fText[fPos] == u'>'))) {
                t.text += fText[fPos];
                ++fPos;
            }
            // "!=" becomes "<>", so the parser and evaluator know only one not-equal operator.
            if (t.text == u"!=")
                t.text = QStringLiteral("<>");
            if (t.text == u"!") {
                error = {QStringLiteral("不认识的符号“!”"), t.pos};
                return false;
            }
            return true;
        default:
            error = {QStringLiteral("不认识的符号“%1”").arg(c), t.pos};
            return false;
        }
    }

private:
    bool number(Token &t, ParseError &error)
    {
        const int start = fPos;
        while (fPos < fText.size() && fText[fPos].isDigit() && fText[fPos].unicode() < 128)
            ++fPos;
        bool fraction = false;
        // A point counts as a decimal point only when a digit follows; in "12.x" the number stops
        // at 12 and the point becomes a Dot token.
        if (fPos + 1 < fText.size() && fText[fPos] == u'.' && fText[fPos + 1].isDigit()) {
            fraction = true;
            ++fPos;
            while (fPos < fText.size() && fText[fPos].isDigit() && fText[fPos].unicode() < 128)
                ++fPos;
        }
        const QString s = fText.mid(start, fPos - start);
        t.kind = Token::Kind::Number;
        t.text = s;
        // An integer too large for qint64 is not an error here; it falls through and gets a second
        // chance as a fixed-point number.
        if (!fraction) {
            bool ok = false;
            const qint64 n = s.toLongLong(&ok);
            if (ok) {
                t.number = Value::integer(n);
                return true;
            }
        }
        const auto d = Decimal::parse(s);
        // Rejected when Decimal cannot hold the value or when the text has more fraction digits
        // than Decimal::Places.
        if (!d || (fraction && s.mid(s.indexOf(u'.') + 1).size() > Decimal::Places)) {
            error = {QStringLiteral("数字“%1”超出范围或小数位数多于4位").arg(s), t.pos};
            return false;
        }
        t.number = Value::number(*d);
        return true;
    }

    bool string(Token &t, ParseError &error)
    {
        const QChar quote = fText[fPos];
        ++fPos;
        QString s;
        while (fPos < fText.size()) {
            if (fText[fPos] == quote) {
                // A doubled quote stands for one quote character, so 'it''s' gives it's; the other
                // kind of quote needs no escape inside.
                if (fPos + 1 < fText.size() && fText[fPos + 1] == quote) {
                    s += quote;
                    fPos += 2;
                    continue;
                }
                ++fPos;
                t.kind = Token::Kind::String;
                t.text = s;
                return true;
            }
            s += fText[fPos++];
        }
        // The error points at the opening quote.
        error = {QStringLiteral("文字缺少结尾的引号"), t.pos};
        return false;
    }

    const QString &fText;
    int fOffset;
    int fPos = 0;
};

// ------------------------------------------------------------------------------------------
// Parser

bool isKeyword(const Token &t, const char *word)
{
    // Keywords match in any letter case, so "AND", "And" and "and" are the same.
    return t.kind == Token::Kind::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

std::optional<AggregateKind> aggregateKind(const QString &name)
{
    const QString u = name.toUpper();
    if (u == u"SUM") return AggregateKind::Sum;
    if (u == u"COUNT") return AggregateKind::Count;
    if (u == u"AVG") return AggregateKind::Avg;
    if (u == u"MIN") return AggregateKind::Min;
    if (u == u"MAX") return AggregateKind::Max;
    return std::nullopt;
}

std::optional<Scope> scopeFromName(const QString &name)
{
    const QString l = name.toLower();
    if (l == u"band") return Scope::Band;
    if (l == u"group") return Scope::Group;
    if (l == u"page") return Scope::Page;
    if (l == u"report") return Scope::Report;
    if (l == u"running") return Scope::Running;
    return std::nullopt;
}

class Parser
{
public:
    Parser(const QString &text, int offset) : fLexer(text, offset) {}

    NodePtr parse(ParseError *error)
    {
        // advance loads the first token; a lexing failure there leaves fError set and n null.
        NodePtr n;
        if (advance()) {
            n = orExpr();
            // After a complete expression only End may remain; "a < b < c" stops after "a < b" and
            // is reported here at the second "<".
            if (n && fTok.kind != Token::Kind::End)
                fail(QStringLiteral("多余的内容“%1”").arg(tokenText(fTok)), fTok.pos);
        }
        if (fError) {
            if (error)
                *error = *fError;
            return nullptr;
        }
        return n;
    }

private:
    static QString tokenText(const Token &t)
    {
        switch (t.kind) {
        case Token::Kind::End: return QStringLiteral("结尾");
        case Token::Kind::LParen: return QStringLiteral("(");
        case Token::Kind::RParen: return QStringLiteral(")");
        case Token::Kind::LBracket: return QStringLiteral("[");
        case Token::Kind::RBracket: return QStringLiteral("]");
        case Token::Kind::Comma: return QStringLiteral(",");
        case Token::Kind::Dot: return QStringLiteral(".");
        default: return t.text;
        }
    }

    bool advance()
    {
        ParseError e;
        // On a lexing failure the current token is reset to End so every loop in the descent
        // stops.
        if (!fLexer.next(fTok, e)) {
            fError = e;
            fTok = Token();
            return false;
        }
        return true;
    }

    NodePtr fail(const QString &message, int pos)
    {
        // Only the first message is kept, so the error nearest its cause is the one returned.
        if (!fError)
            fError = ParseError{message, pos};
        return nullptr;
    }

    // Every level of brackets, calls, signs and "not" is a level of recursion here and in the
    // evaluator, and a chain of operators a level of the evaluator: bounded, so that a pasted or
    // damaged text gives a message instead of running out of stack.
    static constexpr int kMaxNesting = 200;
    // Each binary node adds one, counted over the whole text: a sum of 2002 terms needs 2001
    // operators and fails.
    static constexpr int kMaxOperators = 2000;
    int fNesting = 0;
    int fOperators = 0;

    // Raises the depth while an instance lives in orExpr, notExpr or unary; every bracket pair
    // passes through orExpr, so 201 nested brackets exceed kMaxNesting.
    struct Nested
    {
        explicit Nested(Parser &p) : parser(p) { ++parser.fNesting; }
        ~Nested() { --parser.fNesting; }
        bool tooDeep() const { return parser.fNesting > kMaxNesting; }
        Parser &parser;
    };

    NodePtr binary(const QString &op, int pos, NodePtr a, NodePtr b)
    {
        if (++fOperators > kMaxOperators)
            return fail(QStringLiteral("表达式中的运算太多"), pos);
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Binary;
        n->name = op;
        n->pos = pos;
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    // Lowest precedence: a left-associative chain of "or" over andExpr, so "a or b or c" is (a or
    // b) or c.
    NodePtr orExpr()
    {
        const Nested nested(*this);
        if (nested.tooDeep())
            return fail(QStringLiteral("表达式嵌套太深"), fTok.pos);
        NodePtr left = andExpr();
        while (left && isKeyword(fTok, "or")) {
            const int pos = fTok.pos;
            if (!advance())
                return nullptr;
            NodePtr right = andExpr();
            if (!right)
                return nullptr;
            left = binary(QStringLiteral("or"), pos, left, right);
        }
        return left;
    }

    NodePtr andExpr()
    {
        NodePtr left = notExpr();
        while (left && isKeyword(fTok, "and")) {
            const int pos = fTok.pos;
            if (!advance())
                return nullptr;
            NodePtr right = notExpr();
            if (!right)
                return nullptr;
            left = binary(QStringLiteral("and"), pos, left, right);
        }
        return left;
    }

    // "not" binds looser than comparisons, so "not a = b" means not (a = b); repeated "not"
    // recurses and is counted by Nested.
    NodePtr notExpr()
    {
        const Nested nested(*this);
        if (nested.tooDeep())
            return fail(QStringLiteral("表达式嵌套太深"), fTok.pos);
        if (isKeyword(fTok, "not")) {
            const int pos = fTok.pos;
            if (!advance())
                return nullptr;
            NodePtr operand = notExpr();
            if (!operand)
                return nullptr;
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Unary;
            n->name = QStringLiteral("not");
            n->pos = pos;
            n->args = {operand};
            return n;
        }
        return comparison();
    }

    // At most one comparison operator is taken, so comparisons do not chain.
    NodePtr comparison()
    {
        NodePtr left = concatenation();
        if (left && fTok.kind == Token::Kind::Op
            && (fTok.text == u"=" || fTok.text == u"<>" || fTok.text == u"<" || fTok.text == u">"
                || fTok.text == u"<=" || fTok.text == u">=")) {
            const QString op = fTok.text;
            const int pos = fTok.pos;
            if (!advance())
                return nullptr;
            NodePtr right = concatenation();
            if (!right)
                return nullptr;
            left = binary(op, pos, left, right);
        }
        return left;
    }

    // "&" sits below + and -, so "1 + 2 & 'x'" gives the text "3x".
    NodePtr concatenation()
    {
        NodePtr left = additive();
        while (left && fTok.kind == Token::Kind::Op && fTok.text == u"&") {
            const int pos = fTok.pos;
            if (!advance())
                return nullptr;
            NodePtr right = additive();
            if (!right)
                return nullptr;
            left = binary(QStringLiteral("&"), pos, left, right);
        }
        return left;
    }

    NodePtr additive()
    {
        NodePtr left = multiplicative();
        while (left && fTok.kind == Token::Kind::Op && (fTok.text == u"+" || fTok.text == u"-")) {
            const QString op = fTok.text;
            const int pos = fTok.pos;
            if (!advance())
                return nullptr;
            NodePtr right = multiplicative();
            if (!right)
                return nullptr;
            left = binary(op, pos, left, right);
        }
        return left;
    }

    NodePtr multiplicative()
    {
        NodePtr left = unary();
        while (left && fTok.kind == Token::Kind::Op && (fTok.text == u"*" || fTok.text == u"/")) {
            const QString op = fTok.text;
            const int pos = fTok.pos;
            if (!advance())
                return nullptr;
            NodePtr right = unary();
            if (!right)
                return nullptr;
            left = binary(op, pos, left, right);
        }
        return left;
    }

    NodePtr unary()
    {
        const Nested nested(*this);
        if (nested.tooDeep())
            return fail(QStringLiteral("表达式嵌套太深"), fTok.pos);
        // A leading "+" is dropped from the tree; "-" becomes a Unary node binding tighter than *
        // and /, so "-2 * 3" is (-2) * 3.
        if (fTok.kind == Token::Kind::Op && (fTok.text == u"-" || fTok.text == u"+")) {
            const QString op = fTok.text;
            const int pos = fTok.pos;
            if (!advance())
                return nullptr;
            NodePtr operand = unary();
            if (!operand)
                return nullptr;
            if (op == u"+")
                return operand;
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Unary;
            n->name = op;
            n->pos = pos;
            n->args = {operand};
            return n;
        }
        return primary();
    }

    bool expect(Token::Kind kind, const QString &what)
    {
        if (fTok.kind != kind) {
            fail(QStringLiteral("缺少“%1”").arg(what), fTok.pos);
            return false;
        }
        return advance();
    }

    NodePtr primary()
    {
        const Token t = fTok;
        switch (t.kind) {
        case Token::Kind::Number: {
            if (!advance())
                return nullptr;
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Literal;
            n->literal = t.number;
            n->pos = t.pos;
            return n;
        }
        case Token::Kind::String: {
            if (!advance())
                return nullptr;
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Literal;
            n->literal = Value::text(t.text);
            n->pos = t.pos;
            return n;
        }
        // Square brackets group like parentheses, but each opening must be closed by its own kind:
        // "[a)" reports the missing "]".
        case Token::Kind::LParen:
        case Token::Kind::LBracket: {
            const bool bracket = t.kind == Token::Kind::LBracket;
            if (!advance())
                return nullptr;
            NodePtr inner = orExpr();
            if (!inner)
                return nullptr;
            if (!expect(bracket ? Token::Kind::RBracket : Token::Kind::RParen,
                        bracket ? QStringLiteral("]") : QStringLiteral(")")))
                return nullptr;
            return inner;
        }
        case Token::Kind::Ident:
            return identifier();
        case Token::Kind::End:
            return fail(QStringLiteral("表达式不完整"), t.pos);
        default:
            return fail(QStringLiteral("此处不能出现“%1”").arg(tokenText(t)), t.pos);
        }
    }

    NodePtr identifier()
    {
        const Token t = fTok;
        if (isKeyword(t, "true") || isKeyword(t, "false")) {
            if (!advance())
                return nullptr;
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Literal;
            n->literal = Value::boolean(isKeyword(t, "true"));
            n->pos = t.pos;
            return n;
        }
        // These keywords cannot stand as operands, as in "a and and b".
        if (isKeyword(t, "and") || isKeyword(t, "or") || isKeyword(t, "not"))
            return fail(QStringLiteral("此处不能出现“%1”").arg(t.text), t.pos);
        if (!advance())
            return nullptr;
        // set.field: the field may be a quoted text, so a name with spaces works, as in
        // orders.'unit price'.
        if (fTok.kind == Token::Kind::Dot) {
            if (!advance())
                return nullptr;
            if (fTok.kind != Token::Kind::Ident && fTok.kind != Token::Kind::String)
                return fail(QStringLiteral("“%1.”后面缺少字段名").arg(t.text), fTok.pos);
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Field;
            n->set = t.text;
            n->field = fTok.text;
            n->pos = t.pos;
            if (!advance())
                return nullptr;
            return n;
        }
        // Any other name becomes a Call, with or without parentheses; a bare name such as PAGE is
        // a Call with no arguments.
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Call;
        n->name = t.text;
        n->pos = t.pos;
        if (fTok.kind == Token::Kind::LParen) {
            if (!advance())
                return nullptr;
            if (fTok.kind != Token::Kind::RParen) {
                for (;;) {
                    NodePtr arg = orExpr();
                    if (!arg)
                        return nullptr;
                    n->args.append(arg);
                    if (fTok.kind == Token::Kind::Comma) {
                        if (!advance())
                            return nullptr;
                        continue;
                    }
                    break;
                }
            }
            if (!expect(Token::Kind::RParen, QStringLiteral(")")))
                return nullptr;
        }
        // Aggregate names are recognised in any letter case, only after the arguments are parsed.
        if (const auto agg = aggregateKind(n->name))
            return aggregate(n, *agg);
        return n;
    }

    NodePtr aggregate(const NodePtr &call, AggregateKind kind)
    {
        // One expression and an optional scope: SUM(qty) or SUM(qty, group).
        if (call->args.isEmpty() || call->args.size() > 2)
            return fail(QStringLiteral("%1需要一个表达式和可选的范围（band、group、page、report、running）")
                            .arg(call->name.toUpper()),
                        call->pos);
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Aggregate;
        n->aggregate = kind;
        n->name = call->name.toUpper();
        n->pos = call->pos;
        n->args = {call->args[0]};
        if (call->args.size() == 2) {
            const Node &s = *call->args[1];
            // The scope must be a Call without arguments whose name scopeFromName accepts; a
            // field, text or number is rejected. With one argument n->scope stays empty.
            const auto scope = s.kind == Node::Kind::Call && s.args.isEmpty() ? scopeFromName(s.name) : std::nullopt;
            if (!scope)
                return fail(QStringLiteral("范围只能是 band、group、page、report 或 running"), s.pos);
            n->scope = scope;
        }
        bool nested = false;
        // The whole first argument is searched, so SUM(MAX(x)) and SUM(a + COUNT(b)) are both
        // rejected.
        visitNodes(n->args[0], [&](Node &inner) { nested = nested || inner.kind == Node::Kind::Aggregate; });
        if (nested)
            return fail(QStringLiteral("合计函数里不能再用合计函数"), n->pos);
        return n;
    }

    Lexer fLexer;
    Token fTok;
    std::optional<ParseError> fError;
};

// ------------------------------------------------------------------------------------------
// Evaluation

constexpr qint64 RawLimit = std::numeric_limits<qint64>::max();

// Empty takes the role of the other operand's zero ("" for text, 0 for numbers).
Value emptyLike(const Value &other)
{
    if (other.type() == Value::Type::Text)
        return Value::text(QString());
    // An empty or numeric partner makes empty act as integer 0; a date or time partner leaves it
    // Empty.
    if (other.isNumeric() || other.isEmpty())
        return Value::integer(0);
    if (other.type() == Value::Type::Boolean)
        return Value::boolean(false);
    return {};
}

// Names a value's type for error messages, both kinds of number sharing one word.
QString typeWord(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Text: return QStringLiteral("文字");
    case Value::Type::Integer:
    case Value::Type::Number: return QStringLiteral("数字");
    case Value::Type::Date:
    case Value::Type::DateTime:
    case Value::Type::Time: return QStringLiteral("日期时间");
    case Value::Type::Boolean: return QStringLiteral("逻辑值");
    case Value::Type::Empty: return QStringLiteral("空值");
    }
    return {};
}

std::optional<Value> arithmetic(const QString &op, Value a, Value b, QString &error)
{
    // Empty with empty stays empty; one empty side takes the other's zero, so empty + 5 gives 5
    // and empty * 5 gives 0.
    if (a.isEmpty() && b.isEmpty())
        return Value();
    if (a.isEmpty())
        a = emptyLike(b);
    if (b.isEmpty())
        b = emptyLike(a);
    using T = Value::Type;
    if (a.isNumeric() && b.isNumeric()) {
        // Division always goes through Decimal, even for two integers: 7 / 2 gives the number 3.5,
        // not 3.
        if (op == u"/") {
            const auto x = a.toDecimal();
            const auto y = b.toDecimal();
            if (!x || !y) {
                error = QStringLiteral("数值超出范围");
                return std::nullopt;
            }
            if (y->isZero()) {
                error = QStringLiteral("除数为零");
                return std::nullopt;
            }
            const auto r = Decimal::checkedDiv(*x, *y);
            if (!r) {
                error = QStringLiteral("数值超出范围");
                return std::nullopt;
            }
            return Value::number(*r);
        }
        if (a.type() == T::Integer && b.type() == T::Integer) {
            // Integers are combined in 128 bits so overflow shows before narrowing: qint64 max + 1
            // exceeds RawLimit and reports out of range instead of wrapping.
            const __int128 x = a.asInteger(), y = b.asInteger();
            const __int128 r = op == u"+" ? x + y : op == u"-" ? x - y : x * y;
            if (r > RawLimit || r < -RawLimit) {
                error = QStringLiteral("数值超出范围");
                return std::nullopt;
            }
            return Value::integer(qint64(r));
        }
        // Mixed integer and fixed-point operands use the checked Decimal operations; an integer
        // too large for Decimal gives the out-of-range error.
        const auto x = a.toDecimal();
        const auto y = b.toDecimal();
        std::optional<Decimal> r;
        if (x && y)
            r = op == u"+" ? Decimal::checkedAdd(*x, *y) : op == u"-" ? Decimal::checkedSub(*x, *y) : Decimal::checkedMul(*x, *y);
        if (!r) {
            error = QStringLiteral("数值超出范围");
            return std::nullopt;
        }
        return Value::number(*r);
    }
    // Only "+" joins two texts this way; "&" joins values of any type.
    if (op == u"+" && a.type() == T::Text && b.type() == T::Text)
        return Value::text(a.asText() + b.asText());
    // Dates move by whole days; two dates differ by a number of days.
    auto isDay = [](const Value &v) { return v.type() == T::Date || v.type() == T::DateTime; };
    // A DateTime moved by days keeps its time of day; the day count must be an Integer, not a
    // fixed-point number.
    if ((op == u"+" || op == u"-") && isDay(a) && b.type() == T::Integer) {
        const qint64 days = op == u"+" ? b.asInteger() : -b.asInteger();
        if (a.type() == T::Date)
            return Value::date(a.asDate().addDays(days));
        return Value::dateTime(a.asDateTime().addDays(days));
    }
    // integer + date is handled by swapping the operands; integer - date falls through to the
    // error.
    if (op == u"+" && a.type() == T::Integer && isDay(b))
        return arithmetic(op, b, a, error);
    // Days are counted from b to a using the dates only: a date five days after another minus that
    // other gives 5, the reverse gives -5.
    if (op == u"-" && isDay(a) && isDay(b)) {
        const QDate x = a.type() == T::Date ? a.asDate() : a.asDateTime().date();
        const QDate y = b.type() == T::Date ? b.asDate() : b.asDateTime().date();
        return Value::integer(y.daysTo(x));
    }
    error = QStringLiteral("“%1”不能用于%2和%3").arg(op, typeWord(a), typeWord(b));
    return std::nullopt;
}

class Evaluator
{
public:
    explicit Evaluator(Environment &env) : fEnv(env) {}

    // Dispatches by node kind; a nullopt result means error holds the first message.
    std::optional<Value> eval(const Node &n)
    {
        switch (n.kind) {
        case Node::Kind::Literal:
            return n.literal;
        case Node::Kind::Field: {
            Value v;
            QString error;
            if (!fEnv.field(n.set, n.field, v, error))
                return fail(error, n.pos);
            return v;
        }
        case Node::Kind::Aggregate: {
            Value v;
            QString error;
            if (!fEnv.aggregate(n, v, error))
                return fail(error, n.pos);
            return v;
        }
        case Node::Kind::Unary: {
            const auto v = eval(*n.args[0]);
            if (!v)
                return std::nullopt;
            // "not" works on any value through isTrue, while negation needs a number; negating
            // empty gives empty.
            if (n.name == u"not")
                return Value::boolean(!v->isTrue());
            if (v->isEmpty())
                return Value();
            if (v->type() == Value::Type::Integer)
                return Value::integer(-v->asInteger());
            if (v->type() == Value::Type::Number)
                return Value::number(-v->asNumber());
            return fail(QStringLiteral("负号只能用于数字"), n.pos);
        }
        case Node::Kind::Binary:
            return binary(n);
        case Node::Kind::Call:
            return call(n);
        }
        return std::nullopt;
    }

    // The first failure's message and position; later failures do not overwrite it.
    std::optional<ParseError> error;

private:
    std::optional<Value> fail(const QString &message, int pos)
    {
        if (!error)
            error = ParseError{message, pos};
        return std::nullopt;
    }

    std::optional<Value> binary(const Node &n)
    {
        const QString &op = n.name;
        // "and" and "or" short-circuit, so the right side is not evaluated when the left decides
        // and an error there goes unreported; both always give a boolean.
        if (op == u"and" || op == u"or") {
            const auto a = eval(*n.args[0]);
            if (!a)
                return std::nullopt;
            if (op == u"and" && !a->isTrue())
                return Value::boolean(false);
            if (op == u"or" && a->isTrue())
                return Value::boolean(true);
            const auto b = eval(*n.args[1]);
            if (!b)
                return std::nullopt;
            return Value::boolean(b->isTrue());
        }
        const auto a = eval(*n.args[0]);
        if (!a)
            return std::nullopt;
        const auto b = eval(*n.args[1]);
        if (!b)
            return std::nullopt;
        // "&" converts both sides with toText, so 1 & 'kg' gives "1kg".
        if (op == u"&")
            return Value::text(a->toText() + b->toText());
        if (op == u"+" || op == u"-" || op == u"*" || op == u"/") {
            QString reason;
            const auto r = arithmetic(op, *a, *b, reason);
            if (!r)
                return fail(reason, n.pos);
            return r;
        }
        // Any remaining operator is a comparison; pairs compareValues cannot order, such as a text
        // and a number, give an error.
        const auto c = compareValues(*a, *b);
        if (!c)
            return fail(QStringLiteral("不能比较%1和%2").arg(typeWord(*a), typeWord(*b)), n.pos);
        if (op == u"=") return Value::boolean(*c == 0);
        if (op == u"<>") return Value::boolean(*c != 0);
        if (op == u"<") return Value::boolean(*c < 0);
        if (op == u">") return Value::boolean(*c > 0);
        if (op == u"<=") return Value::boolean(*c <= 0);
        return Value::boolean(*c >= 0);
    }

    bool arity(const Node &n, int min, int max)
    {
        if (n.args.size() < min || n.args.size() > max) {
            fail(min == max ? QStringLiteral("%1需要%2个参数").arg(n.name).arg(min)
                            : QStringLiteral("%1需要%2到%3个参数").arg(n.name).arg(min).arg(max),
                 n.pos);
            return false;
        }
        return true;
    }

    std::optional<Value> call(const Node &n)
    {
        const QString upper = n.name.toUpper();
        // IIF evaluates only the branch it picks, so IIF(x = 0, 0, 1 / x) never divides by zero.
        if (upper == u"IIF") {
            if (!arity(n, 3, 3))
                return std::nullopt;
            const auto c = eval(*n.args[0]);
            if (!c)
                return std::nullopt;
            return eval(*n.args[c->isTrue() ? 1 : 2]);
        }
        QVector<Value> args;
        // Every other function evaluates all arguments first, left to right, stopping at the first
        // error; arity is checked only afterwards.
        for (const auto &a : n.args) {
            const auto v = eval(*a);
            if (!v)
                return std::nullopt;
            args.append(*v);
        }
        if (upper == u"FORMAT") {
            if (!arity(n, 2, 2))
                return std::nullopt;
            return Value::text(formatValue(args[0], args[1].toText()));
        }
        if (upper == u"ROUND") {
            if (!arity(n, 1, 2))
                return std::nullopt;
            if (args[0].isEmpty())
                return Value();
            const auto d = args[0].toDecimal();
            // Places come from the second argument only when it is an integer, else 0, and are
            // clamped to 0..Decimal::Places, so ROUND(x, -1) rounds to a whole number.
            const int places = args.size() > 1 && args[1].type() == Value::Type::Integer ? int(args[1].asInteger()) : 0;
            // Integers come back unchanged whatever the places; a value toDecimal rejects is an
            // error.
            if (!d || args[0].type() == Value::Type::Integer)
                return d ? args[0] : fail(QStringLiteral("ROUND只能用于数字"), n.pos);
            return Value::number(d->rounded(std::clamp(places, 0, int(Decimal::Places))));
        }
        if (upper == u"ABS") {
            if (!arity(n, 1, 1))
                return std::nullopt;
            if (args[0].type() == Value::Type::Integer)
                return Value::integer(args[0].asInteger() < 0 ? -args[0].asInteger() : args[0].asInteger());
            if (args[0].type() == Value::Type::Number)
                return Value::number(args[0].asNumber().abs());
            if (args[0].isEmpty())
                return Value();
            return fail(QStringLiteral("ABS只能用于数字"), n.pos);
        }
        // DATE and TIME are built in only without arguments; with arguments they go to the
        // environment like other names.
        if (upper == u"DATE" && args.isEmpty())
            return Value::date(Clock::Today());
        if (upper == u"TIME" && args.isEmpty())
            return Value::time(Clock::Now().time());
        Value out;
        QString reason;
        // Everything else, including PAGE, TOTALPAGES, LINE and unknown names, goes to the
        // environment with the name as written and its upper-case form.
        if (!fEnv.call(n.name, upper, args, out, reason))
            return fail(reason, n.pos);
        return out;
    }

    Environment &fEnv;
};

} // namespace

// offset is added to every position, so errors inside a bracketed part point into the whole text.
NodePtr parseExpression(const QString &text, ParseError *error, int offset)
{
    Parser p(text, offset);
    return p.parse(error);
}

// True when exactly one expression is present and all literal text is whitespace: " [a.b] " is
// single, "x [a.b]" and "[a][b]" are not.
bool ParsedText::singleExpression() const
{
    int exprs = 0;
    for (const TextPart &p : parts) {
        if (p.expr)
            ++exprs;
        else if (!p.literal.trimmed().isEmpty())
            return false;
    }
    return exprs == 1;
}

ParsedText parseText(const QString &text)
{
    ParsedText out;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        // The matching bracket, skipping quoted text and nested brackets.
        int depth = 0;
        int j = i;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == u'\'' || c == u'"')
                quote = c;
            else if (c == u'[')
                ++depth;
            else if (c == u']' && --depth == 0)
                break;
        }
        // An unclosed bracket is reported at its "[" position; parts gathered before it stay in
        // out.
        if (j >= text.size()) {
            out.error = ParseError{QStringLiteral("“[”没有对应的“]”"), i};
            return out;
        }
        // The literal run before the bracket is flushed first, keeping parts in text order.
        if (!literal.isEmpty()) {
            out.parts.append({literal, nullptr});
            literal.clear();
        }
        ParseError e;
        // The inner text is parsed with offset i + 1 so positions count from the start of the
        // whole template.
        NodePtr expr = parseExpression(text.mid(i + 1, j - i - 1), &e, i + 1);
        if (!expr) {
            out.error = e;
            return out;
        }
        out.parts.append({QString(), expr});
        i = j + 1;
    }
    if (!literal.isEmpty())
        out.parts.append({literal, nullptr});
    return out;
}

void visitNodes(const NodePtr &node, const std::function<void(Node &)> &fn)
{
    if (!node)
        return;
    // Pre-order: a node is visited before its arguments; null nodes are skipped.
    fn(*node);
    for (const NodePtr &a : node->args)
        visitNodes(a, fn);
}

EvalResult evaluate(const Node &node, Environment &env)
{
    Evaluator e(env);
    EvalResult r;
    const auto v = e.eval(node);
    // When evaluation fails without a recorded message, a generic one is given at the node's
    // position.
    if (v)
        r.value = *v;
    else
        r.error = e.error ? *e.error : ParseError{QStringLiteral("无法计算"), node.pos};
    return r;
}

std::optional<Value> addValues(const Value &a, const Value &b)
{
    QString error;
    // Addition by the same rules as "+" in expressions, the message dropped; nullopt means the sum
    // failed.
    return arithmetic(QStringLiteral("+"), a, b, error);
}

std::optional<int> compareValues(const Value &a0, const Value &b0)
{
    Value a = a0, b = b0;
    if (a.isEmpty() && b.isEmpty())
        return 0;
    using T = Value::Type;
    auto isDay = [](const Value &v) { return v.type() == T::Date || v.type() == T::DateTime; };
    // An empty date is earlier than every date.
    if (a.isEmpty() && isDay(b))
        return -1;
    if (b.isEmpty() && isDay(a))
        return 1;
    // After the date cases an empty side takes the other's zero, so empty equals 0, "" and false,
    // while empty against a time cannot be compared.
    if (a.isEmpty())
        a = emptyLike(b);
    if (b.isEmpty())
        b = emptyLike(a);
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.isNumeric() && b.isNumeric()) {
        if (a.type() == T::Integer && b.type() == T::Integer)
            return sign(a.asInteger(), b.asInteger());
        // Mixed integer and fixed-point values compare exactly as Decimal.
        const auto x = a.toDecimal(), y = b.toDecimal();
        if (!x || !y) // integers beyond the fixed-point range
            return sign(a.isNumeric() && a.type() == T::Integer ? double(a.asInteger()) : a.asNumber().toDouble(),
                        b.type() == T::Integer ? double(b.asInteger()) : b.asNumber().toDouble());
        return sign(*x, *y);
    }
    if (a.type() == T::Text && b.type() == T::Text)
        return sign(QString::compare(a.asText(), b.asText()), 0);
    if (isDay(a) && isDay(b)) {
        // A Date counts as midnight of its day, so it equals a date-time at 00:00 and precedes any
        // later time that day.
        const QDateTime x = a.type() == T::Date ? QDateTime(a.asDate(), QTime(0, 0)) : a.asDateTime();
        const QDateTime y = b.type() == T::Date ? QDateTime(b.asDate(), QTime(0, 0)) : b.asDateTime();
        return sign(x, y);
    }
    if (a.type() == T::Time && b.type() == T::Time)
        return sign(a.asTime(), b.asTime());
    // false orders before true.
    if (a.type() == T::Boolean && b.type() == T::Boolean)
        return sign(int(a.asBoolean()), int(b.asBoolean()));
    // Pairs of other types, such as a text and a number, or a date and a time, cannot be compared.
    return std::nullopt;
}

const QVector<FunctionInfo> &builtinFunctions()
{
    // Built once on first use; each entry gives name, signature, description and category for
    // display. PAGE, TOTALPAGES, LINE and the aggregates are listed though the Environment answers
    // them.
    static const QVector<FunctionInfo> list = [] {
        const QString c = QStringLiteral("内置函数");
        return QVector<FunctionInfo>{
            {QStringLiteral("IIF"), QStringLiteral("IIF(条件, 成立时的值, 不成立时的值)"), QStringLiteral("按条件取两个值之一"), c},
            {QStringLiteral("FORMAT"), QStringLiteral("FORMAT(值, 格式)"), QStringLiteral("按格式显示数字或日期，如 #,##0.00、yyyy-mm-dd"), c},
            {QStringLiteral("ROUND"), QStringLiteral("ROUND(数字, 小数位数)"), QStringLiteral("四舍五入到指定小数位"), c},
            {QStringLiteral("ABS"), QStringLiteral("ABS(数字)"), QStringLiteral("绝对值"), c},
            {QStringLiteral("DATE"), QStringLiteral("DATE"), QStringLiteral("今天的日期"), c},
            {QStringLiteral("TIME"), QStringLiteral("TIME"), QStringLiteral("现在的时间"), c},
            {QStringLiteral("PAGE"), QStringLiteral("PAGE"), QStringLiteral("当前页码"), c},
            {QStringLiteral("TOTALPAGES"), QStringLiteral("TOTALPAGES"), QStringLiteral("总页数"), c},
            {QStringLiteral("LINE"), QStringLiteral("LINE"), QStringLiteral("当前数据行在本数据带中的行号"), c},
            {QStringLiteral("SUM"), QStringLiteral("SUM(表达式, 范围)"), QStringLiteral("合计；范围：band 本数据带、group 本组、page 本页、report 全部、running 累计到当前行"), c},
            {QStringLiteral("COUNT"), QStringLiteral("COUNT(表达式, 范围)"), QStringLiteral("非空值的个数"), c},
            {QStringLiteral("AVG"), QStringLiteral("AVG(表达式, 范围)"), QStringLiteral("平均值"), c},
            {QStringLiteral("MIN"), QStringLiteral("MIN(表达式, 范围)"), QStringLiteral("最小值"), c},
            {QStringLiteral("MAX"), QStringLiteral("MAX(表达式, 范围)"), QStringLiteral("最大值"), c},
        };
    }();
    return list;
}

QString scopeName(Scope scope)
{
    // The inverse of scopeFromName, giving the lower-case name the parser accepts.
    switch (scope) {
    case Scope::Band: return QStringLiteral("band");
    case Scope::Group: return QStringLiteral("group");
    case Scope::Page: return QStringLiteral("page");
    case Scope::Report: return QStringLiteral("report");
    case Scope::Running: return QStringLiteral("running");
    }
    return {};
}

} // namespace rpt
