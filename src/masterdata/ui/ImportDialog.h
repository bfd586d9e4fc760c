#pragma once
#include "platform/UiLayer.h"

#include "columns/SheetReader.h"
#include "masterdata/MasterImport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// "导入" of a master-data list: choose a file and a sheet, see the first rows with the column
// mapping guessed from the headers (changeable), every bad row marked with its reason, then
// import all rows in one go, with progress and a way to cancel. "下载导入模板" writes a workbook
// with the expected headers and two sample rows.
class TFrmImport : public QDialog
{
    Q_OBJECT
public:
    TFrmImport(TMasterKind kind, quintptr sender, QWidget *parent = nullptr);

    // Reads a file as if chosen (the file button asks for one first).
    bool OpenFile(const QString &fileName);
    const TImportPlan &Plan() const { return fPlan; }
    bool Imported() const { return fImported; }

    // The rows the preview shows at most (bad rows beyond it are listed with "只看有误的行").
    static constexpr int PreviewRows = 200;

private:
    void chooseFile();
    void sheetChanged();
    void headerRowChanged();
    void mappingChanged();
    void fillMappingBoxes();
    // Checks every row against the mapping and the books, and shows the result.
    void recheck();
    void showPreview();
    void saveTemplate();
    void runImport();

    TMasterKind fKind;
    quintptr fSender;
    QVector<TSheet> fSheets;
    TExistingRecords fExisting;
    bool fExistingRead = false;
    TImportPlan fPlan;
    bool fImported = false;
    bool fQuiet = false;

    QLineEdit *edtFile;
    QPushButton *btnFile;
    QComboBox *cbbSheet;
    QSpinBox *spnHeaderRow;
    QVector<QComboBox *> fMapBoxes;
    QTableWidget *tblPreview;
    QLabel *lblSummary;
    QCheckBox *chkBadOnly;
    QRadioButton *rbSkip, *rbUpdate;
    QCheckBox *chkOpeningDate = nullptr;
    QDateEdit *dtpOpening = nullptr;
    QPushButton *btnTemplate, *btnImport, *btnClose;
};

// Opens the import of the kind modally. True when something was imported.
bool ShowImport(QWidget *parent, TMasterKind kind, quintptr sender);
