#pragma once
#include "platform/UiLayer.h"

#include "columns/ColInfo.h"
#include "documents/NoteEditing.h"
#include "documents/NoteKind.h"
#include "platform/BaseForm.h"

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TNoticePanel;

// The document editor: view, add or modify one note. It owns what does not depend on the kind of
// document — the modes, the bottom buttons (save, save and audit, save audit and print, cancel),
// save-and-add-another,
// whether the next opening is a tab or a dialog, the two column sets, the reading of the note shown
// and the save of the note entered. A subclass supplies the controls and maps a note to them and
// back.
//
// Openers use OpenNoteEditor. Its kind (documents/NoteKind.h) names its tables, settings and
// permissions; the subclass gives the window that prints a note.
class TFrmDanJuXinXiBase : public TFrmBase
{
    Q_OBJECT
public:
    TFrmDanJuXinXiBase(const TNoteKindInfo &kind, QWidget *parent = nullptr);

    // The kind's settings section, the account set's INI file and folder.
    void ChuShiZhi() override;

    qint16 DanJuXianShiFangShi = 0; // TNoteMode
    QString fLSH;                   // the note shown; set by the save of a new note
    quintptr CmdFormHwnd = 0;       // the opener's Handle(), sent with every command

    TCols_yq Zbzd, Cbzd;
    const TNoteKindInfo &Kind;

    // Checks the note entered and writes it, and says how it went. True when it was saved.
    bool SaveToDb();
    // Audits the saved note. False with the reason (empty when the user lacks the right; he has
    // been told).
    bool DanJuSenHe(QString &reason);
    // Prints the note shown (the document print request).
    void DanJuDaYin();

protected:
    // Shows a note read from the database in the controls.
    virtual void ShowNote(const DeliveryNote &note) = 0;
    // The note the controls describe, once it passed the checks before a save; false when it did
    // not (the user has been told, the focus is where the fault is). Its serial number is left to
    // the base.
    virtual bool BeforeSaveCheck(DeliveryNote &note) = 0;
    virtual bool ChuShiUi() = 0;
    // Reads the note fLSH and shows it. False when it cannot be read or is gone (the user has been
    // told).
    bool FillCtrls();
    virtual void SetSelfReadOnly();
    virtual void DelSelfText();

    TNoteMode Mode() const { return TNoteMode(DanJuXianShiFangShi); }
    QString ColFile() const; // the line columns: fConfigPath + sName + "db2.db"

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    QLineEdit *fDjBhEdt = nullptr;

    QLabel *lbl1;
    QWidget *pnl3; // the subclass's controls
    QWidget *pnl2;
    QHBoxLayout *fBottom; // pnl2's row: the subclass may put its own groups first
    QPushButton *btn1, *btn3, *btn4, *btn2;
    QCheckBox *chkAfterSaveAdd;
    QGroupBox *grp1;
    QRadioButton *RBtnBqck, *RBtnDhkck;
    TNoticePanel *Panel1;
    QTimer *Timer1;

private:
    void Timer1Timer();
    bool NewProvisionalNumber();
    void Save();
    void SaveAndAudit();
    void SaveAuditAndPrint();
    void AfterSave();
    void WriteShowModal();

    bool fShown = false;
};

// A maker of an editor class: TDanJuXinClass.
using TDanJuXinClass = TFrmDanJuXinXiBase *(*)(QWidget *owner);

// Opens an editor the way its settings say: the Boolean "IsShowModal" in the section xinXiSname
// of the account set's INI file (default true) chooses a dialog owned by the opener or a tab of
// the main window. lsh is the note to view or modify.
void OpenNoteEditor(TDanJuXinClass cls, const QString &xinXiSname, TFrmBase *opener, TNoteMode mode,
                    const QString &lsh = QString());
