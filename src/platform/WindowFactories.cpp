/*
 * Forwards each cross-subsystem window request to its maker in one process-wide TWindowFactories
 * table, which the program fills before any call. Each wrapper passes its maker through
 * registered, so an unset maker stops the program with the maker's name in the message instead of
 * calling an empty function.
 */
#include "platform/WindowFactories.h"

#include <QtGlobal>

TWindowFactories &WindowFactories()
{
    // Built on first use, so registration and lookups share one table whatever the order of static
    // initialisation.
    static TWindowFactories factories;
    return factories;
}

namespace {
// Every program that opens these windows registers the makers first; a missing one is a fault of
// the program, not of the user's input.
template <typename F> const F &registered(const F &f, const char *name)
{
    // qFatal ends the process, so the return below is reached only with a set maker.
    if (!f)
        qFatal("window factory %s used before RegisterWindowFactories", name);
    return f;
}
} // namespace

bool ChooseRecord(TRecordKind kind, QWidget *owner, TDataPacket &row, TCols_yq *cols, const QString &searchField,
                  const QString &searchText)
{
    return registered(WindowFactories().ChooseRecord, "ChooseRecord")(kind, owner, row, cols, searchField, searchText);
}

bool ChooseCategory(QWidget *owner, const QString &categoryTable, const QString &selected, TCategoryChoice &result)
{
    return registered(WindowFactories().ChooseCategory, "ChooseCategory")(owner, categoryTable, selected, result);
}

void ShowDeliveryNote(TFrmBase *opener, const QString &lsh)
{
    registered(WindowFactories().ShowDeliveryNote, "ShowDeliveryNote")(opener, lsh);
}

void PrintDeliveryNote(QWidget *owner, const TDocumentPrint &what, const QString &lsh, bool fromList)
{
    registered(WindowFactories().PrintDeliveryNote, "PrintDeliveryNote")(owner, what, lsh, fromList);
}

TPriceHistoryTab *MakePriceHistoryTab(TPriceHistoryOf of, QWidget *parent)
{
    return registered(WindowFactories().MakePriceHistoryTab, "MakePriceHistoryTab")(of, parent);
}
