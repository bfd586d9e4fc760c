#pragma once

// The widget part of the scripted UI host: every modal window is shown as the real modal loop
// would show it, handed to the next handler queued with ScriptedUi::onModal, and closed if the
// handler left it open. A modal window with no handler queued (or no ScriptedUi alive) fails the
// test. Installed once, by the main of the tests that use widgets.
void InstallScriptedModals();
