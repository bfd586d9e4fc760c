#pragma once
#include "platform/PlatformLayer.h"

#include "platform/report/DesignCanvas.h"
#include "reportengine/DataSet.h"
#include "reportengine/Template.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QStatusBar;
class QUndoStack;
class TPropertyPanel;

// The template designer, opened modally on a loaded template: the bands as strips with their
// elements, a tree of the data sets' fields to drag in, a property panel, undo and redo, zoom, and
// Save (to the file it was opened on) / Save as. It neither creates reports nor adds or removes
// pages: it edits the one page of the template it was given.
class TReportDesigner : public QDialog
{
    Q_OBJECT
public:
    TReportDesigner(const rpt::Template &t, const QString &fileName, const rpt::ReportData &data,
                    QWidget *parent = nullptr);
    ~TReportDesigner() override;

    const rpt::Template &templ() const { return fT; }
    QString fileName() const { return fFile; }
    bool isModified() const;
    TDesignCanvas *canvas() const { return fCanvas; }
    QUndoStack *undoStack() const { return fUndo; }
    const rpt::ReportData &data() const { return fData; }

    // Every change goes through here as a whole new template, so undo restores exactly.
    // Changes with the same merge key in a row (steps of one spin box) undo as one.
    void apply(const rpt::Template &t, const QString &what, const QString &mergeKey = {});
    // Applies a change to every selected element / the selected band / the page.
    void editElements(const QString &what, const std::function<void(rpt::Element &)> &change, const QString &mergeKey = {});
    void editBand(const QString &what, const std::function<void(rpt::Band &)> &change, const QString &mergeKey = {});
    void editPage(const QString &what, const std::function<void(rpt::Template &)> &change, const QString &mergeKey = {});

    // The actions of the tool bars, for the keyboard and for tests.
    bool save();
    bool saveAs();
    void addElement(rpt::ElementKind kind, const QString &text = {}, bool vertical = false);
    void addBand(rpt::BandKind kind);
    void deleteSelection();
    void deleteBand();
    enum class Align { Left, Right, Top, Bottom, CenterH, CenterV, SameWidth, SameHeight, SameSize, Front, Back };
    void align(Align how);
    void copy();
    void paste();
    // Checks every expression, then fills the template with the window's data once; the faults.
    QStringList checkAll();
    // Opens the expression editor on the text of an element; true when changed.
    bool editText(const QString &elementName);
    // Scales and places the form background by two reference points (a dialog); true when placed.
    bool placeBackgroundByPoints();

    // Used by the undo stack.
    void setTemplate(const rpt::Template &t);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildTools(QWidget *bar);
    void updateTitle();
    void selectionChanged();
    int targetBand() const;
    void dropField(int band, const QPointF &at, const QString &set, const QString &field);
    bool askToSave();
    void select(const QStringList &elements);

    rpt::Template fT;
    QString fFile;
    rpt::ReportData fData;
    QUndoStack *fUndo;
    TDesignCanvas *fCanvas;
    TPropertyPanel *fPanel;
    QScrollArea *fPanelArea;
    QStatusBar *fStatus;
    QLabel *fPosition;
    QComboBox *fZoom;
    QVector<rpt::Element> fClipboard;
    bool fClosing = false;
    bool fPanelPending = false;
};
