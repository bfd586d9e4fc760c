#pragma once

#include "common/UiHost.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

class QWidget;

// A UI host for tests. Installed for its lifetime (the previous host comes back afterwards).
// Information and error boxes are recorded; questions, inputs, file dialogs and modal windows are
// answered from queues filled beforehand. Anything asked with nothing queued fails the test, and
// so does a queued answer nobody asked for.
//
// This part needs no widgets. Modal windows are shown by the widget part of the test support
// (ScriptedModals.h), which the widget tests' main installs: it hands each window to the next
// handler queued here with onModal.
class ScriptedUi
{
public:
    ScriptedUi();
    ~ScriptedUi();
    ScriptedUi(const ScriptedUi &) = delete;
    ScriptedUi &operator=(const ScriptedUi &) = delete;

    // Every text shown, in order: "提示:<text>", "确认:<text>", "错误:<text>", "输入:<prompt>".
    QStringList shown;
    // The texts of information boxes alone, and of error boxes alone.
    QStringList tiShi;
    QStringList errors;
    // The file names save dialogs offered, in order.
    QStringList offeredFiles;

    void answerQueRen(bool yes) { fQueRen.push_back(yes); }
    // std::nullopt cancels; otherwise the text is typed and OK pressed.
    void answerInput(std::optional<QString> text) { fInputs.push_back(std::move(text)); }
    void answerSaveFile(QString path) { fSaveFiles.push_back(std::move(path)); }
    void answerOpenFile(QString path) { fOpenFiles.push_back(std::move(path)); }
    // The window is shown, then the handler drives it (find its controls by name, click) and
    // returns its result; a window still open afterwards is closed.
    void onModal(std::function<int(QWidget *)> handler) { fModals.push_back(std::move(handler)); }
    // The next queued modal handler (none when the queue is empty).
    std::function<int(QWidget *)> takeModal();

    // The scripted host installed last, if any is alive.
    static ScriptedUi *current();

    QStringList printerNames{QStringLiteral("PDF文件")};

    // True when every queued answer has been used.
    bool allAnswersUsed() const;

private:
    UiHost fOldHost;
    ScriptedUi *fOuter = nullptr;
    std::deque<bool> fQueRen;
    std::deque<std::optional<QString>> fInputs;
    std::deque<QString> fSaveFiles;
    std::deque<QString> fOpenFiles;
    std::deque<std::function<int(QWidget *)>> fModals;
};
