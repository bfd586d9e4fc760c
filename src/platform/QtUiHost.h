#pragma once
#include "platform/PlatformLayer.h"

#include <functional>

class QString;
class QWidget;

// Shows a window modally and returns its result (a dialog's result code, or the "modalResult"
// property of a plain window, 0 when unset). Goes through the replaceable host below, so tests can
// drive modal windows.
int ShowModal(QWidget *window);

// The part of the UI host that knows windows.
struct WidgetHost
{
    std::function<int(QWidget *window)> showModal;
};
WidgetHost &CurrentWidgetHost();
WidgetHost SetWidgetHost(WidgetHost host);

// The least width of a message box: room for its caption and the title bar's buttons.
int MessageBoxMinWidth(const QString &caption);

// Installs the real Qt message boxes, input dialog, file dialogs, printer list and modal loop.
void InstallQtUiHost();
