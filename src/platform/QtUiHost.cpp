#include "platform/QtUiHost.h"

#include "platform/InputDlgForm.h"
#include "common/UiHost.h"
#include "common/UserFiles.h"
#include "data/YqClasses.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPointer>
#include <QVariant>

namespace {

QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

// Gives the keyboard back to the window that had it once a modal box or window is gone: without a
// window manager (a bare X server) nobody else does.
struct RestoreActive
{
    QPointer<QWidget> previous = QApplication::activeWindow();
    ~RestoreActive()
    {
        if (previous && previous->isVisible())
            previous->activateWindow();
    }
};

QMessageBox::StandardButton messageBox(QMessageBox::Icon icon, const QString &caption, const QString &text,
                                       QMessageBox::StandardButtons buttons)
{
    const RestoreActive restore;
    QMessageBox box(icon, caption, text, buttons, dialogParent());
    box.setWindowModality(Qt::ApplicationModal);
    // A short text makes a box so narrow that the title bar cuts its caption ("友…"); a spacer
    // keeps it wide enough for the caption and the title bar's buttons. (The box resizes itself,
    // so a minimum width alone is not kept.)
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(MessageBoxMinWidth(caption), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return QMessageBox::StandardButton(box.exec());
}

// Qt's file dialogs take "Text (*.ext)" filters; ours are written "Text|*.ext|Text|*.ext".
QString qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    if (parts.size() < 2)
        return filter;
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        if (!text.contains(u'('))
            text += QStringLiteral(" (%1)").arg(QString(parts[i + 1]).replace(u';', u' '));
        else
            text = text.left(text.indexOf(u'(')) + u'(' + QString(parts[i + 1]).replace(u';', u' ') + u')';
        out.append(text);
    }
    return out.join(QStringLiteral(";;"));
}

int runModalLoop(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        return dialog->exec();
    // A plain window: show it application-modal and wait until it is closed or hidden.
    QPointer<QWidget> guard(window);
    window->setWindowFlag(Qt::Window, true);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    struct Watcher : QObject
    {
        QEventLoop *loop;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
                loop->quit();
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
    if (!guard)
        return 0;
    window->removeEventFilter(&watcher);
    return window->property("modalResult").toInt();
}

int runModal(QWidget *window)
{
    const RestoreActive restore;
    return runModalLoop(window);
}

} // namespace

int MessageBoxMinWidth(const QString &caption)
{
    return QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption) + 150;
}

WidgetHost &CurrentWidgetHost()
{
    static WidgetHost host;
    return host;
}

WidgetHost SetWidgetHost(WidgetHost host)
{
    WidgetHost old = std::move(CurrentWidgetHost());
    CurrentWidgetHost() = std::move(host);
    return old;
}

int ShowModal(QWidget *window)
{
    return CurrentWidgetHost().showModal(window);
}

void InstallQtUiHost()
{
    UiHost host;
    host.tiShi = [](const QString &text) {
        messageBox(QMessageBox::NoIcon, QStringLiteral("友情提示："), text, QMessageBox::Ok);
    };
    host.queRen = [](const QString &text) {
        return messageBox(QMessageBox::NoIcon, QStringLiteral("友情提示："), text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    host.error = [](const QString &text) {
        messageBox(QMessageBox::Critical, QStringLiteral("软件出错："), text, QMessageBox::Ok);
    };
    host.input = [](const QString &prompt, QString &value, QChar passwordChar, int maxLength) {
        const RestoreActive restore;
        TInputDlgForm dlg(prompt, value, passwordChar, maxLength, dialogParent());
        if (dlg.exec() != QDialog::Accepted)
            return false;
        value = dlg.text();
        return true;
    };
    host.saveFileName = [](const QString &title, const QString &filter, const QString &fileName) {
        // Callers ask their own question before replacing a file (after fixing its extension).
        const QString chosen =
            QFileDialog::getSaveFileName(dialogParent(), title, SaveDialogPath(fileName, AppInfo.IniFile),
                                         qtFilter(filter), nullptr, QFileDialog::DontConfirmOverwrite);
        RememberSaveFolder(chosen, AppInfo.IniFile);
        return chosen;
    };
    host.openFileName = [](const QString &title, const QString &filter) {
        return QFileDialog::getOpenFileName(dialogParent(), title, QString(), qtFilter(filter));
    };
    host.printers = [] { return QPrinterInfo::availablePrinterNames(); };
    SetUiHost(std::move(host));

    WidgetHost widgets;
    widgets.showModal = runModal;
    SetWidgetHost(std::move(widgets));
}
