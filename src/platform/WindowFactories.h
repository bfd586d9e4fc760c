#pragma once
#include "platform/PlatformLayer.h"

#include "columns/ColInfo.h"
#include "common/DataPacket.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class TFrmBase;

// The windows one subsystem opens of another: a master-data list to pick a record from, the
// category picker, the note editor and the note print. Sibling subsystems never include each
// other's window headers; the main window registers the makers here (RegisterWindowFactories in
// shell/) and the windows call them through the functions below.

// The master-data lists a record is picked from.
enum class TRecordKind { Product, Partner, Employee };

// What a confirmed category pick hands back.
struct TCategoryChoice
{
    QString ID;            // empty for the root "(所有)"
    QString Path;          // GetFenLeiPath of the chosen node
    QString ChildFenLeiJi;
    QStringList Ids;       // the chosen category, then everything below it, depth first
};

// What the print request needs to know about a document kind, from the editor or the list.
struct TDocumentPrint
{
    QString kind;          // template kind, "ShdMb"
    quint8 permission = 0; // print permission position
    QString objectWord;    // "送货单", in the refusal
    QString masterView, lineView;
    const TCols_yq *masterCols = nullptr;
    const TCols_yq *lineCols = nullptr;
};

// The price-history tab of the product's and the partner's edit windows: every customer's prices of
// one product, or the last price of each product one customer bought.
enum class TPriceHistoryOf { Product, Customer };
class TPriceHistoryTab : public QWidget
{
public:
    using QWidget::QWidget;
    // The record shown; the next showing reads again.
    virtual void SetProduct(const QString &product, const QString &model) = 0;
    virtual void SetCustomer(const QString &customer) = 0;
};

struct TWindowFactories
{
    std::function<bool(TRecordKind kind, QWidget *owner, TDataPacket &row, TCols_yq *cols, const QString &searchField,
                       const QString &searchText)>
        ChooseRecord;
    std::function<bool(QWidget *owner, const QString &categoryTable, const QString &selected, TCategoryChoice &result)>
        ChooseCategory;
    std::function<void(TFrmBase *opener, const QString &lsh)> ShowDeliveryNote;
    std::function<void(QWidget *owner, const TDocumentPrint &what, const QString &lsh, bool fromList)> PrintDeliveryNote;
    std::function<TPriceHistoryTab *(TPriceHistoryOf of, QWidget *parent)> MakePriceHistoryTab;
};
TWindowFactories &WindowFactories();

// Opens the list of a kind modally for picking and frees it; with a searchText the list opens
// searched for it in searchField. True when the user chose a record: its row (the list's fields)
// is then in `row`, and `cols` (when given) gets the list's column set.
bool ChooseRecord(TRecordKind kind, QWidget *owner, TDataPacket &row, TCols_yq *cols = nullptr,
                  const QString &searchField = QString(), const QString &searchText = QString());
// Opens the category picker on a category table; true (and result filled) when confirmed.
bool ChooseCategory(QWidget *owner, const QString &categoryTable, const QString &selected, TCategoryChoice &result);
// Shows the delivery note lsh in its editor, to look at.
void ShowDeliveryNote(TFrmBase *opener, const QString &lsh);
// Prints a delivery note the way the editor and the list do (template selection, the permission,
// the note checked, then preview or print). From a list, an empty lsh means the list has no rows.
void PrintDeliveryNote(QWidget *owner, const TDocumentPrint &what, const QString &lsh, bool fromList);

// Makes the price-history tab of an edit window.
TPriceHistoryTab *MakePriceHistoryTab(TPriceHistoryOf of, QWidget *parent);
