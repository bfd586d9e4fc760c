#include "ScriptedUi.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

ScriptedUi::ScriptedUi()
{
    UiHost host;
    host.tiShi = [this](const QString &text) {
        shown.append(QStringLiteral("提示:") + text);
        tiShi.append(text);
    };
    host.error = [this](const QString &text) {
        shown.append(QStringLiteral("错误:") + text);
        errors.append(text);
    };
    host.queRen = [this](const QString &text) {
        shown.append(QStringLiteral("确认:") + text);
        if (fQueRen.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return false;
        }
        const bool yes = fQueRen.front();
        fQueRen.pop_front();
        return yes;
    };
    host.input = [this](const QString &prompt, QString &value, QChar, int) {
        shown.append(QStringLiteral("输入:") + prompt);
        if (fInputs.empty()) {
            ADD_FAILURE() << "unexpected input prompt: " << prompt.toStdString();
            return false;
        }
        const auto answer = fInputs.front();
        fInputs.pop_front();
        if (!answer)
            return false;
        value = *answer;
        return true;
    };
    host.saveFileName = [this](const QString &title, const QString &, const QString &) {
        shown.append(QStringLiteral("保存:") + title);
        if (fSaveFiles.empty()) {
            ADD_FAILURE() << "unexpected save dialog: " << title.toStdString();
            return QString();
        }
        QString p = fSaveFiles.front();
        fSaveFiles.pop_front();
        return p;
    };
    host.openFileName = [this](const QString &title, const QString &) {
        shown.append(QStringLiteral("打开:") + title);
        if (fOpenFiles.empty()) {
            ADD_FAILURE() << "unexpected open dialog: " << title.toStdString();
            return QString();
        }
        QString p = fOpenFiles.front();
        fOpenFiles.pop_front();
        return p;
    };
    host.printers = [this] { return printerNames; };
    fOldHost = SetUiHost(std::move(host));

    WidgetHost widgets;
    widgets.showModal = [this](QWidget *window) {
        if (fModals.empty()) {
            ADD_FAILURE() << "unexpected modal window: " << window->objectName().toStdString();
            return 0;
        }
        auto handler = std::move(fModals.front());
        fModals.pop_front();
        // Shown as the real modal loop would show it, so its show handling has run.
        QPointer<QWidget> guard(window);
        window->show();
        QCoreApplication::processEvents();
        const int result = handler(window);
        if (guard && guard->isVisible())
            guard->close();
        return result;
    };
    fOldWidgetHost = SetWidgetHost(std::move(widgets));
}

bool ScriptedUi::allAnswersUsed() const
{
    return fQueRen.empty() && fInputs.empty() && fSaveFiles.empty() && fOpenFiles.empty() && fModals.empty();
}

ScriptedUi::~ScriptedUi()
{
    EXPECT_TRUE(allAnswersUsed()) << "answers were queued that nothing asked for";
    SetUiHost(std::move(fOldHost));
    SetWidgetHost(std::move(fOldWidgetHost));
}
