#pragma once

#include "reportengine/Value.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace rpt {

// Which rows an aggregate sums: the rows of the current data band run (band), of the current group
// (group), of the current page (page), of the whole report (report), or every row up to and
// including the current one (running: a running balance, the carried-forward total of a page).
enum class Scope { Band, Group, Page, Report, Running };
enum class AggregateKind { Sum, Count, Avg, Min, Max };

// One node of a parsed expression. Positions are character offsets in the text the expression
// was parsed from (an element's whole text, so messages point into what the user typed).
struct Node
{
    enum class Kind { Literal, Field, Call, Unary, Binary, Aggregate };
    Kind kind = Kind::Literal;
    int pos = 0;
    Value literal;                              // Literal
    QString set, field;                         // Field: [set.field] or [set."caption"]
    QString name;                               // Call: as written; Unary/Binary: the operator
    QVector<std::shared_ptr<Node>> args;        // Call arguments, operands, the aggregated expression
    AggregateKind aggregate = AggregateKind::Sum;
    std::optional<Scope> scope;                 // Aggregate: as written, nothing for the default
    int slot = -1;                              // Aggregate: numbered by whoever keeps its totals
};
using NodePtr = std::shared_ptr<Node>;

struct ParseError
{
    QString message;
    int pos = 0;
};

// Parses one expression. `offset` is added to every position (the expression's place in a text).
NodePtr parseExpression(const QString &text, ParseError *error, int offset = 0);

// An element's text: literal pieces and [expression] pieces.
struct TextPart
{
    QString literal; // when expr is null
    NodePtr expr;
};
struct ParsedText
{
    QVector<TextPart> parts;
    std::optional<ParseError> error;
    // The whole text is one expression (spaces aside): its value may be written as a number cell.
    bool singleExpression() const;
};
ParsedText parseText(const QString &text);

// Calls fn for the node and every node below it.
void visitNodes(const NodePtr &node, const std::function<void(Node &)> &fn);

// What an expression reads from outside: fields, PAGE/TOTALPAGES/LINE and registered functions,
// and the totals of aggregates. The evaluator itself handles literals, operators, IIF, FORMAT,
// ROUND, ABS, DATE and TIME.
class Environment
{
public:
    virtual ~Environment() = default;
    // False with the reason when the set or field does not exist.
    virtual bool field(const QString &set, const QString &field, Value &out, QString &error) = 0;
    // A name that is not a built-in: its upper-cased form is passed as well. False with the reason
    // when nothing of that name exists.
    virtual bool call(const QString &name, const QString &upperName, const QVector<Value> &args, Value &out,
                      QString &error) = 0;
    virtual bool aggregate(const Node &node, Value &out, QString &error) = 0;
};

struct EvalResult
{
    Value value;
    std::optional<ParseError> error;
    bool ok() const { return !error.has_value(); }
};

EvalResult evaluate(const Node &node, Environment &env);

// Arithmetic and comparison as the evaluator does them, for aggregates: nothing on a type error.
std::optional<Value> addValues(const Value &a, const Value &b);
// -1, 0, 1; nothing when the two cannot be compared (text with a number).
std::optional<int> compareValues(const Value &a, const Value &b);

// The built-in functions with their declarations and descriptions, for the designer's list.
struct FunctionInfo
{
    QString name;
    QString declaration;
    QString description;
    QString category;
};
const QVector<FunctionInfo> &builtinFunctions();

// "band", "group", "page", "report", "running".
QString scopeName(Scope scope);

} // namespace rpt
