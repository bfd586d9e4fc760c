/*
 * Supplies the report designer's expression tools: a tree of data-set fields that can be dragged
 * onto the design canvas or double-clicked, a function list grouped by category, and a dialog that
 * puts both beside a text editor. Every insertable tree row stores its insert text under
 * InsertRole. The dialog's shared inserter reads that text, brackets it when editing a text with
 * expression parts, and passes it to insert(), which leaves the cursor inside empty parentheses.
 * check() parses the current value with the report engine, shows the first error and moves the
 * cursor to it.
 */
#include "platform/report/ExpressionEditor.h"

#include "reportengine/Expression.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include "platform/report/DesignCanvas.h"

namespace {

// Item data roles placed above Qt::UserRole so they cannot clash with Qt's own roles; only field
// rows set SetRole and FieldRole, while both trees use InsertRole for the text a double-click
// inserts.
constexpr int SetRole = Qt::UserRole + 1;
constexpr int FieldRole = Qt::UserRole + 2;
constexpr int InsertRole = Qt::UserRole + 3;

} // namespace

TFieldTree::TFieldTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("FieldTree"));
    setHeaderLabels({QStringLiteral("数据集 / 字段"), QStringLiteral("字段名")});
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    setRootIsDecorated(true);
}

QString TFieldTree::reference(const QString &set, const rpt::DataSet *ds, const QString &field)
{
    // A null data set or a field it does not know gives no alias, so the raw name is used: set 从表,
    // field AMT gives [从表.AMT], and with alias 金额 it gives [从表."金额"].
    const int f = ds ? ds->fieldIndex(field) : -1;
    const QString alias = f >= 0 ? ds->alias(f) : QString();
    return alias.isEmpty() ? QStringLiteral("[%1.%2]").arg(set, field) : QStringLiteral("[%1.\"%2\"]").arg(set, alias);
}

void TFieldTree::setData(const rpt::ReportData &data)
{
    clear();
    for (const rpt::DataSet &ds : data.sets) {
        auto *top = new QTreeWidgetItem(this, {ds.name()});
        // Set rows are enabled but neither selectable nor draggable, and they carry no SetRole or
        // InsertRole.
        top->setFlags(Qt::ItemIsEnabled);
        for (int f = 0; f < ds.fieldCount(); ++f) {
            const QString alias = ds.alias(f);
            // Fields without an alias are the ones the program keeps out of sight.
            if (alias.isEmpty() && !ds.aliases().isEmpty())
                continue;
            auto *item = new QTreeWidgetItem(top, {alias.isEmpty() ? ds.fieldName(f) : alias, ds.fieldName(f)});
            item->setData(0, SetRole, ds.name());
            item->setData(0, FieldRole, ds.fieldName(f));
            item->setData(0, InsertRole, reference(ds.name(), &ds, ds.fieldName(f)));
            item->setToolTip(0, QStringLiteral("拖到报表上，或双击插入 %1").arg(reference(ds.name(), &ds, ds.fieldName(f))));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        top->setExpanded(true);
    }
}

QStringList TFieldTree::mimeTypes() const
{
    return {TDesignCanvas::FieldMime, QStringLiteral("text/plain")};
}

QMimeData *TFieldTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Only the first dragged item counts; a set row has an empty SetRole and so yields no drag
    // data.
    if (items.isEmpty() || items[0]->data(0, SetRole).toString().isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    const QString set = items[0]->data(0, SetRole).toString();
    const QString field = items[0]->data(0, FieldRole).toString();
    // The canvas format carries set and field joined by a newline, as UTF-8, while the plain text
    // is the bracketed reference, so a drop into an ordinary text editor inserts that.
    mime->setData(TDesignCanvas::FieldMime, (set + u'\n' + field).toUtf8());
    mime->setText(items[0]->data(0, InsertRole).toString());
    return mime;
}

TFunctionList::TFunctionList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("FunctionList"));
    setHeaderLabels({QStringLiteral("函数"), QStringLiteral("说明")});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void TFunctionList::setFunctions(const rpt::Functions &registered)
{
    clear();
    // Registered functions come first, then the built-ins; a category row is created when first
    // seen, so one category can hold functions from both lists.
    QVector<rpt::FunctionInfo> all = registered.list();
    all += rpt::builtinFunctions();
    QHash<QString, QTreeWidgetItem *> categories;
    for (const rpt::FunctionInfo &f : all) {
        // The reference into the hash makes a new key start as null; assigning cat stores the row,
        // so later functions of the same category reuse it.
        QTreeWidgetItem *&cat = categories[f.category];
        if (!cat) {
            cat = new QTreeWidgetItem(this, {f.category.isEmpty() ? QStringLiteral("其他") : f.category});
            cat->setFlags(Qt::ItemIsEnabled);
            cat->setExpanded(true);
        }
        auto *item = new QTreeWidgetItem(cat, {f.name, f.description});
        item->setToolTip(0, f.declaration);
        item->setToolTip(1, f.declaration + u'\n' + f.description);
        // Functions without arguments are written bare, the others with their parentheses.
        const bool noArgs = f.declaration.contains(QStringLiteral("()")) || !f.declaration.contains(u'(');
        item->setData(0, InsertRole, noArgs ? f.name : f.name + QStringLiteral("()"));
    }
}

