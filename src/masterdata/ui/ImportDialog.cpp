/*
 * Imports master records of one kind from a spreadsheet file through a preview the user can
 * correct before anything is written. Choosing a file reads its sheets and, once, the existing
 * records; the sheet fixes the header row, the header row fills each field's column box from a
 * guess, and every change rebuilds fPlan with CheckImportRows and redraws summary and grid. fQuiet
 * is set while code refills controls so their change signals do not start the chain halfway; each
 * step then calls the next itself. runImport rereads the existing records, checks again, checks
 * permissions and imports with a cancellable progress dialog.
 */
#include "masterdata/ui/ImportDialog.h"

#include "columns/XlsxExport.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "common/UiHost.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "platform/QtUiHost.h"
#include "users/Operators.h"
#include "data/User.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Sheet columns are named as the spreadsheet names them: A, B, ..., Z, AA, ...
QString columnLetters(int column)
{
    QString s;
    // Bijective base 26: column 0 gives "A", 25 gives "Z", and 27 gives c=28, (27%26)=1 so "B",
    // then c=1 gives "A" prepended, so "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// The field a combo box or preview column stands for, as its object name says it.
QString fieldName(const TImportField &field, int index)
{
    // A field without a column name gets "f" and its position, e.g. "f3", so each box still has a
    // distinct object name.
    return field.Column.isEmpty() ? QStringLiteral("f%1").arg(index) : field.Column;
}

} // namespace

