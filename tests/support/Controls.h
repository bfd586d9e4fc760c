#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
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
