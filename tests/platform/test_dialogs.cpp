/*
 * Drives the platform dialogs and text helpers inside a running QApplication. whenDialogOpens must
 * be called just before a blocking call such as InputDlg, ShowQueRen or ShowTiShi, so that its
 * lambda runs inside that dialog's own event loop and acts on the active modal widget. Tests that
 * go through the UI host call InstallQtUiHost first. The layout test checks how the controls are
 * placed relative to one another, not only fixed positions. The icon test relies on the window
 * icon that the tests' main() sets up.
 */
#include "platform/InputDlgForm.h"
#include "platform/QtUiHost.h"
#include "platform/WidgetText.h"
#include "common/Common.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// Runs `act` on the first modal dialog that opens.
void whenDialogOpens(std::function<void(QWidget *)> act)
{
    // A zero-delay single shot fires only when the next event loop runs, which is the modal loop
    // of the dialog opened right after. ASSERT_NE inside the lambda returns only from the lambda,
    // so a missing dialog fails the test without ending the blocking call.
    QTimer::singleShot(0, [act] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        act(w);
    });
}

TEST(InputDlg, LayoutAndSelectedInitialValue)
{
    TInputDlgForm dlg(QStringLiteral("请输入账套管理密码（默认密码为8888）："), QStringLiteral("old"), u'*', 6);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("友情提示"));
    EXPECT_EQ(dlg.width(), 300);
    EXPECT_EQ(dlg.label()->geometry().left(), 20);
    EXPECT_EQ(dlg.label()->geometry().top(), 20);
    // The edit starts 11 pixels below the label's last pixel row and the buttons 16 below the
    // edit's. The height check adds 1 because QRect::bottom() is the last pixel inside, then 20
    // for the bottom margin.
    EXPECT_EQ(dlg.edit()->geometry().top(), dlg.label()->geometry().bottom() + 11);
    EXPECT_EQ(dlg.edit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.edit()->maxLength(), 6);
    EXPECT_TRUE(dlg.okButton()->isDefault());
    // The buttons sit as a centred pair. OK spans x 60 to 139 and Cancel starts at 160, so each
    // outer margin in the 300-wide dialog is 60 pixels.
    EXPECT_EQ(dlg.okButton()->geometry(), QRect(60, dlg.edit()->geometry().bottom() + 16, 80, 30));
    EXPECT_EQ(dlg.cancelButton()->geometry().left(), 160);
    EXPECT_EQ(dlg.height(), dlg.okButton()->geometry().bottom() + 1 + 20);
    // The initial value arrives selected, so the first keystroke replaces it; the typing test
    // depends on this.
    EXPECT_EQ(dlg.edit()->selectedText(), QStringLiteral("old"));
}

TEST(InputDlg, TypingReplacesTheValueAndCancelKeepsIt)
{
    InstallQtUiHost();
    QString value = QStringLiteral("old");
    whenDialogOpens([](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        QTest::keyClicks(edit, QStringLiteral("new"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // Typing "new" replaces the selected "old". Return presses the default OK button, so InputDlg
    // returns true and writes the text back into value.
    ASSERT_TRUE(InputDlg(QStringLiteral("新密码："), value));
    EXPECT_EQ(value, QStringLiteral("new"));

    whenDialogOpens([](QWidget *w) {
        QTest::keyClicks(w->findChild<QLineEdit *>(QStringLiteral("Edit1")), QStringLiteral("zzz"));
        w->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    // On cancel the typed "zzz" is dropped, and value keeps what the previous call stored.
    EXPECT_FALSE(InputDlg(QStringLiteral("新密码："), value));
    EXPECT_EQ(value, QStringLiteral("new"));
}

TEST(MessageBoxes, ChineseButtonsAndCaptions)
{
    InstallQtUiHost();
    QString caption, yesText, noText;
    whenDialogOpens([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        yesText = box->button(QMessageBox::Yes)->text();
        noText = box->button(QMessageBox::No)->text();
        // Clicking No closes the box and makes ShowQueRen return false. The button texts are
        // checked only by their first character.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(ShowQueRen(QStringLiteral("确认要关闭软件吗？")));
    EXPECT_EQ(caption, QStringLiteral("友情提示："));
    EXPECT_TRUE(yesText.startsWith(QStringLiteral("是"))) << yesText.toStdString();
    EXPECT_TRUE(noText.startsWith(QStringLiteral("否"))) << noText.toStdString();
}

TEST(MessageBoxes, AShortTextStillLeavesRoomForTheCaption)
{
    InstallQtUiHost();
    int width = 0, needed = 0;
    whenDialogOpens([&](QWidget *w) {
        width = w->width();
        // The box must be at least as wide as MessageBoxMinWidth says its caption needs, even with
        // a one-character message. Requiring more than 150 keeps the check from passing on a tiny
        // width.
        needed = MessageBoxMinWidth(w->windowTitle());
        qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
    });
    ShowTiShi(QStringLiteral("好"));
    EXPECT_GT(needed, 150);
    EXPECT_GE(width, needed);
}

TEST(WidgetText, TrimClearAndReadOnlyReachEveryTextControl)
{
    QWidget window;
    auto *edit = new QLineEdit(QStringLiteral("  a b  "), &window);
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral(" c "));
    auto *memo = new QPlainTextEdit(QStringLiteral("\n d \n"), &window);
    auto *spin = new QSpinBox(&window);
    auto *label = new QLabel(QStringLiteral(" keep "), &window);

    // Line edits, editable combos and plain-text memos are trimmed, including leading and trailing
    // newlines, while the label keeps its spaces.
    TrimAllText(&window);
    EXPECT_EQ(edit->text(), QStringLiteral("a b"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("c"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("d"));
    EXPECT_EQ(label->text(), QStringLiteral(" keep "));

    SetAllReadOnly(&window);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(spin->isReadOnly());

    spin->setValue(5);
    ClearAllText(&window);
    EXPECT_EQ(spin->value(), 5); // a value, not text: left alone
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(combo->currentText().isEmpty());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

// The window icon, set up by the tests' main() as by the program's: every size rendered at build
// time is there and drawn.
TEST(AppSetup, WindowIconAtEverySize)
{
    const QIcon icon = QApplication::windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    // The count pins the number of sizes built into the icon; a change to that set must change
    // this number.
    ASSERT_EQ(sizes.size(), 5);
    for (const QSize &size : sizes) {
        const QImage image = icon.pixmap(size).toImage();
        EXPECT_EQ(image.size(), size);
        // Not blank: the picture has opaque pixels in its middle.
        EXPECT_EQ(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255) << size.width();
    }
}

} // namespace
