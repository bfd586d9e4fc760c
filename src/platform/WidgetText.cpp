#include "platform/WidgetText.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// Controls whose text belongs to another control (the line edit inside a spin box or combo box)
// are reached through their owner.
bool ownedByCompound(const QWidget *w)
{
    const QWidget *p = w->parentWidget();
    return p && (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p));
}

template<typename F>
void forEachTextControl(QWidget *window, F &&f)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (ownedByCompound(w))
            continue;
        f(w);
    }
}

} // namespace

void TrimAllText(QWidget *window)
{
    forEachTextControl(window, [](QWidget *w) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(e->text().trimmed());
        else if (auto *c = qobject_cast<QComboBox *>(w); c && c->isEditable())
            c->setEditText(c->currentText().trimmed());
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->setPlainText(p->toPlainText().trimmed());
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            t->setPlainText(t->toPlainText().trimmed());
    });
}

void ClearAllText(QWidget *window)
{
    forEachTextControl(window, [](QWidget *w) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
        else if (auto *c = qobject_cast<QComboBox *>(w); c && c->isEditable())
            c->setEditText(QString());
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->clear();
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            t->clear();
        // Spin boxes and date edits hold a value, not free text: blanking them would only empty
        // the section under the cursor.
    });
}

void SetAllReadOnly(QWidget *window)
{
    forEachTextControl(window, [](QWidget *w) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(true);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->setReadOnly(true);
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            t->setReadOnly(true);
        else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            s->setReadOnly(true);
    });
}