TFrmImport::TFrmImport(TMasterKind kind, quintptr sender, QWidget *parent)
    : QDialog(parent), fKind(kind), fSender(sender)
{
    setObjectName(QStringLiteral("FrmImport"));
    setWindowTitle(QStringLiteral("导入") + MasterKindInfo(kind).Title);
    resize(960, 640);
    auto *main = new QVBoxLayout(this);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("文件："), this));
    edtFile = new QLineEdit(this);
    edtFile->setObjectName(QStringLiteral("edtFile"));
    edtFile->setReadOnly(true);
    fileRow->addWidget(edtFile, 1);
    btnFile = new QPushButton(QStringLiteral("选择文件(&O)…"), this);
    btnFile->setObjectName(QStringLiteral("btnFile"));
    fileRow->addWidget(btnFile);
    fileRow->addWidget(new QLabel(QStringLiteral("工作表："), this));
    cbbSheet = new QComboBox(this);
    cbbSheet->setObjectName(QStringLiteral("cbbSheet"));
    cbbSheet->setMinimumWidth(120);
    fileRow->addWidget(cbbSheet);
    fileRow->addWidget(new QLabel(QStringLiteral("标题行："), this));
    spnHeaderRow = new QSpinBox(this);
    spnHeaderRow->setObjectName(QStringLiteral("spnHeaderRow"));
    // The range 1 to 1 holds until a sheet is chosen; sheetChanged widens it to the sheet's row
    // count.
    spnHeaderRow->setRange(1, 1);
    fileRow->addWidget(spnHeaderRow);
    main->addLayout(fileRow);

    auto *mapBox = new QGroupBox(QStringLiteral("列对应（按标题猜测，可修改）"), this);
    auto *grid = new QGridLayout(mapBox);
    const QVector<TImportField> &fields = ImportFields(kind);
    for (int f = 0; f < fields.size(); ++f) {
        auto *box = new QComboBox(mapBox);
        box->setObjectName(QStringLiteral("cbbMap_") + fieldName(fields[f], f));
        box->setMinimumWidth(130);
        // Four fields per grid row, each taking a label column and a box column: field 5 goes to
        // row 1, label in column 2 and box in column 3.
        const int r = f / 4, c = (f % 4) * 2;
        grid->addWidget(new QLabel(fields[f].Caption + (fields[f].Required ? QStringLiteral("*：") : QStringLiteral("：")),
                                   mapBox),
                        r, c, Qt::AlignRight);
        grid->addWidget(box, r, c + 1);
        fMapBoxes << box;
        connect(box, &QComboBox::currentIndexChanged, this, &TFrmImport::mappingChanged);
    }
    main->addWidget(mapBox);

    auto *summaryRow = new QHBoxLayout;
    lblSummary = new QLabel(QStringLiteral("请选择要导入的文件（.xlsx、.xls、.csv）。"), this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    summaryRow->addWidget(lblSummary, 1);
    chkBadOnly = new QCheckBox(QStringLiteral("只看有误的行"), this);
    chkBadOnly->setObjectName(QStringLiteral("chkBadOnly"));
    summaryRow->addWidget(chkBadOnly);
    main->addLayout(summaryRow);

    tblPreview = new QTableWidget(this);
    tblPreview->setObjectName(QStringLiteral("tblPreview"));
    tblPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblPreview->verticalHeader()->hide();
    tblPreview->horizontalHeader()->setStretchLastSection(true);
    main->addWidget(tblPreview, 1);

    auto *options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("已存在的记录："), this));
    rbSkip = new QRadioButton(QStringLiteral("跳过"), this);
    rbSkip->setObjectName(QStringLiteral("rbSkip"));
    rbSkip->setChecked(true);
    rbUpdate = new QRadioButton(QStringLiteral("更新"), this);
    rbUpdate->setObjectName(QStringLiteral("rbUpdate"));
    options->addWidget(rbSkip);
    options->addWidget(rbUpdate);
    options->addSpacing(24);
    // Only partner imports get the opening-date controls; runImport tests chkOpeningDate for null
    // before reading it.
    if (kind == TMasterKind::Partners) {
        chkOpeningDate = new QCheckBox(QStringLiteral("期初欠款单日期："), this);
        chkOpeningDate->setObjectName(QStringLiteral("chkOpeningDate"));
        // Yesterday is the fallback handed to ReadDefaultOpeningDate, and the label below shows
        // whatever value before holds afterwards.
        QDate before = Clock::Today().addDays(-1);
        ReadDefaultOpeningDate(*Dm1, before);
        dtpOpening = new QDateEdit(before, this);
        dtpOpening->setObjectName(QStringLiteral("dtpOpening"));
        dtpOpening->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        dtpOpening->setCalendarPopup(true);
        // The date counts only while the box is checked; the toggle enables the editor.
        dtpOpening->setEnabled(false);
        options->addWidget(chkOpeningDate);
        options->addWidget(dtpOpening);
        options->addWidget(new QLabel(
            QStringLiteral("（不指定：第一张送货单的前一天，%1）").arg(before.toString(QStringLiteral("yyyy-MM-dd"))), this));
        connect(chkOpeningDate, &QCheckBox::toggled, dtpOpening, &QWidget::setEnabled);
    }
    options->addStretch(1);
    main->addLayout(options);

    auto *buttons = new QHBoxLayout;
    btnTemplate = new QPushButton(QStringLiteral("下载导入模板"), this);
    btnTemplate->setObjectName(QStringLiteral("btnTemplate"));
    buttons->addWidget(btnTemplate);
    buttons->addStretch(1);
    btnImport = new QPushButton(QStringLiteral("导入(&I)"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    // Only showPreview enables it, once the plan has rows and none of them is bad.
    btnImport->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnImport);
    buttons->addWidget(btnClose);
    main->addLayout(buttons);

    connect(btnFile, &QPushButton::clicked, this, &TFrmImport::chooseFile);
    connect(cbbSheet, &QComboBox::currentIndexChanged, this, &TFrmImport::sheetChanged);
    connect(spnHeaderRow, &QSpinBox::valueChanged, this, &TFrmImport::headerRowChanged);
    connect(chkBadOnly, &QCheckBox::toggled, this, &TFrmImport::showPreview);
    // The preview says what becomes of the rows that exist.
    connect(rbUpdate, &QRadioButton::toggled, this, &TFrmImport::showPreview);
    connect(btnTemplate, &QPushButton::clicked, this, &TFrmImport::saveTemplate);
    connect(btnImport, &QPushButton::clicked, this, &TFrmImport::runImport);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    btnFile->setFocus();
}

void TFrmImport::chooseFile()
{
    const QString file =
        CurrentUiHost().openFileName(QStringLiteral("选择要导入的文件"), QString::fromUtf8(kSheetFilter));
    if (!file.isEmpty())
        OpenFile(file);
}

