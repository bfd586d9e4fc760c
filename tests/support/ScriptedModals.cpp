/*
 * Replaces the widget host's modal display with one that takes the next handler from the live
 * ScriptedUi, shows the window, processes pending events, lets the handler drive it and closes it
 * if it is still open.
 */
#include "ScriptedModals.h"

#include "ScriptedUi.h"
#include "platform/QtUiHost.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

void InstallScriptedModals()
{
    WidgetHost widgets;
    widgets.showModal = [](QWidget *window) {
        ScriptedUi *ui = ScriptedUi::current();
        std::function<int(QWidget *)> handler = ui ? ui->takeModal() : nullptr;
        if (!handler) {
            ADD_FAILURE() << "unexpected modal window: " << window->objectName().toStdString();
            return 0;
        }
        // Shown as the real modal loop would show it, so its show handling has run.
        QPointer<QWidget> guard(window);
        window->show();
        QCoreApplication::processEvents();
        const int result = handler(window);
        if (guard && guard->isVisible())
            guard->close();
        return result;
    };
    SetWidgetHost(std::move(widgets));
}
