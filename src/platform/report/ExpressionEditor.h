#pragma once
#include "platform/PlatformLayer.h"

#include "reportengine/DataSet.h"

#include <QDialog>
#include <QTreeWidget>

class QLabel;
class QPlainTextEdit;

// The data sets and their fields as a tree; fields can be dragged into the designer's bands.
class TFieldTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TFieldTree(QWidget *parent = nullptr);
    void setData(const rpt::ReportData &data);
    // How a field is written in a template: [集."标题"] when it has an alias, else [集.FIELD].
    static QString reference(const QString &set, const rpt::DataSet *ds, const QString &field);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
};

// The functions a template may call, by category, with their declarations and descriptions.
class TFunctionList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TFunctionList(QWidget *parent = nullptr);
    void setFunctions(const rpt::Functions &registered);
};

// Edits a text with [expression] parts, or a bare expression: the field tree and the function list
// insert at the cursor, and the check names the first fault and where it is.
class TExpressionEditor : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Text, Expression };
    TExpressionEditor(const QString &title, const QString &value, Mode mode, const rpt::ReportData &data,
                      QWidget *parent = nullptr);

    QString value() const;
    // The check's verdict on the current value: empty when fine.
    QString check();

private:
    void insert(const QString &text);

    Mode fMode;
    rpt::ReportData fData;
    QPlainTextEdit *fEdit;
    QLabel *fResult;
};