bool TFrmImport::OpenFile(const QString &fileName)
{
    QVector<TSheet> sheets;
    QString message;
    // The cursor is restored before any message, so a failed read is reported with the normal
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = ReadSheets(fileName, sheets, message);
    QApplication::restoreOverrideCursor();
    if (!read) {
        ShowTiShi(message);
        return false;
    }
    // Existing records are read on the first file that opens, not per file; runImport reads them
    // again before writing. If this read fails, nothing of the new file is kept.
    if (!fExistingRead) {
        if (!ReadExistingRecords(*Dm1, fKind, fExisting))
            return false;
        fExistingRead = true;
    }
    edtFile->setText(QDir::toNativeSeparators(fileName));
    fSheets = std::move(sheets);
    {
        // clear and addItem change the current index, and each change would otherwise rerun
        // sheetChanged on a half-filled combo; it is called once below instead.
        fQuiet = true;
        cbbSheet->clear();
        int first = -1;
        for (int s = 0; s < fSheets.size(); ++s) {
            cbbSheet->addItem(fSheets[s].Name);
            if (first < 0 && !fSheets[s].Rows.isEmpty())
                first = s;
        }
        // The first sheet with something in it: workbooks often start with an empty one.
        cbbSheet->setCurrentIndex(qMax(0, first));
        fQuiet = false;
    }
    sheetChanged();
    return true;
}

void TFrmImport::sheetChanged()
{
    if (fQuiet)
        return;
    const int s = cbbSheet->currentIndex();
    // fSheets.value gives an empty sheet for an index out of range, so rows is then 0.
    const int rows = s >= 0 ? int(fSheets.value(s).Rows.size()) : 0;
    fQuiet = true;
    spnHeaderRow->setRange(1, qMax(1, rows));
    // The header is the first row that is not blank (a title may stand above it, a blank row
    // between).
    int header = 1;
    if (s >= 0)
        for (int r = 0; r < rows; ++r)
            if (fSheets[s].Rows[r].size() > 1) {
                header = r + 1;
                break;
            }
    // Set quietly so headerRowChanged runs once, below, after range and value are both final.
    spnHeaderRow->setValue(header);
    fQuiet = false;
    headerRowChanged();
}

void TFrmImport::headerRowChanged()
{
    if (fQuiet)
        return;
    fillMappingBoxes();
    recheck();
}

void TFrmImport::fillMappingBoxes()
{
    const int s = cbbSheet->currentIndex();
    // value gives an empty header when the row number is past the sheet's end, leaving every box
    // with only the no-import choice.
    const QStringList header = s >= 0 && !fSheets.isEmpty() ? fSheets[s].Rows.value(spnHeaderRow->value() - 1) : QStringList();
    const QVector<int> guess = GuessImportMapping(fKind, header);
    fQuiet = true;
    for (int f = 0; f < fMapBoxes.size(); ++f) {
        QComboBox *box = fMapBoxes[f];
        box->clear();
        // Data -1 marks a field not imported; each column's item carries its 0-based index and
        // shows letter and header text, e.g. "B 编码".
        box->addItem(QStringLiteral("（不导入）"), -1);
        for (int c = 0; c < header.size(); ++c)
            box->addItem(columnLetters(c) + QStringLiteral(" ") + header[c].trimmed(), c);
        // A field with no guess, or a guess not among the columns, falls back to item 0, not
        // imported.
        box->setCurrentIndex(qMax(0, box->findData(guess.value(f, -1))));
    }
    fQuiet = false;
}

void TFrmImport::mappingChanged()
{
    if (!fQuiet)
        recheck();
}

void TFrmImport::recheck()
{
    const int s = cbbSheet->currentIndex();
    QVector<int> mapping;
    for (QComboBox *box : fMapBoxes)
        mapping << box->currentData().toInt();
    const int headerRow = spnHeaderRow->value();
    // headerRow is 1-based, so mid(headerRow) starts right after it: with header 3 the data starts
    // at index 3, which is sheet row 4, the number passed next.
    const QVector<QStringList> rows = s >= 0 && !fSheets.isEmpty() ? fSheets[s].Rows.mid(headerRow) : QVector<QStringList>();
    fPlan = CheckImportRows(fKind, rows, headerRow + 1, mapping, fExisting);
    showPreview();
}

