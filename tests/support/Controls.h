#pragma once

#include <gtest/gtest.h>

#include "ScriptedUi.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QWidget>

// Finds a control of a window by its name; a missing one fails the test.
template<typename T = QWidget>
T *ctl(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        ADD_FAILURE() << "no control " << name;
    return c;
}

// Clicks the named button of a window.
inline void click(QWidget *w, const char *name)
{
    if (auto *b = ctl<QAbstractButton>(w, name))
        b->click();
}

// Answers the next template selection: picks the named template and presses a button (btn1 print,
// btn3 preview, btn2 cancel).
inline void chooseTemplate(ScriptedUi &ui, const QString &name, const char *button)
{
    ui.onModal([name, button](QWidget *w) {
        auto *list = ctl<QListWidget>(w, "lst1");
        const auto items = list->findItems(name, Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1) << name.toStdString();
        if (!items.isEmpty())
            list->setCurrentItem(items.first());
        click(w, button);
        return 0;
    });
}
