/*
 * Installs a UiHost whose callbacks record every text in shown and answer questions, inputs and
 * file dialogs from FIFO queues filled beforehand. The constructor keeps the host it replaced and
 * the instance that was current, and the destructor puts both back, so instances nest like a
 * stack. The destructor also fails the test if a queued answer was never asked for.
 */
#include "ScriptedUi.h"

#include <gtest/gtest.h>

namespace {
// The innermost live instance, read by the widget part through current().
ScriptedUi *currentUi = nullptr;
}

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
        // A question with nothing queued fails the test and is answered no, so the code under test
        // goes on as if it had been declined.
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
        // A queued nullopt means cancel: value is left as it was and false is returned.
        if (!answer)
            return false;
        value = *answer;
        return true;
    };
    host.saveFileName = [this](const QString &title, const QString &, const QString &fileName) {
        shown.append(QStringLiteral("保存:") + title);
        offeredFiles.append(fileName);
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
    // SetUiHost returns the host it replaces, which the destructor installs again.
    fOldHost = SetUiHost(std::move(host));

    fOuter = currentUi;
    currentUi = this;
}

bool ScriptedUi::allAnswersUsed() const
{
    return fQueRen.empty() && fInputs.empty() && fSaveFiles.empty() && fOpenFiles.empty() && fModals.empty();
}

ScriptedUi::~ScriptedUi()
{
    EXPECT_TRUE(allAnswersUsed()) << "answers were queued that nothing asked for";
    SetUiHost(std::move(fOldHost));
    currentUi = fOuter;
}

ScriptedUi *ScriptedUi::current()
{
    return currentUi;
}

std::function<int(QWidget *)> ScriptedUi::takeModal()
{
    // An empty std::function tells the caller no handler is queued; the caller reports that as a
    // failure.
    if (fModals.empty())
        return {};
    auto handler = std::move(fModals.front());
    fModals.pop_front();
    return handler;
}