void TFrmImport::showPreview()
{
    const QVector<TImportField> &fields = ImportFields(fKind);
    const bool haveFile = !fSheets.isEmpty();
    const bool sheetEmpty = haveFile && fSheets.value(cbbSheet->currentIndex()).Rows.isEmpty();
    // The first field must be mapped before rows are summarised or the import is offered.
    const bool nameMapped = fPlan.Mapping.value(0, -1) >= 0;
    QString summary;
    if (!haveFile)
        summary = QStringLiteral("请选择要导入的文件（.xlsx、.xls、.csv）。");
    else if (sheetEmpty)
        summary = QStringLiteral("所选工作表是空的。");
    else if (!nameMapped)
        summary = QStringLiteral("请指定“%1”对应的列。").arg(fields[0].Caption);
    else if (fPlan.Rows.isEmpty())
        summary = QStringLiteral("标题行下面没有数据。");
    else {
        summary = QStringLiteral("共%1行，其中有误%2行，已存在%3行。").arg(fPlan.Rows.size()).arg(fPlan.BadRows).arg(fPlan.ExistingRows);
        if (fPlan.BadRows > 0)
            summary += QStringLiteral("请改正有误的行后再导入。");
    }
    lblSummary->setText(summary);
    btnImport->setEnabled(haveFile && nameMapped && !fPlan.Rows.isEmpty() && fPlan.BadRows == 0);

    QStringList captions{QStringLiteral("行号"), QStringLiteral("检查结果")};
    for (const TImportField &f : fields)
        captions << f.Caption;
    tblPreview->clear();
    tblPreview->setColumnCount(int(captions.size()));
    tblPreview->setHorizontalHeaderLabels(captions);
    QVector<const TImportRow *> shown;
    for (const TImportRow &row : fPlan.Rows) {
        // With bad-only checked every erroneous row is listed, without the PreviewRows cap;
        // otherwise the first PreviewRows rows, errors or not.
        if (chkBadOnly->isChecked() ? !row.Error.isEmpty() : shown.size() < PreviewRows)
            shown << &row;
    }
    tblPreview->setRowCount(int(shown.size()));
    const QBrush bad(QColor(255, 224, 224));
    for (int r = 0; r < shown.size(); ++r) {
        const TImportRow &row = *shown[r];
        QString state = row.Error;
        // A row that passed the checks says whether it is new or existing, and for an existing one
        // whether it will be updated or skipped.
        if (state.isEmpty())
            state = row.ExistingId.isEmpty() ? QStringLiteral("新增")
                                             : (rbUpdate->isChecked() ? QStringLiteral("已存在，将更新")
                                                                      : QStringLiteral("已存在，将跳过"));
        QStringList cells{QString::number(row.SheetRow), state};
        // Fields mapped to no column show blank cells.
        for (int f = 0; f < fields.size(); ++f)
            // A 1 MB cell is shown cut short: the grid only needs to show what it is.
            cells << (fPlan.Mapping.value(f, -1) >= 0 ? row.Values.value(f).left(200) : QString());
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (!row.Error.isEmpty())
                item->setBackground(bad);
            tblPreview->setItem(r, c, item);
        }
    }
    tblPreview->resizeColumnsToContents();
    // Columns fit their contents but grow no wider than 260 pixels, so one long value does not
    // push the others off screen.
    for (int c = 0; c < tblPreview->columnCount(); ++c)
        tblPreview->setColumnWidth(c, qMin(tblPreview->columnWidth(c), 260));
}

void TFrmImport::saveTemplate()
{
    QString file = CurrentUiHost().saveFileName(QStringLiteral("下载导入模板"), QString::fromUtf8(kExcelFilter),
                                                MasterKindInfo(fKind).Title + QStringLiteral("导入模板.xlsx"));
    if (file.isEmpty())
        return;
    const QFileInfo fi(file);
    // Any other suffix is replaced, e.g. "模板.txt" becomes "模板" plus kExcelSuffix; completeBaseName
    // keeps inner dots, so "a.b.txt" keeps "a.b".
    if (fi.suffix().compare(QLatin1String(kExcelSuffix), Qt::CaseInsensitive) != 0)
        file = fi.dir().filePath(fi.completeBaseName() + u'.' + QLatin1String(kExcelSuffix));
    // Asked after the suffix change, so it concerns the file that will actually be written.
    if (QFileInfo::exists(file) && !ShowQueRen(QStringLiteral("目标文件已存在，确认覆盖目标文件吗？")))
        return;
    QString reason;
    if (!SaveImportTemplate(fKind, file, reason)) {
        ShowTiShi(QStringLiteral("保存导入模板失败！") + reason);
        return;
    }
    ShowTiShi(QStringLiteral("导入模板已保存到：") + QDir::toNativeSeparators(file));
}