TExpressionEditor::TExpressionEditor(const QString &title, const QString &value, Mode mode,
                                     const rpt::ReportData &data, QWidget *parent)
    : QDialog(parent), fMode(mode), fData(data)
{
    setObjectName(QStringLiteral("ExpressionEditor"));
    setWindowTitle(title);
    resize(820, 520);
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(mode == Mode::Text
                                ? QStringLiteral("文字原样打印，方括号 [ ] 里是表达式，如：合计：[SUM(从表.\"金额\")] 元")
                                : QStringLiteral("一个表达式，如：[PAGE] > 1、[f最少打印行]、[从表.\"客户名称\"]"),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *split = new QSplitter(this);
    fEdit = new QPlainTextEdit(value, split);
    fEdit->setObjectName(QStringLiteral("ExpressionText"));
    QFont mono = fEdit->font();
    mono.setPointSize(mono.pointSize() + 2);
    fEdit->setFont(mono);
    auto *tabs = new QTabWidget(split);
    auto *fields = new TFieldTree(tabs);
    fields->setData(data);
    // Within the dialog, fields are only inserted by double-click.
    fields->setDragEnabled(false);
    auto *functions = new TFunctionList(tabs);
    functions->setFunctions(data.functions);
    tabs->addTab(fields, QStringLiteral("数据字段"));
    tabs->addTab(functions, QStringLiteral("函数"));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    fResult = new QLabel(this);
    fResult->setObjectName(QStringLiteral("CheckResult"));
    fResult->setWordWrap(true);
    layout->addWidget(fResult);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QPushButton *checkButton = buttons->addButton(QStringLiteral("检查"), QDialogButtonBox::ActionRole);
    checkButton->setObjectName(QStringLiteral("btnCheck"));
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(checkButton, &QPushButton::clicked, this, [this] { check(); });
    // Shared by both trees; double-clicking a set or category row does nothing because those rows
    // have no InsertRole.
    auto inserter = [this](QTreeWidgetItem *item) {
        const QString text = item->data(0, InsertRole).toString();
        if (text.isEmpty())
            return;
        // In a text, what is inserted must be an expression part of its own.
        const bool inExpression = fMode == Mode::Expression;
        // In Text mode a field reference already starts with '[' and goes in unchanged, while
        // "SUM()" becomes "[SUM()]"; in Expression mode everything goes in as stored.
        insert(inExpression || text.startsWith(u'[') ? text : u'[' + text + u']');
    };
    connect(fields, &QTreeWidget::itemDoubleClicked, this, inserter);
    connect(functions, &QTreeWidget::itemDoubleClicked, this, inserter);
    // Selecting a function shows its declaration and description in the result label, replacing
    // the last check message but keeping its colour.
    connect(functions, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && !item->toolTip(1).isEmpty())
            fResult->setText(item->toolTip(1));
    });
    fEdit->setFocus();
}

QString TExpressionEditor::value() const
{
    return fEdit->toPlainText();
}

void TExpressionEditor::insert(const QString &text)
{
    fEdit->insertPlainText(text);
    // Inside the parentheses of a function, ready for its argument.
    if (text.endsWith(QStringLiteral("()")) || text.endsWith(QStringLiteral("()]"))) {
        QTextCursor c = fEdit->textCursor();
        c.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, text.endsWith(u']') ? 2 : 1);
        fEdit->setTextCursor(c);
    }
    fEdit->setFocus();
}

QString TExpressionEditor::check()
{
    const QString text = value();
    std::optional<rpt::ParseError> error;
    // A text is parsed even when empty, whereas an empty or blank expression counts as having no
    // error.
    if (fMode == Mode::Text) {
        error = rpt::parseText(text).error;
    } else if (!text.trimmed().isEmpty()) {
        rpt::ParseError e;
        if (!rpt::parseExpression(text, &e))
            error = e;
    }
    if (!error) {
        fResult->setStyleSheet(QStringLiteral("QLabel { color: #206020; }"));
        fResult->setText(QStringLiteral("没有发现错误。"));
        // An empty string means the value passed; callers can use the returned message as the
        // verdict.
        return {};
    }
    // The position is shown counted from 1: an error at pos 0 reads 第1个字符.
    const QString message = QStringLiteral("第%1个字符：%2").arg(error->pos + 1).arg(error->message);
    fResult->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    fResult->setText(message);
    QTextCursor c = fEdit->textCursor();
    // Clamped to the text length so an error reported past the end still puts the cursor at the
    // end.
    c.setPosition(std::min(error->pos, int(text.size())));
    fEdit->setTextCursor(c);
    fEdit->setFocus();
    return message;
}
