#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Everything that asks or tells the user goes through this host. The program installs the Qt
// implementation at start-up; tests install a scripted one. The data module and other code without
// widgets reach the user only through here.
struct UiHost
{
    // An information box, caption "友情提示：", OK.
    std::function<void(const QString &text)> tiShi;
    // A yes/no question, caption "友情提示：". True for yes.
    std::function<bool(const QString &text)> queRen;
    // An error box, caption "软件出错：", OK, error icon. The text is complete (message and number).
    std::function<void(const QString &text)> error;
    // The small input dialog. Returns true and sets value on OK.
    std::function<bool(const QString &prompt, QString &value, QChar passwordChar, int maxLength)> input;
    // File dialogs; an empty result means cancelled.
    std::function<QString(const QString &title, const QString &filter, const QString &fileName)> saveFileName;
    std::function<QString(const QString &title, const QString &filter)> openFileName;
    // The printers the user can print to.
    std::function<QStringList()> printers;
};

// The host in use. Before any is installed every member is empty and calling one is a fault.
UiHost &CurrentUiHost();
// Installs a host and returns the one it replaced.
UiHost SetUiHost(UiHost host);