void TFrmImport::runImport()
{
    // The books as they are now: another computer may have added records since the file was read.
    if (!ReadExistingRecords(*Dm1, fKind, fExisting))
        return;
    // Rebuilding with the fresh records can move rows into ExistingRows or make them bad; the user
    // sees that state before anything is written.
    recheck();
    if (fPlan.BadRows > 0) {
        ShowTiShi(QStringLiteral("有%1行数据有误，请改正后再导入！").arg(fPlan.BadRows));
        // Switches the grid to the rows that need correcting.
        chkBadOnly->setChecked(true);
        return;
    }
    TImportOptions options;
    options.UpdateExisting = rbUpdate->isChecked();
    if (chkOpeningDate && chkOpeningDate->isChecked())
        options.OpeningDate = dtpOpening->date();
    const TMasterKindInfo &target = MasterKindInfo(fKind);
    const auto allowed = [](quint8 position, const QString &what) {
        if (User.GetQuanXian(position))
            return true;
        ShowTiShi(QStringLiteral("当前用户没有“") + what + QStringLiteral("”权限！"));
        return false;
    };
    // The checks stop at the first refusal, and only that one is shown; the update permission is
    // needed only when existing rows will actually be updated.
    if (!allowed(target.AddPermission, target.Title + QStringLiteral("添加"))
        || (options.UpdateExisting && fPlan.ExistingRows > 0
            && !allowed(target.UpdatePermission, target.Title + QStringLiteral("修改")))
        // Opening-balance notes are notes added and audited: the operator needs both permissions.
        || (fPlan.HasOpeningBalances()
            && (!allowed(Permission::NoteAdd, QStringLiteral("送货单添加"))
                || !allowed(Permission::NoteAudit, QStringLiteral("送货单审核")))))
        return;

    QProgressDialog progress(QStringLiteral("正在导入，请稍候……"), QStringLiteral("取消"), 0, int(fPlan.Rows.size()), this);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only if the import runs past 300 ms; window-modal keeps the user off this
    // dialog meanwhile.
    progress.setMinimumDuration(300);
    progress.setValue(0);
    TImportResult result;
    QString reason;
    const bool ok = RunImport(*Dm1, fPlan, options, User.Name, fSender,
                              [&progress](int done, int) {
                                  progress.setValue(done);
                                  QCoreApplication::processEvents();
                                  return !progress.wasCanceled();
                              },
                              result, reason);
    // Closes the progress dialog before any message appears.
    progress.reset();
    if (!ok) {
        ShowTiShi(reason);
        return;
    }
    fImported = true;
    // Added is always reported, the other counts only when above zero, e.g. "导入完成：新增5条，跳过已存在的2条。".
    QString text = QStringLiteral("导入完成：新增%1条").arg(result.Added);
    if (result.Updated > 0)
        text += QStringLiteral("，更新%1条").arg(result.Updated);
    if (result.Skipped > 0)
        text += QStringLiteral("，跳过已存在的%1条").arg(result.Skipped);
    if (result.Categories > 0)
        text += QStringLiteral("，新建分类%1个").arg(result.Categories);
    if (result.OpeningNotes > 0)
        text += QStringLiteral("，生成期初欠款单%1张").arg(result.OpeningNotes);
    ShowTiShi(text + QStringLiteral("。"));
    // Success closes the dialog; fImported lets ShowImport report that an import happened.
    accept();
}

bool ShowImport(QWidget *parent, TMasterKind kind, quintptr sender)
{
    auto *dialog = new TFrmImport(kind, sender, parent);
    ShowModal(dialog);
    // Read before delete; the dialog is freed here, once its modal run is over.
    const bool imported = dialog->Imported();
    delete dialog;
    return imported;
}
